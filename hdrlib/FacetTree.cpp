#include "hdrlib/FacetTree.h"

#include <algorithm>
#include <cmath>

#include "geometry/FacetRing.h"

namespace gem::hdr {
namespace {

// Every box is widened by this part of the stone's largest coordinate: far
// more than rounding moves a hit point (about 1e-12 of it), and still a
// small part of a facet of the finest scanned stones.
constexpr double kWidening = 1e-4;
// Facets per leaf.
constexpr std::size_t kLeafSize = 4;

double LargestCoordinate(const StoneMesh& mesh) {
  double largest = 0.0;
  for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
    const Vec3& p = mesh.vertices[v];
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  return largest;
}

}  // namespace

void FacetTree::Build(const StoneMesh& mesh) {
  nodes_.clear();
  entries_.clear();
  if (mesh.facetCount == 0) return;
  const double widening = kWidening * LargestCoordinate(mesh);
  std::vector<Box> boxes(mesh.facetCount);
  std::vector<int> facets(mesh.facetCount);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    Box& box = boxes[f];
    for (int k = 0; k < 3; ++k) box.lo[k] = HUGE_VAL, box.hi[k] = -HUGE_VAL;
    const std::uint32_t* ring = mesh.facets[f].ring;
    const int length = FacetRingLength(ring);
    for (int i = 0; i < length; ++i) {
      const Vec3& p = mesh.vertices[ring[i]];
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) box.lo[k] = std::min(box.lo[k], c[k]), box.hi[k] = std::max(box.hi[k], c[k]);
    }
    for (int k = 0; k < 3; ++k) box.lo[k] -= widening, box.hi[k] += widening;
    facets[f] = static_cast<int>(f);
  }
  nodes_.reserve(2 * mesh.facetCount);
  nodes_.resize(1);
  entries_.reserve(mesh.facetCount);
  BuildNode(0, facets, 0, facets.size(), boxes, mesh);
}

void FacetTree::BuildNode(std::size_t slot, std::vector<int>& facets, std::size_t first, std::size_t last,
                          const std::vector<Box>& boxes, const StoneMesh& mesh) {
  const auto begin = facets.begin();
  Node node{};
  double centreLo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, centreHi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 3; ++k) node.lo[k] = HUGE_VAL, node.hi[k] = -HUGE_VAL;
  for (std::size_t i = first; i < last; ++i) {
    const Box& box = boxes[static_cast<std::size_t>(facets[i])];
    for (int k = 0; k < 3; ++k) {
      node.lo[k] = std::min(node.lo[k], box.lo[k]);
      node.hi[k] = std::max(node.hi[k], box.hi[k]);
      const double centre = 0.5 * (box.lo[k] + box.hi[k]);
      centreLo[k] = std::min(centreLo[k], centre);
      centreHi[k] = std::max(centreHi[k], centre);
    }
  }
  if (last - first <= kLeafSize) {
    std::sort(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(last));
    node.start = static_cast<int>(entries_.size());
    node.count = static_cast<int>(last - first);
    for (std::size_t i = first; i < last; ++i) {
      const Plane3& plane = mesh.facets[facets[i]].plane;
      entries_.push_back({plane.normal.x, plane.normal.y, plane.normal.z, plane.offset, facets[i]});
    }
    nodes_[slot] = node;
    return;
  }
  // Halves along the axis where the box centres spread most.
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (centreHi[k] - centreLo[k] > centreHi[axis] - centreLo[axis]) axis = k;
  const std::size_t middle = first + (last - first) / 2;
  std::nth_element(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(middle),
                   begin + static_cast<std::ptrdiff_t>(last), [&](int f, int g) {
                     const Box& a = boxes[static_cast<std::size_t>(f)];
                     const Box& b = boxes[static_cast<std::size_t>(g)];
                     return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis];
                   });
  const std::size_t children = nodes_.size();
  node.start = static_cast<int>(children);
  node.count = 0;
  nodes_.resize(children + 2);
  nodes_[slot] = node;
  BuildNode(children, facets, first, middle, boxes, mesh);
  BuildNode(children + 1, facets, middle, last, boxes, mesh);
}

// Subtrees whose box lies wholly inside the plane by half the tolerance
// are passed over; elsewhere the facets' own vertices are tested. (A
// vertex on no facet bounds nothing the tracer meets.)
bool FacetTree::AllVerticesWithin(const Plane3& plane, double tolerance, const StoneMesh& mesh) const {
  if (nodes_.empty()) return true;
  const double n[3] = {plane.normal.x, plane.normal.y, plane.normal.z};
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
    double highest = plane.offset;
    for (int k = 0; k < 3; ++k) highest += std::max(n[k] * node.lo[k], n[k] * node.hi[k]);
    if (highest <= 0.5 * tolerance) continue;
    if (node.count == 0) {
      stack[top++] = node.start;
      stack[top++] = node.start + 1;
      continue;
    }
    for (int e = node.start; e < node.start + node.count; ++e) {
      const std::uint32_t* ring = mesh.facets[entries_[static_cast<std::size_t>(e)].facet].ring;
      const int length = FacetRingLength(ring);
      for (int i = 0; i < length; ++i)
        if (Dot(plane.normal, mesh.vertices[ring[i]]) + plane.offset > tolerance) return false;
    }
  }
  return true;
}

}  // namespace gem::hdr
