#pragma once
// A tree of boxes about the facet polygons of a placed stone, so that the
// tracer's searches (where a ray enters the stone, which facet it meets
// next inside) test the few facets near the ray instead of every one: the
// cost of a search grows with log(facets).
//
// Each box holds its facet's polygon widened by far more than rounding moves
// a hit point, so a facet the ray meets (or a plane it starts on) always
// lies in a box the ray crosses. The searches compare the facets they test
// exactly as a walk over every facet does (same arithmetic, ties to the
// lower facet number): they return the walk's facet.
//
// Built once per tracer, only read afterwards (any number of threads).

#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "geometry/Vec3.h"
#include "optics/BoxTree.h"
#include "optics/StoneMesh.h"
#include "platform/Dcheck.h"

namespace gem::hdr {

class FacetTree {
public:
  // A facet plane as a leaf stores it.
  struct Entry {
    double nx, ny, nz, offset;
    int facet;
  };

  void Build(const StoneMesh& mesh);
  bool Empty() const { return nodes_.empty(); }

  // Calls visit(entries, count, limit) for the leaves whose boxes the ray
  // from o along d crosses between the lengths `from` and `limit`, nearer
  // boxes first; the visitor may lower limit (a hit found) and so spare
  // the boxes beyond.
  template <typename Visit>
  void Along(const Vec3& o, const Vec3& d, double from, double limit, Visit&& visit) const;

private:
  std::vector<BoxTreeNode> nodes_;  // as built; a leaf's start and count pick its entries
  std::vector<Entry> entries_;      // each leaf's facets, in facet order
};

// Each node carries where the ray enters its box, worked out when its
// parent chose the order of its children: the nearer child is taken first,
// since its hit spares more of the other. A node the ray misses, or enters
// beyond the limit the visits have lowered to, is passed over.
template <typename Visit>
void FacetTree::Along(const Vec3& o, const Vec3& d, double from, double limit, Visit&& visit) const {
  if (nodes_.empty()) return;
  const BoxTestLine line = LineForBoxTests(o, d);
  struct Reach {
    bool crossed;
    double enter;
  };
  const auto reach = [&](const BoxTreeNode& node) {
    const LineStretch s = StretchInBox(node.box.lo, node.box.hi, line, {from, limit});
    return Reach{s.enter <= s.leave, s.enter};
  };
  const Reach root = reach(nodes_[0]);
  if (!root.crossed) return;
  const auto enter = [&](const BoxTreeNode&, const Reach& r) { return r.crossed && !(r.enter > limit); };
  const auto take = [&](const BoxTreeNode& leaf, const Reach&) {
    GEM_DCHECK(leaf.start <= entries_.size() && leaf.count <= entries_.size() - leaf.start);
    visit(entries_.data() + leaf.start, static_cast<int>(leaf.count), limit);
  };
  const auto nearerFirst = [&](const BoxTreeNode& left, const BoxTreeNode& right, Reach& l, Reach& r) {
    l = reach(left), r = reach(right);
    return !(l.crossed && r.crossed) || l.enter <= r.enter;
  };
  WalkBoxTree(nodes_, root, enter, take, nearerFirst);
}

}  // namespace gem::hdr
