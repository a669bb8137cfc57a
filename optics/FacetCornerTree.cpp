#include "optics/FacetCornerTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "optics/TreeFromFacets.h"

namespace gem {
namespace {

// Facets per leaf of the tree.
constexpr std::size_t kLeafSize = 8;
// A box is passed over only when it lies beyond a plane by this much more,
// relative to the size of the terms: the rounding of a three-term dot
// product and a sum is a few units of 1e-16 of them, so neither the
// box's evaluation nor a corner's can take it back.
constexpr double kRoundingSlack = 1e-12;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The corners of the facet ring in the order the tracer visits them: the
// first, then each up to its repeat.
template <typename Visit>
void ForEachCorner(const std::uint32_t* ring, Visit visit) {
  visit(ring[0]);
  for (const std::uint32_t* r = ring + 1; *r != ring[0]; ++r) visit(*r);
}

}  // namespace

void FacetCornerTree::BuildNone(std::uint32_t facetCount) {
  tree_ = BoxTree();
  unboxed_.clear();
  facetCount_ = facetCount;
  reach_ = 0.0;
}

void FacetCornerTree::Build(const StoneMesh& mesh) {
  if (mesh.facetCount >= kFacetCornerTreeFromFacets) return BuildTree(mesh);
  BuildNone(mesh.facetCount);
}

void FacetCornerTree::BuildTree(const StoneMesh& mesh) {
  BuildNone(mesh.facetCount);
  std::vector<AxisBox> boxes(mesh.facetCount);
  std::vector<std::uint32_t> boxed;
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    AxisBox& box = boxes[f];
    for (int k = 0; k < 3; ++k) box.lo[k] = HUGE_VAL, box.hi[k] = -HUGE_VAL;
    bool finite = true;
    ForEachCorner(mesh.facets[f].ring, [&](std::uint32_t v) {
      const Vec3& q = mesh.vertices[v];
      finite = finite && IsFinite(q);
      const double c[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) box.lo[k] = std::min(box.lo[k], c[k]), box.hi[k] = std::max(box.hi[k], c[k]);
    });
    if (!finite) {
      unboxed_.push_back(f);
      continue;
    }
    boxed.push_back(f);
    for (int k = 0; k < 3; ++k) reach_ = std::max({reach_, std::fabs(box.lo[k]), std::fabs(box.hi[k])});
  }
  tree_ = BuildBoxTree(std::move(boxed), boxes, kLeafSize);
}

void FacetCornerTree::FacetsNotBeyond(const Plane3* planes, std::size_t count, double beyond,
                                      std::vector<std::uint32_t>& out) const {
  out.clear();
  if (tree_.nodes.empty()) {
    out.resize(facetCount_);
    std::iota(out.begin(), out.end(), 0u);
    return;
  }
  const std::size_t used = std::min(count, kMostPlanes);
  double passOver[kMostPlanes];
  PassOverLevels(planes, used, beyond, passOver);
  // Each node carries the planes it may still lie beyond, one bit each.
  const std::uint64_t everyPlane = used == kMostPlanes ? ~std::uint64_t{0} : (std::uint64_t{1} << used) - 1;
  const auto enter = [&](const BoxTreeNode& node, std::uint64_t& open) {
    return !BoxBeyondAPlane(node.box, planes, passOver, beyond, open);
  };
  const auto visit = [&](const BoxTreeNode& leaf, std::uint64_t) {
    GEM_DCHECK_LE(std::size_t{leaf.start} + leaf.count, tree_.leafItems.size());
    const auto items = tree_.leafItems.begin() + leaf.start;
    out.insert(out.end(), items, items + leaf.count);
  };
  // The facets are sorted at the end: the children's order does not matter.
  WalkBoxTree(tree_.nodes, everyPlane, enter, visit, [](const BoxTreeNode&, const BoxTreeNode&) { return false; });
  out.insert(out.end(), unboxed_.begin(), unboxed_.end());
  std::sort(out.begin(), out.end());
}

void FacetCornerTree::PassOverLevels(const Plane3* planes, std::size_t used, double beyond,
                                     double* passOver) const {
  for (std::size_t j = 0; j < used; ++j) {
    const Vec3& n = planes[j].normal;
    const double terms = (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z)) * reach_ + std::fabs(planes[j].offset);
    passOver[j] = beyond + kRoundingSlack * terms;
  }
}

bool FacetCornerTree::BoxBeyondAPlane(const AxisBox& box, const Plane3* planes, const double* passOver,
                                      double beyond, std::uint64_t& open) {
  for (std::uint64_t bits = open; bits; bits &= bits - 1) {
    const int j = std::countr_zero(bits);
    GEM_DCHECK_LT(j, static_cast<int>(kMostPlanes));
    const Vec3& n = planes[j].normal;
    const double nearest = planes[j].offset + n.x * (n.x > 0.0 ? box.lo[0] : box.hi[0]) +
                           n.y * (n.y > 0.0 ? box.lo[1] : box.hi[1]) + n.z * (n.z > 0.0 ? box.lo[2] : box.hi[2]);
    if (nearest > passOver[j]) return true;
    // A box wholly on the near side of a plane has no part beyond it: the
    // boxes inside it need not be tried against it.
    const double farthest = planes[j].offset + n.x * (n.x > 0.0 ? box.hi[0] : box.lo[0]) +
                            n.y * (n.y > 0.0 ? box.hi[1] : box.lo[1]) + n.z * (n.z > 0.0 ? box.hi[2] : box.lo[2]);
    if (farthest < beyond) open &= ~(std::uint64_t{1} << j);
  }
  return false;
}

}  // namespace gem
