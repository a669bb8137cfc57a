#include "optics/StoneMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/SceneConverters.h"

namespace gem {

StoneMesh::StoneMesh(StoneMesh&& other) noexcept { *this = std::move(other); }

StoneMesh& StoneMesh::operator=(StoneMesh&& other) noexcept {
  if (this != &other) {
    vertexStore_ = std::move(other.vertexStore_);
    edgeStore_ = std::move(other.edgeStore_);
    facetStore_ = std::move(other.facetStore_);
    ringStore_ = std::move(other.ringStore_);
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
  // stay valid.
  std::size_t ringEntries = 0;
  for (int f = 0; f < polyhedron.facetCount; ++f) ringEntries += FacetLoopLength(polyhedron.facets[f].loop);
  ringStore_.reserve(ringEntries);
  for (int f = 0; f < polyhedron.facetCount; ++f) {
    const std::uint16_t* loop = polyhedron.facets[f].loop;
    ringStore_.insert(ringStore_.end(), loop, loop + FacetLoopLength(loop));
  }

  // Planes turn with the rotation alone; the offset follows the scale and
  // the translation so that the moved plane holds the moved facet.
  Vec3 rows[3];
  frame.rotation.GetRotationRows(&rows[0], &rows[1], &rows[2]);
  facetStore_.reserve(polyhedron.facetCount);
  const std::uint32_t* ring = ringStore_.data();
  for (int f = 0; f < polyhedron.facetCount; ++f) {
    const Plane& plane = polyhedron.facets[f].plane;
    const Vec3 n = ToVec3(plane.normal);
    const Vec3 normal{Dot(rows[0], n), Dot(rows[1], n), Dot(rows[2], n)};
    facetStore_.push_back({ring, Plane3{normal, frame.scale * plane.offset - Dot(normal, frame.translation)}});
    ring += FacetLoopLength(polyhedron.facets[f].loop);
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
