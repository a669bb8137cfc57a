#pragma once
// FacetSearch: which facet a ray inside the stone meets next, found without
// testing every facet. The answer is always that of the walk over the
// facet table in order (FirstFacetInTableOrder): the first facet, other
// than the one the ray is on, that the ray runs towards (normal . d > 0)
// and whose edge planes hold the point where the ray's line meets its
// plane. Only the number of facets tested changes.
//
// Built once per stone snapshot from its facet table:
//   - the facets whose edge planes bound a polygon of their plane (the
//     usual case, convex stone or not) go into a tree of boxes about those
//     polygons, widened by more than rounding can move a hit point;
//   - the others (edge planes that leave a wedge or a band open, planes
//     that are not perpendicular to their facet, planes that are not
//     finite) are tested on every search, in table order.
// A search walks the boxes the ray's whole line crosses (the walk also
// takes facets behind the start point), lowest facet number first, and
// skips every subtree whose facets come after the best one found so far.
// Points far outside the stone, rays that are not finite and stones of few
// facets (where the walk is as fast) take the plain walk.

#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "geometry/Vec3.h"
#include "optics/FacetBatch.h"

namespace gem {

class FacetSearch {
public:
  // table: count blocks as FacetBounds lists them; the search keeps no
  // pointer into it.
  void Build(const Plane3* const* table, std::uint32_t count);
  // The same with the tree whatever the number of facets.
  void BuildTree(const Plane3* const* table, std::uint32_t count);

  // The facet the table-order walk takes from p (on facet `current`, -1 for
  // none) along d; -1 when no facet holds the point.
  int Next(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) const;

  // How the facets were sorted (for tests and benchmarks).
  bool HasTree() const { return built_; }
  std::uint32_t IndexedCount() const { return indexedCount_; }
  std::uint32_t AlwaysTestedCount() const { return alwaysTested_.Count(); }

private:
  struct Node {
    double lo[3], hi[3];  // the widened box of every facet below
    int firstFacet;       // the lowest facet number below
    int start;            // leaf: first entry in leafFacets_; inner: the left child (the right one follows)
    int count;            // leaf: number of facets (0 for an inner node)
  };

  bool NearTheStone(const Vec3& p, const Vec3& d) const;
  int SearchTree(const Plane3* const* table, int current, const Vec3& p, const Vec3& d, int best) const;

  std::vector<Node> nodes_;
  std::vector<int> leafFacets_;    // each leaf's facets in table order
  std::vector<Vec3> leafNormals_;  // their plane normals, entry by entry
  FacetBatch alwaysTested_;
  std::uint32_t indexedCount_ = 0;
  bool built_ = false;      // false: every search takes the plain walk
  double nearLimit_ = 0.0;  // |coordinate| of a start point beyond which the plain walk runs
};

// The walk over the whole table in order (the rule FacetSearch keeps).
int FirstFacetInTableOrder(const Plane3* const* table, int current, const Vec3& p, const Vec3& d);

}  // namespace gem
