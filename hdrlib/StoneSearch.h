#pragma once
// The tracer's searches of the placed stone: where a viewing ray enters it,
// and the facet a path inside meets next. A convex stone is searched over
// its facets' planes alone (entered at the last plane the ray enters,
// left through the nearest plane ahead); any other stone over the facets
// that hold the point met. Stones of many facets are searched through a
// tree of boxes about the facets, fewer over flat arrays of the planes,
// several at a time (in vector lanes where the processor allows): every
// way finds the same facet. The facets the last path met are tried first
// (PathHint).
//
// Built once per tracer, only read afterwards (any number of threads).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "geometry/Vec3.h"
#include "hdrlib/DirectionCell.h"
#include "hdrlib/FacetTree.h"
#include "hdrlib/TracerKernels.h"
#include "optics/FacetBounds.h"
#include "optics/StoneMesh.h"
#include "platform/Dcheck.h"

namespace gem::hdr {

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
// the left): the turns kept are the second guess. From a guess the path
// walks over the facets across the edges the point met lies outside of,
// and a facet is taken only where the point lies inside its edges by a
// margin, where no other plane can be nearer: the picture is the same with
// or without hints. One hint per worker, never shared.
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

class StoneSearch {
public:
  StoneSearch() = default;
  // The searches point into the arrays: a copy would point into the original's.
  StoneSearch(const StoneSearch&) = delete;
  StoneSearch& operator=(const StoneSearch&) = delete;

  // Stones of treeFromFacets facets or more are searched through the tree;
  // searchLanes: the flat convex search runs in vector lanes where the
  // processor has them.
  void Build(const StoneMesh& mesh, int treeFromFacets, bool searchLanes);

  bool IsConvex() const { return convex_; }
  bool SearchesTree() const { return searchTree_; }
  bool SearchesLanes() const { return searchLanes_; }
  int FacetCount() const { return static_cast<int>(planes_.size()); }
  static constexpr int kSearchLanes = kWidestLanes;
  const Vec3& FacetNormal(int facet) const {
    GEM_DCHECK(facet >= 0 && facet < FacetCount());
    return planes_[static_cast<std::size_t>(facet)].normal;
  }

  // The entry of the ray from o in unit direction v; false when it misses.
  bool Enter(const Vec3& o, const Vec3& v, StoneHit& hit, PathHint* hint = nullptr) const;
  // The facet where the ray from p (on facet `from`) in direction t leaves
  // or reflects, and the distance to it; -1 when none holds the point.
  int NextFacet(const Vec3& p, const Vec3& t, int from, double& distance) const;
  // The same, trying the hinted facet of this bounce first (convex stones),
  // and keeping the facet found as the next ray's hint.
  int NextFacet(const Vec3& p, const Vec3& t, int from, double& distance, PathHint* hint, int bounce) const;

private:
  // The facet's plane meets the ray from o along v ahead of it (entering
  // when `entering`, else leaving) at a point well inside its edges.
  bool HintHolds(int facet, const Vec3& o, const Vec3& v, bool entering, double& distance) const;
  bool WellInside(int facet, const Vec3& q) const;
  // The walk from a guess to the facet the path leaves through (WalkToExit).
  int WalkFrom(int guess, const Vec3& p, const Vec3& t, int from, double& distance) const;
  void BuildFacetEdges(const StoneMesh& mesh);
  int FacetAcross(const StoneMesh& mesh, const std::vector<std::vector<int>>& facetsAt, int facet,
                  const Plane3& edge) const;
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
  bool Holds(int facet, const Vec3& q) const;
  int PaddedFacetCount() const { return (FacetCount() + kSearchLanes - 1) / kSearchLanes * kSearchLanes; }

  FacetBounds bounds_;
  std::vector<Plane3> planes_;
  // The facets' edge planes for the walk (FacetEdges).
  std::vector<double> edgeNx_, edgeNy_, edgeNz_, edgeOffset_;
  std::vector<int> edgeFirst_, edgeCount_, edgeAcross_;
  FacetEdges edges_{};  // over the arrays above (a convex stone's)
  // The facet planes again, one array per component, for the searches,
  // padded to a whole number of lanes with planes of zero normal.
  std::vector<double> nx_, ny_, nz_, offset_;
  // Per cell of directions (DirectionPlanes), the planes a path in one of
  // them may run towards, as the arrays above (with each plane's facet),
  // one cell after another; where each cell's begin and how many.
  using DirectionPlanes = DirectionCells<4>;
  void BuildDirectionPlanes();
  std::vector<double> cellNx_, cellNy_, cellNz_, cellOffset_, cellFacet_;
  std::vector<int> cellFirst_, cellCount_;
  // A sphere about the stone: rays that miss it miss the stone.
  Vec3 centre_{0.0, 0.0, 0.0};
  double radiusSquared_ = 0.0;
  FacetTree tree_;
  bool searchTree_ = false;
  bool searchLanes_ = false;
  bool convex_ = true;
};

}  // namespace gem::hdr
