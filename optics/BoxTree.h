#pragma once
// A tree of axis-aligned boxes over numbered items, built by halving the
// items at the median of their box centres along the axis where the
// centres spread most, down to leaves of a few items. The facet indexes of
// a stone (FacetSearch, FacetCornerTree) are such trees over their facets,
// searched with the one walk below.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "geometry/Vec3.h"
#include "platform/Dcheck.h"

namespace gem {

struct AxisBox {
  double lo[3], hi[3];
};

struct BoxTreeNode {
  AxisBox box;          // about every item below
  std::uint32_t start;  // leaf: first entry in the leaf items; inner: the left child (the right one follows)
  std::uint32_t count;  // leaf: number of items; 0 for an inner node
};

struct BoxTree {
  std::vector<BoxTreeNode> nodes;        // nodes[0] is the root; children come after their parent
  std::vector<std::uint32_t> leafItems;  // each leaf's items in increasing order
};

// The tree over the given items (indices into boxes); empty for no items.
BoxTree BuildBoxTree(std::vector<std::uint32_t> items, const std::vector<AxisBox>& boxes, std::size_t leafSize);

// A line as the box tests take it: a point and the reciprocals of its
// direction's components. A component this small is taken as this small:
// a box test then never multiplies 0 by infinity.
inline constexpr double kLeastLineComponent = 1e-200;
struct BoxTestLine {
  double origin[3], reciprocal[3];
};

inline double SafeReciprocal(double component) {
  if (std::fabs(component) < kLeastLineComponent) component = std::copysign(kLeastLineComponent, component);
  return 1.0 / component;
}

// The line through o along d.
inline BoxTestLine LineForBoxTests(const Vec3& o, const Vec3& d) {
  return {{o.x, o.y, o.z}, {SafeReciprocal(d.x), SafeReciprocal(d.y), SafeReciprocal(d.z)}};
}

// A stretch of a line: the lengths (along its direction) where it enters
// and leaves.
struct LineStretch {
  double enter, leave;
};

// The part of `within` that lies in the box [lo, hi]; empty when enter >
// leave.
inline LineStretch StretchInBox(const double* lo, const double* hi, const BoxTestLine& line, LineStretch within) {
  for (int k = 0; k < 3; ++k) {
    const double a = (lo[k] - line.origin[k]) * line.reciprocal[k];
    const double b = (hi[k] - line.origin[k]) * line.reciprocal[k];
    within.enter = std::max(within.enter, std::min(a, b));
    within.leave = std::min(within.leave, std::max(a, b));
  }
  return within;
}

// A node taken off the walk's stack puts at most two back: a balanced tree
// of fewer than 2^32 items never needs more than this.
inline constexpr int kBoxTreeStackDepth = 64;

// Walks a tree of nodes laid out as BoxTreeNode's (the root first, an
// inner node's two children side by side at `start`, a leaf's `count`
// items), depth first. Each node taken carries a state from its parent:
// enter(node, state) tells whether the node can hold what is searched,
// and may narrow the state its children get; visit(node, state) is handed
// each leaf entered. Of two children, the one leftFirst(left, right)
// names is taken first. A leftFirst(left, right, leftState, rightState)
// is handed each child's state as well (the parent's, after enter) and may
// set it: a test that costs the same at the parent as at the child is then
// made once, when the order is chosen. The tests may read what the visits
// found so far.
template <typename Node, typename State, typename Enter, typename Visit, typename LeftFirst>
void WalkBoxTree(const std::vector<Node>& nodes, State root, Enter&& enter, Visit&& visit, LeftFirst&& leftFirst) {
  if (nodes.empty()) return;
  struct Pending {
    std::size_t node;
    State state;
  } stack[kBoxTreeStackDepth];
  int top = 0;
  stack[top++] = {0, root};
  while (top > 0) {
    Pending pending = stack[--top];
    GEM_DCHECK_LT(pending.node, nodes.size());
    const Node& node = nodes[pending.node];
    if (!enter(node, pending.state)) continue;
    if (node.count > 0) {
      visit(node, pending.state);
      continue;
    }
    GEM_DCHECK_LE(top + 2, kBoxTreeStackDepth);
    const auto left = static_cast<std::size_t>(node.start);
    GEM_DCHECK_LT(left + 1, nodes.size());
    State leftState = pending.state, rightState = pending.state;
    bool leftTaken = false;
    if constexpr (std::is_invocable_v<LeftFirst&, const Node&, const Node&, State&, State&>)
      leftTaken = leftFirst(nodes[left], nodes[left + 1], leftState, rightState);
    else leftTaken = leftFirst(nodes[left], nodes[left + 1]);
    if (leftTaken) {
      stack[top++] = {left + 1, rightState};
      stack[top++] = {left, leftState};
    } else {
      stack[top++] = {left, leftState};
      stack[top++] = {left + 1, rightState};
    }
  }
}

}  // namespace gem
