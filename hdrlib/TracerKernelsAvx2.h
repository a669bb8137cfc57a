#pragma once
// The tracer's kernels (TracerKernels.h) at four lanes in AVX2 registers,
// made in a file of their own built with AVX2 turned on (and nothing else:
// no FMA, so every lane gets the bits of the one-lane kernels). Call them
// only where Avx2KernelsRun() holds.

#include <cstdint>

#include "geometry/Vec3.h"
#include "hdrlib/TracerKernels.h"

namespace gem::hdr::avx2 {

// Whether the four-lane kernels are built and the processor runs them.
bool Avx2KernelsRun();

void EnterSamples(const SplitScene& scene, const Vec3& v, const Vec3& normal, double c0,
                  const std::uint8_t* traced, float* radiance, LaneSamples& samples);
bool SplitSamples(const SplitScene& scene, const Vec3& p, const Vec3& normal, double distance,
                  LaneSamples& samples, float* radiance);
int NearestPlaneAhead(const PlaneArrays& planes, const Vec3& p, const Vec3& t, int from, double& distance);
int WalkToExit(const FacetEdges& edges, int guess, const Vec3& p, const Vec3& t, int from, double& distance);

}  // namespace gem::hdr::avx2
