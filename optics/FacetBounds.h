#pragma once
// FacetBounds: per facet of a mesh, its plane followed by the planes that
// bound the facet polygon, so that a tracer finds where a ray leaves the
// stone with plane tests alone, over flat arrays.
//
// Facet i's block is Facet(i): record 0 is the facet's plane; then one plane
// per edge, its normal in the facet plane pointing out of the polygon (for a
// ring running counter-clockwise about the outward normal); then an end
// record whose normal.x is kFacetBoundsEnd. A point of the facet plane lies
// in a convex facet exactly when every edge plane gives normal . p + offset
// <= 0. Table() lists the blocks in facet order and ends with a null pointer.
//
// NextFacet answers the tracers' question, where a ray inside goes next,
// through a search built with the blocks (FacetSearch.h); CornerTree holds
// boxes about the facets' corners for the tracers that look through a
// pyramid (FacetCornerTree.h).

#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "optics/FacetCornerTree.h"
#include "optics/FacetSearch.h"
#include "optics/StoneMesh.h"

namespace gem {

// No unit normal has a component of 2.
inline constexpr double kFacetBoundsEnd = 2.0;

inline bool IsFacetBoundsEnd(const Plane3& record) { return record.normal.x == kFacetBoundsEnd; }

// True when a point of the facet's plane lies inside every edge plane of
// the facet's block.
inline bool FacetHoldsPoint(const Plane3* block, const Vec3& q) {
  for (const Plane3* edge = block + 1; !IsFacetBoundsEnd(*edge); ++edge)
    if (Dot(edge->normal, q) + edge->offset > 0.0) return false;
  return true;
}

// The step of a ray from p along d to the plane of a facet's block: c, the
// cosine with the outward normal; t, the length along d to the plane; q,
// the point there. True when the ray runs towards the plane (c > 0) and the
// facet holds q.
inline bool StepReachesFacet(const Plane3* block, const Vec3& p, const Vec3& d, double& c, double& t, Vec3& q) {
  const Plane3& plane = block[0];
  c = Dot(plane.normal, d);
  if (!(c > 0.0)) return false;
  t = -(Dot(plane.normal, p) + plane.offset) / c;
  q = p + t * d;
  return FacetHoldsPoint(block, q);
}

// Whether a facet reached at length t along a ray is nearer than the best
// one so far (facet best at length along), the lower-numbered of equals.
// Only a length ahead counts: zero is the start point itself.
inline bool NearerAhead(int facet, double t, int best, double along) {
  return t > 0.0 && (t < along || (t == along && facet < best));
}

// Which indexes of the facets are built: kBySize, those that pay for
// themselves at the stone's number of facets; kAlways, every one; kNone,
// none, so that every search walks the table and every trace through a
// pyramid visits every facet (the rules the indexes keep).
enum class FacetIndexing { kBySize, kAlways, kNone };

class FacetBounds {
public:
  FacetBounds() = default;
  FacetBounds(const FacetBounds&) = delete;
  FacetBounds& operator=(const FacetBounds&) = delete;
  FacetBounds(FacetBounds&&) noexcept = default;
  FacetBounds& operator=(FacetBounds&&) noexcept = default;

  std::uint32_t FacetCount() const { return static_cast<std::uint32_t>(offsets_.size()); }
  const Plane3* Facet(std::uint32_t i) const { return table_[i]; }
  const Plane3& FacetPlane(std::uint32_t i) const { return table_[i][0]; }
  // The blocks in facet order, ended by a null pointer.
  const Plane3* const* Table() const { return table_.data(); }
  // Where the ray from p (on facet `current`, -1: none) along d goes next:
  // of the facets other than `current` that it runs towards and whose
  // blocks hold the point where the ray's line meets their plane, the
  // first in table order in a convex stone, the nearest ahead of p in any
  // other (FacetSearch.h); -1 when there is none.
  int NextFacet(int current, const Vec3& p, const Vec3& d) const {
    return search_.Next(table_.data(), current, p, d);
  }
  // Whether the mesh bounds a convex body (MeshIsConvex), as the search
  // found when the bounds were built.
  bool StoneIsConvex() const { return search_.Rule() == NextFacetRule::kFirstInTableOrder; }
  const FacetSearch& Search() const { return search_; }
  const FacetCornerTree& CornerTree() const { return corners_; }

private:
  friend FacetBounds BuildFacetBounds(const StoneMesh& mesh, FacetIndexing indexing);

  std::vector<Plane3> records_;                // every block back to back
  std::vector<std::size_t> offsets_;           // start of each facet's block in records_
  std::vector<const Plane3*> table_{nullptr};  // offsets_ as pointers, then null
  FacetSearch search_;
  FacetCornerTree corners_;
};

// Edges shorter than 1e-4 get no plane, unless that would leave a facet
// with fewer than two edge planes: then every edge gets one (a zero edge a
// zero plane, which bounds nothing).
FacetBounds BuildFacetBounds(const StoneMesh& mesh, FacetIndexing indexing = FacetIndexing::kBySize);

}  // namespace gem
