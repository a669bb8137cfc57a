#include "hdrlib/FacetTree.h"

#include <algorithm>
#include <cmath>

#include "geometry/FacetRing.h"
#include "optics/BoxTree.h"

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
  std::vector<AxisBox> boxes(mesh.facetCount);
  std::vector<std::uint32_t> facets(mesh.facetCount);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    AxisBox& box = boxes[f];
    for (int k = 0; k < 3; ++k) box.lo[k] = HUGE_VAL, box.hi[k] = -HUGE_VAL;
    const std::uint32_t* ring = mesh.facets[f].ring;
    const int length = FacetRingLength(ring);
    for (int i = 0; i < length; ++i) {
      const Vec3& p = mesh.vertices[ring[i]];
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) box.lo[k] = std::min(box.lo[k], c[k]), box.hi[k] = std::max(box.hi[k], c[k]);
    }
    for (int k = 0; k < 3; ++k) box.lo[k] -= widening, box.hi[k] += widening;
    facets[f] = f;
  }
  // The tree's shape is the facet indexes' of the traced picture; the
  // leaves here hold the facets' planes beside their numbers.
  const BoxTree tree = BuildBoxTree(std::move(facets), boxes, kLeafSize);
  nodes_.reserve(tree.nodes.size());
  for (const BoxTreeNode& n : tree.nodes) {
    Node node{};
    for (int k = 0; k < 3; ++k) node.lo[k] = n.box.lo[k], node.hi[k] = n.box.hi[k];
    node.start = static_cast<int>(n.start);
    node.count = static_cast<int>(n.count);
    nodes_.push_back(node);
  }
  entries_.reserve(tree.leafItems.size());
  for (std::uint32_t f : tree.leafItems) {
    const Plane3& plane = mesh.facets[f].plane;
    entries_.push_back({plane.normal.x, plane.normal.y, plane.normal.z, plane.offset, static_cast<int>(f)});
  }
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
