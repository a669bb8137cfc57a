#include "hdrlib/FacetTree.h"

#include <algorithm>
#include <cmath>

#include "geometry/FacetRing.h"
#include "optics/BoxTree.h"
#include "platform/Dcheck.h"

namespace gem::hdr {
namespace {

// Every box is widened by this part of the stone's largest coordinate: far
// more than rounding moves a hit point (about 1e-12 of it), and still a
// small part of a facet of the finest scanned stones.
constexpr double kWidening = 1e-4;
// Facets per leaf.
constexpr std::size_t kLeafSize = 4;

}  // namespace

void FacetTree::Build(const StoneMesh& mesh) {
  nodes_.clear();
  entries_.clear();
  if (mesh.facetCount == 0) return;
  const double widening = kWidening * mesh.LargestCoordinate();
  std::vector<AxisBox> boxes(mesh.facetCount);
  std::vector<std::uint32_t> facets(mesh.facetCount);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    AxisBox& box = boxes[f];
    for (int k = 0; k < 3; ++k) box.lo[k] = HUGE_VAL, box.hi[k] = -HUGE_VAL;
    const std::uint32_t* ring = mesh.facets[f].ring;
    const int length = FacetRingLength(ring);
    for (int i = 0; i < length; ++i) {
      GEM_DCHECK_LT(ring[i], mesh.vertexCount);
      const Vec3& p = mesh.vertices[ring[i]];
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) box.lo[k] = std::min(box.lo[k], c[k]), box.hi[k] = std::max(box.hi[k], c[k]);
    }
    for (int k = 0; k < 3; ++k) box.lo[k] -= widening, box.hi[k] += widening;
    facets[f] = f;
  }
  // The tree's shape is the facet indexes' of the traced picture; the
  // leaves here hold the facets' planes beside their numbers.
  BoxTree tree = BuildBoxTree(std::move(facets), boxes, kLeafSize);
  nodes_ = std::move(tree.nodes);
  entries_.reserve(tree.leafItems.size());
  for (std::uint32_t f : tree.leafItems) {
    GEM_DCHECK_LT(f, mesh.facetCount);
    const Plane3& plane = mesh.facets[f].plane;
    entries_.push_back({plane.normal.x, plane.normal.y, plane.normal.z, plane.offset, static_cast<int>(f)});
  }
}

}  // namespace gem::hdr
