#include "geometry/FacetOrder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "geometry/PolyhedronMeasures.h"
#include "geometry/List.h"
#include "geometry/Projection.h"
#include "geometry/Triangulation.h"

namespace gem {

namespace {

// Distinct vertices of a closed loop (the entries before the repeat).
int LoopVertexCount(const std::uint16_t* loop) { return FacetLoopLength(loop) - 1; }
int LoopVertexCount(const std::vector<std::uint16_t>& loop) { return static_cast<int>(loop.size()) - 1; }

FacetPiece WholeFacet(const PolyhedronFacet& facet) {
  return {{facet.loop, facet.loop + FacetLoopLength(facet.loop)}, facet.plane};
}

}  // namespace

void SplitFacetIntoConvexPieces(const POLYHEDRON& p, int i, std::vector<FacetPiece>& out) {
  const PolyhedronFacet& facet = p.facets[i];
  const Vector3d& n = facet.plane.normal;
  const Projection proj = SelectProjection(Vec3{n.x, n.y, n.z});
  // From the loop's second entry up to and including the closing repeat.
  std::vector<Vector2d> points;
  std::vector<std::uint32_t> indices;
  const int length = FacetLoopLength(facet.loop);
  points.reserve(32);
  indices.reserve(32);
  for (int j = 1; j < length; ++j) {
    const Vector3d& v = p.vertices[facet.loop[j]];
    points.push_back(proj(Vec3{v.x, v.y, v.z}));
    indices.push_back(facet.loop[j]);
  }
  if (points.size() < 3) return;
  List<DovrelList> pieces;
  DecomposeIntoConvexPolygons(points.data(), static_cast<std::int32_t>(points.size()), pieces);
  for (DovrelList* piece = pieces.First(); piece; piece = List<DovrelList>::NextOf(piece)) {
    FacetPiece made{{}, facet.plane};
    made.loop.reserve(piece->Count() + 1);
    for (DovrelItem* item = piece->First(); item; item = item->Next())
      made.loop.push_back(static_cast<std::uint16_t>(indices[item->Info()]));
    made.loop.push_back(made.loop.front());
    out.push_back(std::move(made));
  }
}

bool SortFacetsByDistance(POLYHEDRON& p, const Vector3d& e) {
  std::vector<FacetPiece> made;
  for (int i = 0; i < p.facetCount; ++i) {
    // A facet of one or two vertices has no plane and nothing to draw.
    if (LoopVertexCount(p.facets[i].loop) < 3) continue;
    if (IsFacetConvex(p, i)) made.push_back(WholeFacet(p.facets[i]));
    else SplitFacetIntoConvexPieces(p, i, made);
  }
  const std::size_t edgeCount = p.vertexCount + made.size() - 2;
  if (made.empty() || made.size() > 0xFFFF || p.vertexCount + made.size() < 2 || edgeCount > 0xFFFF) return false;

  // The mean position of a facet's vertices along e orders facets of
  // similar shape, but a long facet turned away from the eye can have a
  // larger mean than a small facet in front of it (the brilliant's lower
  // girdle facets behind its girdle, seen from an oblique eye). So every
  // facet turned away from the eye goes first, then those turned towards
  // it, each group in order of the mean. Like the mean, the facing test
  // looks only at the direction of e: the scene passes a unit direction,
  // which may well lie inside the stone.
  struct Key {
    std::size_t facet;
    bool facesEye;
    double along;
  };
  std::vector<Key> keys;
  keys.reserve(made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    const int k = LoopVertexCount(made[i].loop);
    Vector3d sum;
    for (int j = 0; j < k; ++j) sum += p.vertices[made[i].loop[j]];
    keys.push_back({i, Dot(made[i].plane.normal, e) > 0, Dot(sum, e) / k});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.facesEye != b.facesEye ? b.facesEye : a.along < b.along;
  });

  p.ReplaceFacets(static_cast<int>(made.size()), static_cast<int>(edgeCount));
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const FacetPiece& piece = made[keys[k].facet];
    p.SetFacetLoop(static_cast<int>(k), piece.loop);
    p.facets[k].plane = piece.plane;
  }
  const int built = p.BuildEdges();
  if (built > 0) p.edgeCount = static_cast<std::uint16_t>(built);
  return true;
}

}  // namespace gem
