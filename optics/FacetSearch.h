#pragma once
// FacetSearch: which facet a ray inside the stone meets next, found without
// testing every facet. The answer is always that of a walk over the facet
// table (WalkFacetTable) by the stone's rule, over the facets other than
// the one the ray is on that the ray runs towards (normal . d > 0) and
// whose edge planes hold the point where the ray's line meets their plane:
//   - in a convex stone, the first such facet in table order. The line
//     leaves a convex body once, so only the facet it leaves through holds
//     its point (or the facets about an edge or corner it leaves through,
//     all at the same point), and the walk stops at the first;
//   - in any other stone, the nearest such facet ahead of the start point,
//     the lower-numbered of two at the same length. There the line may
//     leave and enter again: through the walls of a notch, then out at the
//     far side, and through facets behind the start point as well.
// Only the number of facets tested changes.
//
// Built once per stone snapshot from its facet table:
//   - the facets whose edge planes bound a polygon of their plane (the
//     usual case, convex stone or not) go into a tree of boxes about those
//     polygons, widened by more than rounding can move a hit point;
//   - the others (edge planes that leave a wedge or a band open, planes
//     that are not perpendicular to their facet, planes that are not
//     finite) are tested on every search, in table order.
// A search walks the boxes the ray's line crosses (under the first-facet
// rule the whole line, behind the start point too), lowest facet number
// first, and skips every subtree that cannot hold a better facet than the
// best one found so far: one whose facets all come after it in the table,
// or, under the nearest rule, whose box the ray reaches only beyond it or
// lies behind the start point. Points far outside the stone, rays that are
// not finite and stones of few facets (where the walk is as fast) take the
// plain walk.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "geometry/Vec3.h"
#include "optics/FacetBatch.h"
#include "platform/Dcheck.h"

namespace gem {

// Which of the facets that hold the point of the ray's line a search takes.
enum class NextFacetRule {
  kFirstInTableOrder,  // for convex stones
  kNearestAhead,       // for all others
};

class FacetSearch {
public:
  // A search without a tree: every search walks the table by the rule.
  explicit FacetSearch(NextFacetRule rule = NextFacetRule::kFirstInTableOrder) : rule_(rule) {}

  // table: count blocks as FacetBounds lists them; the search keeps no
  // pointer into it.
  void Build(const Plane3* const* table, std::uint32_t count, NextFacetRule rule);
  // The same with the tree whatever the number of facets.
  void BuildTree(const Plane3* const* table, std::uint32_t count, NextFacetRule rule);

  // The facet the walk by the rule takes from p (on facet `current`, -1 for
  // none) along d; -1 when no facet holds the point.
  int Next(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) const;

  NextFacetRule Rule() const { return rule_; }
  // How the facets were sorted (for tests and benchmarks).
  bool HasTree() const { return built_; }
  std::uint32_t IndexedCount() const { return indexedCount_; }

private:
  struct Node {
    double lo[3], hi[3];  // the widened box of every facet below
    int firstFacet;       // the lowest facet number below
    int start;            // leaf: first entry in leafFacets_; inner: the left child (the right one follows)
    int count;            // leaf: number of facets (0 for an inner node)
  };

  bool NearTheStone(const Vec3& p, const Vec3& d) const;
  int FirstInTree(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) const;
  void NearestInTree(const Plane3* const* table, int current, const Vec3& p, const Vec3& d, int& best,
                     double& along) const;
  // The walks carry nothing from a node to its children.
  struct NoState {};
  static bool LowerFirstFacetFirst(const Node& left, const Node& right);
  // Calls take(entry, facet) for the leaf's entries in order while it
  // returns true.
  template <typename Take>
  void ForEachLeafEntry(const Node& leaf, Take take) const {
    for (int k = 0; k < leaf.count; ++k) {
      const std::size_t entry = static_cast<std::size_t>(leaf.start) + static_cast<std::size_t>(k);
      GEM_DCHECK_LT(entry, leafFacets_.size());
      if (!take(entry, leafFacets_[entry])) return;
    }
  }

  std::vector<Node> nodes_;
  std::vector<int> leafFacets_;    // each leaf's facets in table order
  std::vector<Vec3> leafNormals_;  // their plane normals, entry by entry
  FacetBatch alwaysTested_;
  std::uint32_t indexedCount_ = 0;
  NextFacetRule rule_;
  bool built_ = false;      // false: every search takes the plain walk
  double nearLimit_ = 0.0;  // |coordinate| of a start point beyond which the plain walk runs
};

// The walks over the whole table (the rules FacetSearch keeps): the first
// facet in table order; the nearest ahead of p.
int FirstFacetInTableOrder(const Plane3* const* table, int current, const Vec3& p, const Vec3& d);
int NearestFacetAhead(const Plane3* const* table, int current, const Vec3& p, const Vec3& d);
int WalkFacetTable(const Plane3* const* table, NextFacetRule rule, int current, const Vec3& p, const Vec3& d);

}  // namespace gem
