#pragma once
// The library's spectral ray tracer of the stone: one viewing ray at a time,
// from the eye through a point of the picture plane. At the entry facet the
// light the facet reflects comes from the environment; the rest refracts in
// at the sample wavelength's index and is followed from facet to facet: at
// each one the Fresnel split sends part out, refracted towards the
// environment, and reflects the rest inside (all of it under total internal
// reflection), until little energy is left. The material's absorption
// weakens the light along every segment (Beer-Lambert, at each sample's
// own coefficient). A safety limit on the bounces ends the rare path that
// total internal reflection would hold for ever.
//
// Two ways of following the light inside:
//   Shared: one geometric path, refracted in at the mean index, serves all
//     samples; each sample keeps its own direction along it and its own
//     Fresnel split and exit refraction (the traced picture's model, and
//     the first full frame's).
//   Own: each sample refracts in at its own index and follows its own path,
//     so the colours part wherever the paths part (the refined frames).
//
// Light leaving the stone meets the environment map, on the map's sphere
// (TracerSettings::environmentRadius) as seen from the exit point. Lights
// nearer than that sphere are seen elsewhere from a point off the centre
// than the map shows them: where the map's direction lies near a light's
// rim (within the parallax that the stone's size allows, for lights no
// nearer than kNearestLight), the lighting is asked at the exit point
// itself, when the map answers exactly (EnvironmentMap::AnswerExactlyFrom).
//
// A tracer is built once per frame and only read afterwards: any number of
// threads may trace with it at once.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Frame.h"
#include "geometry/Polyhedron.h"
#include "geometry/Vec3.h"
#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/StoneSearch.h"
#include "hdrlib/TracerKernels.h"
#include "optics/StoneMesh.h"
#include "optics/TreeFromFacets.h"

namespace gem::hdr {

struct TracerSettings {
  int bounces = 128;               // the safety limit, far beyond the cut-off
  double energyCutoff = 0.004;     // a path ends below this part of the entering light
  double environmentRadius = 0.0;  // mm; 0: the environment is infinitely far
  // Per mm of path, one per sample (none: the stone absorbs nothing).
  std::vector<double> absorption;
  // Stones of this many facets or more are searched through a tree of
  // boxes about the facets; fewer are searched facet by facet over flat
  // arrays, several planes at a time. Both find the same facets.
  int treeFromFacets = kHdrTracerTreeFromFacets;
  // Where the processor allows, the flat search of a convex stone takes
  // kSearchLanes planes at once in vector registers (the same facets).
  bool searchLanes = true;
  // Where the processor allows, the Fresnel splits of the samples along a
  // shared path are made kSearchLanes samples at once (the same values).
  bool splitLanes = true;
};

class StoneTracer {
public:
  // The polyhedron placed by the frame; indices: one per sample, then the
  // mean. The map must outlive the tracer.
  StoneTracer(const POLYHEDRON& polyhedron, const Frame& placement, std::vector<double> indices,
              const EnvironmentMap& environment, const TracerSettings& settings);

  // Lights are taken to stand at least this far (mm) from the stone's
  // centre: the parallax of nearer rims may exceed what is asked exactly.
  static constexpr double kNearestLight = 100.0;

  int SampleCount() const { return static_cast<int>(indices_.size()) - 1; }
  // The angle (radians) from a rim within which the lighting is asked
  // exactly (< 0: nowhere).
  double ExactParallax() const { return parallax_; }
  bool IsConvex() const { return search_.IsConvex(); }
  bool SearchesTree() const { return search_.SearchesTree(); }
  int FacetCount() const { return search_.FacetCount(); }
  // The flat convex search in vector lanes takes this many planes at once.
  static constexpr int kSearchLanes = StoneSearch::kSearchLanes;
  bool SearchesLanes() const { return search_.SearchesLanes(); }
  bool SplitsLanes() const { return splitLanes_; }
  const Vec3& FacetNormal(int facet) const { return search_.FacetNormal(facet); }

  // The entry of the ray from o in unit direction v; false when it misses.
  bool Enter(const Vec3& o, const Vec3& v, StoneHit& hit, PathHint* hint = nullptr) const {
    return search_.Enter(o, v, hit, hint);
  }
  // The radiance at every sample along the ray (radiance[SampleCount()]),
  // following one shared path or each sample's own path. With `traced`,
  // only the samples whose flag is set follow the shared path inside; the
  // others keep the light the entry facet reflects. False when the ray
  // misses the stone (every sample then has the environment behind it).
  bool TraceShared(const Vec3& o, const Vec3& v, float* radiance, PathHint* hint = nullptr,
                   const std::uint8_t* traced = nullptr) const;
  // Only the samples whose flag is set are traced (each along its own
  // path); the others are left as they are. hint: none, or the worker's
  // one (the samples of a ray, and neighbouring rays, mostly meet the same
  // facets). False when the ray misses the stone: every sample then has
  // the environment behind it.
  bool TraceOwn(const Vec3& o, const Vec3& v, const std::uint8_t* traced, float* radiance,
                PathHint* hint = nullptr) const;
  // The environment seen along the ray at every sample (a ray that misses).
  void Background(const Vec3& v, float* radiance) const { environment_.LookupAll(v, radiance); }

  // The facet where the ray from p (on facet `from`) in direction t leaves
  // or reflects, and the distance to it; -1 when none holds the point.
  int NextFacet(const Vec3& p, const Vec3& t, int from, double& distance) const {
    return search_.NextFacet(p, t, from, distance);
  }

private:
  // The environment's radiance of sample s met by light leaving at p in
  // unit direction d.
  float Environment(const Vec3& p, const Vec3& d, int s) const;
  Vec3 EnvironmentDirection(const Vec3& p, const Vec3& d) const;
  double ParallaxOfStone() const;
  float FollowOwn(const StoneHit& hit, const Vec3& v, int s, PathHint* hint) const;
  // What the kernels' splits read of this tracer.
  SplitScene Scene() const;

  StoneMesh mesh_;
  StoneSearch search_;
  bool splitLanes_ = false;
  bool absorbing_ = false;
  std::vector<double> indices_;
  const EnvironmentMap& environment_;
  TracerSettings settings_;
  double parallax_ = -1.0;
};

// The refractive index of diamond's dispersion shifted to the given index
// at the sodium line, at each wavelength (null: the mean only), followed by
// the mean.
std::vector<double> ShiftedDiamondIndices(double indexAt589, const std::uint32_t* wavelengths, int count);

}  // namespace gem::hdr
