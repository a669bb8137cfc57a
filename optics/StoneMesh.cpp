#include "optics/StoneMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/FacetOrder.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/SceneConverters.h"

namespace gem {

StoneMesh::StoneMesh(StoneMesh&& other) noexcept { *this = std::move(other); }

StoneMesh& StoneMesh::operator=(StoneMesh&& other) noexcept {
  if (this != &other) {
    vertexStore_ = std::move(other.vertexStore_);
    edgeStore_ = std::move(other.edgeStore_);
    facetStore_ = std::move(other.facetStore_);
    ringStore_ = std::move(other.ringStore_);
    sourceFacetStore_ = std::move(other.sourceFacetStore_);
    sourceFacetCount_ = other.sourceFacetCount_;
    // Moving a vector keeps its buffer, so the rings still point into it.
    Publish();
    other.Free();
  }
  return *this;
}

void StoneMesh::Free() {
  vertexStore_ = {};
  edgeStore_ = {};
  facetStore_ = {};
  ringStore_ = {};
  sourceFacetStore_ = {};
  sourceFacetCount_ = 0;
  Publish();
}

void StoneMesh::Publish() {
  vertexCount = static_cast<std::uint32_t>(vertexStore_.size());
  edgeCount = static_cast<std::uint32_t>(edgeStore_.size());
  facetCount = static_cast<std::uint32_t>(facetStore_.size());
  vertices = vertexStore_.empty() ? nullptr : vertexStore_.data();
  edges = edgeStore_.empty() ? nullptr : edgeStore_.data();
  facets = facetStore_.empty() ? nullptr : facetStore_.data();
}

void StoneMesh::BuildFromPolyhedron(const POLYHEDRON& polyhedron, const Frame& frame) {
  Free();
  const FrameMatrix placement(frame);
  vertexStore_.reserve(polyhedron.vertexCount);
  for (int i = 0; i < polyhedron.vertexCount; ++i)
    vertexStore_.push_back(placement.Apply(ToVec3(polyhedron.vertices[i])));

  edgeStore_.reserve(polyhedron.edgeCount);
  for (int i = 0; i < polyhedron.edgeCount; ++i) {
    const PolyhedronEdge& e = polyhedron.edges[i];
    edgeStore_.push_back({e.v1, e.v2, e.f1, e.f2});
  }

  // Rings first, all in one block, so that the pointers taken afterwards
  // stay valid; a facet that is not convex gives one ring per convex piece.
  std::vector<std::uint32_t> ringFacets;  // the source facet of each ring
  std::vector<std::size_t> ringStarts;    // and where it starts in ringStore_
  std::vector<FacetPiece> pieces;
  for (int f = 0; f < polyhedron.facetCount; ++f) {
    const std::uint16_t* loop = polyhedron.facets[f].loop;
    const int length = FacetLoopLength(loop);
    pieces.clear();
    // A loop of three corners or fewer is convex, or has no plane to split in.
    if (length > 4 && !IsFacetConvex(polyhedron, f)) SplitFacetIntoConvexPieces(polyhedron, f, pieces);
    if (pieces.empty()) {
      ringStarts.push_back(ringStore_.size());
      ringStore_.insert(ringStore_.end(), loop, loop + length);
      ringFacets.push_back(static_cast<std::uint32_t>(f));
    }
    for (const FacetPiece& piece : pieces) {
      ringStarts.push_back(ringStore_.size());
      ringStore_.insert(ringStore_.end(), piece.loop.begin(), piece.loop.end());
      ringFacets.push_back(static_cast<std::uint32_t>(f));
    }
  }
  sourceFacetCount_ = static_cast<std::uint32_t>(polyhedron.facetCount);
  if (ringFacets.size() != sourceFacetCount_) sourceFacetStore_ = ringFacets;

  // Planes turn with the rotation alone; the offset follows the scale and
  // the translation so that the moved plane holds the moved facet.
  Vec3 rows[3];
  frame.rotation.GetRotationRows(&rows[0], &rows[1], &rows[2]);
  facetStore_.reserve(ringFacets.size());
  for (std::size_t r = 0; r < ringFacets.size(); ++r) {
    const Plane& plane = polyhedron.facets[ringFacets[r]].plane;
    const Vec3 n = ToVec3(plane.normal);
    const Vec3 normal{Dot(rows[0], n), Dot(rows[1], n), Dot(rows[2], n)};
    facetStore_.push_back({ringStore_.data() + ringStarts[r],
                           Plane3{normal, frame.scale * plane.offset - Dot(normal, frame.translation)}});
  }
  Publish();
}

double StoneMesh::LargestCoordinate() const {
  double largest = 0.0;
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    const Vec3& p = vertices[v];
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  return largest;
}

}  // namespace gem
