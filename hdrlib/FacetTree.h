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
  // The stretch of the line inside the node's box, within `within`.
  static LineStretch Crossing(const BoxTreeNode& node, const BoxTestLine& line, LineStretch within) {
    return StretchInBox(node.box.lo, node.box.hi, line, within);
  }

  std::vector<BoxTreeNode> nodes_;  // as built; a leaf's start and count pick its entries
  std::vector<Entry> entries_;      // each leaf's facets, in facet order
};

template <typename Visit>
void FacetTree::Along(const Vec3& o, const Vec3& d, double from, double limit, Visit&& visit) const {
  if (nodes_.empty()) return;
  // A node taken off the stack puts at most two back: the stack holds no
  // more than the (balanced) tree's depth and one.
  constexpr int kStackDepth = 64;
  const BoxTestLine line = LineForBoxTests(o, d);
  struct Pending {
    std::size_t node;
    double enter;
  } stack[kStackDepth];
  int top = 0;
  const LineStretch root = Crossing(nodes_[0], line, {from, limit});
  if (!(root.enter <= root.leave)) return;
  stack[top++] = {0, root.enter};
  while (top > 0) {
    const Pending pending = stack[--top];
    if (pending.enter > limit) continue;
    const BoxTreeNode& node = nodes_[pending.node];
    if (node.count > 0) {
      visit(entries_.data() + node.start, static_cast<int>(node.count), limit);
      continue;
    }
    const std::size_t left = node.start;
    const LineStretch sa = Crossing(nodes_[left], line, {from, limit});
    const LineStretch sb = Crossing(nodes_[left + 1], line, {from, limit});
    const bool a = sa.enter <= sa.leave, b = sb.enter <= sb.leave;
    // The nearer child is taken first: its hit spares more of the other.
    if (a && b) {
      const bool aFirst = sa.enter <= sb.enter;
      stack[top++] = aFirst ? Pending{left + 1, sb.enter} : Pending{left, sa.enter};
      stack[top++] = aFirst ? Pending{left, sa.enter} : Pending{left + 1, sb.enter};
    } else if (a) {
      stack[top++] = {left, sa.enter};
    } else if (b) {
      stack[top++] = {left + 1, sb.enter};
    }
  }
}

}  // namespace gem::hdr
