#pragma once
// The records of the facet-image pass: the job of one image order, shared
// read-only by every worker, and the record of one worker (a thread of the
// pool, or the pass's own thread when it computes inline).

#include <atomic>
#include <cstdint>
#include <vector>

#include "geometry/Vec3.h"
#include "optics/Crystal.h"
#include "optics/RayPath.h"
#include "optics/SampleGrid.h"
#include "optics/Scene.h"

namespace gem {

class PoolEvents;

struct FacetPassJob {
  std::int32_t order = 0;            // k + 1: image segments traced for regions of order k
  std::int32_t extraSegments = 0;    // further segments beyond them (the deepest order only)
  std::int32_t imageOrder = 0;       // k
  std::uint8_t meanIndexOnly = 0;    // trace with the material's mean index
  std::uint8_t samplesTogether = 1;  // one geometric path for all samples of a region
  std::uint32_t mainReceiver = 1;
  Vec3 eyeOffset{0.0, 0.0, 0.0};  // E = viewing distance x view direction; the eye at -E
  std::int32_t spectralMode = 0;
  const std::uint32_t* wavelengths = nullptr;
  std::int32_t sampleCount = 0;
  std::vector<double> indices;        // per sample, then the mean
  std::vector<double> absorptions;    // per sample, then the mean
  std::vector<std::uint8_t> visible;  // per facet of the pass mesh
  std::int32_t firstPlusOne = 0;      // image order count + 1
  std::int32_t extraCount = 0;        // max(segment limit - image order count - 1, 0)
  SampleReceiver* receiver = nullptr;

  // What the workers would otherwise ask the scene for (nobody changes the
  // scene while a pass runs, but the workers read none of it).
  const CCrystal* material = nullptr;
  Vec3 tracerEye{0.0, 0.0, 0.0};  // the facet-image tracer's eye
  double tracerSign = 1.0;
  double facetImageMinimum = 0.0;
};

struct ReflectionWorkerContext {
  std::atomic<std::uint8_t> stop{0};
  Scene* scene = nullptr;
  std::int32_t facet = -1;
  const RayPath* passContext = nullptr;
  const FacetPassJob* job = nullptr;
  SampleGrid* grid = nullptr;
  // The worker's events in the pool (none inline).
  PoolEvents* events = nullptr;
  std::size_t readyEvent = 0, goEvent = 0, doneEvent = 0;
  std::uint32_t threadId = 0;
  // A facet of the sweep threw; the pass's thread reads and clears it when
  // the sweep is done.
  bool failed = false;
  std::int32_t sampleIndex = 0;
  std::uint32_t wavelength = 0;
  Vec3 centroid{0.0, 0.0, 0.0};
};

}  // namespace gem
