#include "optics/MeshConvexity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <vector>

#include "geometry/FacetRing.h"

namespace gem {
namespace {

// A corner this far above a neighbour's plane, as a fraction of the stone's
// extent, still lies on it. Corners cut from planes that meet at a small
// angle stray from them by some 1e-8 of the stone (the default brilliant's
// girdle); a notch shallower than this changes no path that a picture shows.
constexpr double kFlatness = 1e-7;

// An edge of a facet's ring, its ends in increasing order.
struct RingEdge {
  std::uint32_t low, high, facet;
};

bool SameEdge(const RingEdge& a, const RingEdge& b) { return a.low == b.low && a.high == b.high; }

// Every ring edge of every facet (but those from a corner to itself),
// sorted so that the two sides of a mesh edge lie next to each other.
std::vector<RingEdge> SortedRingEdges(const StoneMesh& mesh) {
  std::vector<RingEdge> edges;
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const std::uint32_t* ring = mesh.facets[f].ring;
    const int length = FacetRingLength(ring);
    for (int k = 1; k < length; ++k)
      if (ring[k - 1] != ring[k])
        edges.push_back({std::min(ring[k - 1], ring[k]), std::max(ring[k - 1], ring[k]), f});
  }
  std::sort(edges.begin(), edges.end(), [](const RingEdge& a, const RingEdge& b) {
    return std::tie(a.low, a.high, a.facet) < std::tie(b.low, b.high, b.facet);
  });
  return edges;
}

// The largest extent of the corners along an axis.
double ExtentOf(const StoneMesh& mesh) {
  Vec3 low = mesh.vertices[0], high = mesh.vertices[0];
  for (std::uint32_t v = 1; v < mesh.vertexCount; ++v) {
    const Vec3& x = mesh.vertices[v];
    low = {std::min(low.x, x.x), std::min(low.y, x.y), std::min(low.z, x.z)};
    high = {std::max(high.x, x.x), std::max(high.y, x.y), std::max(high.z, x.z)};
  }
  return std::max({high.x - low.x, high.y - low.y, high.z - low.z});
}

bool CornersOnOrBelow(const StoneMesh& mesh, std::uint32_t facet, const Plane3& plane, double tolerance) {
  const std::uint32_t* ring = mesh.facets[facet].ring;
  const int length = FacetRingLength(ring);
  for (int k = 0; k < length; ++k)
    if (!(Dot(plane.normal, mesh.vertices[ring[k]]) + plane.offset <= tolerance)) return false;
  return true;
}

// The facets joined across edges so far, as a forest of parent links.
class FacetGroups {
public:
  explicit FacetGroups(std::uint32_t count) : parent_(count), groups_(count) {
    std::iota(parent_.begin(), parent_.end(), 0u);
  }
  void Join(std::uint32_t a, std::uint32_t b) {
    a = Root(a), b = Root(b);
    if (a == b) return;
    parent_[a] = b;
    --groups_;
  }
  bool AllJoined() const { return groups_ <= 1; }

private:
  std::uint32_t Root(std::uint32_t f) {
    while (parent_[f] != f) f = parent_[f] = parent_[parent_[f]];
    return f;
  }
  std::vector<std::uint32_t> parent_;
  std::uint32_t groups_;
};

}  // namespace

bool MeshIsConvex(const StoneMesh& mesh) {
  if (mesh.facetCount == 0 || mesh.vertexCount == 0) return true;
  const std::vector<RingEdge> edges = SortedRingEdges(mesh);
  const double tolerance = kFlatness * ExtentOf(mesh);
  FacetGroups groups(mesh.facetCount);
  for (std::size_t k = 0; k < edges.size(); k += 2) {
    // Each mesh edge has exactly two sides: one alone, or a third, is open.
    if (k + 1 >= edges.size() || !SameEdge(edges[k], edges[k + 1])) return false;
    if (k + 2 < edges.size() && SameEdge(edges[k], edges[k + 2])) return false;
    const std::uint32_t a = edges[k].facet, b = edges[k + 1].facet;
    if (!CornersOnOrBelow(mesh, b, mesh.facets[a].plane, tolerance) ||
        !CornersOnOrBelow(mesh, a, mesh.facets[b].plane, tolerance))
      return false;
    groups.Join(a, b);
  }
  return groups.AllJoined();
}

}  // namespace gem
