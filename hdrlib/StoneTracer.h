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
#include "hdrlib/DirectionCell.h"
#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/FacetTree.h"
#include "hdrlib/TracerKernels.h"
#include "optics/FacetBounds.h"
#include "optics/StoneMesh.h"

namespace gem::hdr {

struct TracerSettings {
  int bounces = 128;               // the safety limit, far beyond the cut-off
  double energyCutoff = 0.004;     // a path ends below this part of the entering light
  double environmentRadius = 0.0;  // mm; 0: the environment is infinitely far
  // Per mm of path, one per sample (none: the stone absorbs nothing).
  std::vector<double> absorption;
  // Stones of this many facets or more are searched through a tree of
  // boxes about the facets; fewer are searched facet by facet over flat
  // arrays, several planes at a time (as fast up to about 400 facets).
  // Both find the same facets.
  int treeFromFacets = 400;
  // Where the processor allows, the flat search of a convex stone takes
  // kSearchLanes planes at once in vector registers (the same facets).
  bool searchLanes = true;
  // Where the processor allows, the Fresnel splits of the samples along a
  // shared path are made kSearchLanes samples at once (the same values).
  bool splitLanes = true;
};

// Where a viewing ray enters the stone.
struct StoneHit {
  int facet = -1;
  Vec3 point{0.0, 0.0, 0.0};
};

// The facets the last ray of a worker met: neighbouring pixels mostly meet
// the same ones in the same order, so a convex stone's tracer tries them
// first and searches every plane only when the guess fails. Where a path
// parts from the last one, it mostly takes a turn that an earlier path took
// from the same facet in about the same direction (a row below, a zone to
// the left): the turns kept are the second guess. A guess is taken only
// where the point lies inside the facet's edges by a margin, where no other
// plane can be nearer: the picture is the same with or without hints. One
// hint per worker, never shared.
struct PathHint {
  static constexpr int kBounces = 64;  // the first bounces of a path are hinted
  // The facet a path leaving facet `from` in a direction of a cell went to
  // next, kept under the key (from, cell).
  struct Turn {
    std::uint32_t key = kNoKey;
    int facet = -1;
  };
  static constexpr std::uint32_t kNoKey = 0xffffffffu;
  static constexpr int kTurnBits = 14;  // turns kept: 16384 (128 KB)
  int entry = -1;
  // The path's last point lies well inside its facet: no plane but that
  // facet's passes near it, so the next guess may be taken.
  bool clear = false;
  int facets[kBounces + 1];
  Turn turns[1 << kTurnBits];
  PathHint() { std::fill(facets, facets + kBounces + 1, -1); }
  // The key of a turn from facet `from` in direction t, and where it is kept
  // (keys that share a place push each other out).
  static std::uint32_t TurnKey(int from, const Vec3& t) {
    return static_cast<std::uint32_t>(from) * DirectionCell::kCells +
           static_cast<std::uint32_t>(DirectionCell::Of(t));
  }
  Turn& TurnAt(std::uint32_t key) {
    // Fibonacci hashing: neighbouring keys spread over the whole table.
    constexpr std::uint32_t kSpread = 2654435769u;
    return turns[(key * kSpread) >> (32 - kTurnBits)];
  }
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
  bool IsConvex() const { return convex_; }
  bool SearchesTree() const { return searchTree_; }
  int FacetCount() const { return static_cast<int>(planes_.size()); }
  // The flat convex search in vector lanes takes this many planes at once.
  static constexpr int kSearchLanes = kWidestLanes;
  bool SearchesLanes() const { return searchLanes_; }
  bool SplitsLanes() const { return splitLanes_; }
  const Vec3& FacetNormal(int facet) const { return planes_[facet].normal; }

  // The entry of the ray from o in unit direction v; false when it misses.
  bool Enter(const Vec3& o, const Vec3& v, StoneHit& hit, PathHint* hint = nullptr) const;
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
  int NextFacet(const Vec3& p, const Vec3& t, int from, double& distance) const;
  // The same, trying the hinted facet of this bounce first (convex stones),
  // and keeping the facet found as the next ray's hint.
  int NextFacet(const Vec3& p, const Vec3& t, int from, double& distance, PathHint* hint, int bounce) const;

private:
  // The environment's radiance of sample s met by light leaving at p in
  // unit direction d.
  float Environment(const Vec3& p, const Vec3& d, int s) const;
  Vec3 EnvironmentDirection(const Vec3& p, const Vec3& d) const;
  double ParallaxOfStone() const;
  float FollowOwn(const StoneHit& hit, const Vec3& v, int s, PathHint* hint) const;
  // The facet's plane meets the ray from o along v ahead of it (entering
  // when `entering`, else leaving) at a point well inside its edges.
  bool HintHolds(int facet, const Vec3& o, const Vec3& v, bool entering, double& distance) const;
  bool WellInside(int facet, const Vec3& q) const;
  template <typename DistanceTo, typename Takes>
  int NearestInBatches(const Vec3& p, const Vec3& t, int from, DistanceTo distanceTo, Takes takes,
                       double& distance) const;
  int NearestPlaneAhead(const Vec3& p, const Vec3& t, int from, double& distance) const;
  int NearestPlaneAheadInTree(const Vec3& p, const Vec3& t, int from, double& distance) const;
  int NearestHoldingFacet(const Vec3& p, const Vec3& t, int from, double& distance) const;
  int NearestHoldingFacetInTree(const Vec3& p, const Vec3& t, int from, double& distance) const;
  bool EnterConvex(const Vec3& o, const Vec3& v, StoneHit& hit) const;
  bool EnterConvexInTree(const Vec3& o, const Vec3& v, StoneHit& hit) const;
  bool EnterAny(const Vec3& o, const Vec3& v, StoneHit& hit) const;
  bool EnterAnyInTree(const Vec3& o, const Vec3& v, StoneHit& hit) const;
  // What the kernels' splits read of this tracer.
  SplitScene Scene() const;
  bool Holds(int facet, const Vec3& q) const;
  int PaddedFacetCount() const { return (FacetCount() + kSearchLanes - 1) / kSearchLanes * kSearchLanes; }

  StoneMesh mesh_;
  FacetBounds bounds_;
  std::vector<Plane3> planes_;
  // The facet planes again, one array per component, for the searches,
  // padded to a whole number of lanes with planes of zero normal.
  std::vector<double> nx_, ny_, nz_, offset_;
  // A sphere about the stone: rays that miss it miss the stone.
  Vec3 centre_{0.0, 0.0, 0.0};
  double radiusSquared_ = 0.0;
  FacetTree tree_;
  bool searchTree_ = false;
  bool searchLanes_ = false;
  bool splitLanes_ = false;
  bool convex_ = true;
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
