#include "optics/FacetBounds.h"

#include "geometry/FacetRing.h"
#include "optics/MeshConvexity.h"

namespace gem {
namespace {

// Squared length below which an edge is too short to bound a facet (1e-4).
constexpr double kShortEdgeSquared = 1e-8;

// The plane through the end point b of the edge a -> b, perpendicular to the
// facet, its normal pointing out of a counter-clockwise facet polygon.
Plane3 EdgePlane(const Vec3& a, const Vec3& b, const Vec3& facetNormal) {
  Vec3 e = b - a;
  e.SetLength(1.0);
  const Vec3 normal = Cross(e, facetNormal);
  return {normal, -Dot(normal, b)};
}

// Writes the edge planes of one facet from records[1] on and the end record
// after them; returns the number of edge planes.
int WriteEdgePlanes(const MeshFacet& facet, const Vec3* vertices, int ringLength, bool skipShortEdges,
                    Plane3* records) {
  int planes = 0;
  for (int k = 1; k < ringLength; ++k) {
    const Vec3& a = vertices[facet.ring[k - 1]];
    const Vec3& b = vertices[facet.ring[k]];
    if (skipShortEdges && LengthSquared(b - a) < kShortEdgeSquared) continue;
    records[1 + planes++] = EdgePlane(a, b, facet.plane.normal);
  }
  records[1 + planes] = Plane3{{kFacetBoundsEnd, 0.0, 0.0}, 0.0};
  return planes;
}

}  // namespace

FacetBounds BuildFacetBounds(const StoneMesh& mesh, FacetIndexing indexing) {
  FacetBounds bounds;
  // A block holds the facet plane, at most one plane per edge of its ring
  // (ring length - 1) and the end record.
  std::size_t total = 0;
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) total += FacetRingLength(mesh.facets[f].ring) + 1;
  bounds.records_.assign(total, Plane3{{0.0, 0.0, 0.0}, 0.0});
  bounds.offsets_.reserve(mesh.facetCount);

  std::size_t offset = 0;
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const MeshFacet& facet = mesh.facets[f];
    const int length = FacetRingLength(facet.ring);
    Plane3* block = bounds.records_.data() + offset;
    block[0] = facet.plane;
    // A facet needs two edge planes at least to be bounded at all.
    if (WriteEdgePlanes(facet, mesh.vertices, length, true, block) < 2)
      WriteEdgePlanes(facet, mesh.vertices, length, false, block);
    bounds.offsets_.push_back(offset);
    offset += static_cast<std::size_t>(length) + 1;
  }

  bounds.table_.clear();
  bounds.table_.reserve(mesh.facetCount + 1);
  for (std::size_t start : bounds.offsets_) bounds.table_.push_back(bounds.records_.data() + start);
  bounds.table_.push_back(nullptr);
  const NextFacetRule rule = MeshIsConvex(mesh) ? NextFacetRule::kFirstInTableOrder : NextFacetRule::kNearestAhead;
  switch (indexing) {
    case FacetIndexing::kBySize:
      bounds.search_.Build(bounds.table_.data(), mesh.facetCount, rule);
      bounds.corners_.Build(mesh);
      break;
    case FacetIndexing::kAlways:
      bounds.search_.BuildTree(bounds.table_.data(), mesh.facetCount, rule);
      bounds.corners_.BuildTree(mesh);
      break;
    case FacetIndexing::kNone:
      bounds.search_ = FacetSearch(rule);
      bounds.corners_.BuildNone(mesh.facetCount);
      break;
  }
  return bounds;
}

}  // namespace gem
