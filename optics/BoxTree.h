#pragma once
// A tree of axis-aligned boxes over numbered items, built by halving the
// items at the median of their box centres along the axis where the
// centres spread most, down to leaves of a few items. The facet indexes of
// a stone (FacetSearch, FacetCornerTree) are such trees over their facets.

#include <cstddef>
#include <cstdint>
#include <vector>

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

}  // namespace gem
