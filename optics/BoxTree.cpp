/*
 * Builds a box tree top down by recursion. Each call bounds its range of item numbers, then either
 * copies them out as a leaf or reorders them about their median and recurses into both halves. The
 * ranges share one item array, partitioned in place, and nodes are named by index since the node
 * array grows meanwhile.
 */
#include "optics/BoxTree.h"

#include <algorithm>
#include <cmath>

#include "platform/Dcheck.h"

namespace gem {
namespace {

class BoxTreeBuilder {
public:
  BoxTreeBuilder(std::vector<std::uint32_t>& items, const std::vector<AxisBox>& boxes, std::size_t leafSize,
                 BoxTree& tree)
      : items_(items), boxes_(boxes), leafSize_(leafSize), tree_(tree) {}

  // Fills tree_.nodes[slot] with the tree over items_[first, last).
  void Build(std::size_t slot, std::size_t first, std::size_t last) {
    GEM_DCHECK_LT(slot, tree_.nodes.size());
    GEM_DCHECK_LT(first, last);
    GEM_DCHECK_LE(last, items_.size());
    const auto begin = items_.begin();
    BoxTreeNode node{};
    // Starts inside out, so that the first item's box replaces every bound.
    for (int k = 0; k < 3; ++k) node.box.lo[k] = HUGE_VAL, node.box.hi[k] = -HUGE_VAL;
    double centreLo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, centreHi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = first; i < last; ++i) {
      GEM_DCHECK_LT(items_[i], boxes_.size());
      const AxisBox& box = boxes_[items_[i]];
      for (int k = 0; k < 3; ++k) {
        node.box.lo[k] = std::min(node.box.lo[k], box.lo[k]);
        node.box.hi[k] = std::max(node.box.hi[k], box.hi[k]);
        const double centre = 0.5 * (box.lo[k] + box.hi[k]);
        centreLo[k] = std::min(centreLo[k], centre);
        centreHi[k] = std::max(centreHi[k], centre);
      }
    }
    // leafSize must be at least 1: a single item that made no leaf would be halved into an empty
    // range.
    if (last - first <= leafSize_) {
      node.start = static_cast<std::uint32_t>(tree_.leafItems.size());
      node.count = static_cast<std::uint32_t>(last - first);
      // The partitioning above leaves the items in no set order.
      std::sort(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(last));
      tree_.leafItems.insert(tree_.leafItems.end(), begin + static_cast<std::ptrdiff_t>(first),
                             begin + static_cast<std::ptrdiff_t>(last));
      tree_.nodes[slot] = node;
      return;
    }
    // Halves along the axis where the box centres spread most.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (centreHi[k] - centreLo[k] > centreHi[axis] - centreLo[axis]) axis = k;
    // Five items from 0 give middle 2: two go left, three right. A range of two or more never
    // leaves a half empty.
    const std::size_t middle = first + (last - first) / 2;
    std::nth_element(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(middle),
                     begin + static_cast<std::ptrdiff_t>(last), [&](std::uint32_t f, std::uint32_t g) {
                       const AxisBox& a = boxes_[f];
                       const AxisBox& b = boxes_[g];
                       // lo + hi is twice the centre, which orders the boxes the same way.
                       return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis];
                     });
    // The children sit side by side: the right one follows the left.
    const std::size_t children = tree_.nodes.size();
    node.start = static_cast<std::uint32_t>(children);
    node.count = 0;
    // Both slots are taken before either half is built, so the left half's descendants land after
    // the pair and cannot part it.
    tree_.nodes.resize(children + 2);
    tree_.nodes[slot] = node;
    Build(children, first, middle);
    Build(children + 1, middle, last);
  }

private:
  std::vector<std::uint32_t>& items_;
  const std::vector<AxisBox>& boxes_;
  const std::size_t leafSize_;
  BoxTree& tree_;
};

}  // namespace

BoxTree BuildBoxTree(std::vector<std::uint32_t> items, const std::vector<AxisBox>& boxes, std::size_t leafSize) {
  BoxTree tree;
  if (items.empty()) return tree;
  // Leaves hold at least one item, so n items need at most n leaves and n - 1 inner nodes.
  tree.nodes.reserve(2 * items.size());
  tree.nodes.resize(1);
  tree.leafItems.reserve(items.size());
  BoxTreeBuilder(items, boxes, leafSize, tree).Build(0, 0, items.size());
  return tree;
}

}  // namespace gem
