#pragma once
// StoneMesh: a snapshot of the placed stone for one tracing pass or drawing
// layer: the vertices moved into picture coordinates, the edges, and each
// facet's closed ring of vertex indices with its moved plane, all with
// 32-bit indices. It is built at the start of a pass and freed at its end;
// once built it is only read (several workers may read it at once).
//
// The tracers take a facet to be the polygon inside all of its edge planes,
// which is the facet itself only when it is convex. So a facet of the
// polyhedron that is not convex (an L-shaped face of a scanned stone) comes
// into the mesh as its convex pieces, each with the facet's plane, in the
// facet's place; SourceFacet tells which facet of the polyhedron a facet of
// the mesh belongs to. The polyhedron itself is not changed.

#include <cstdint>
#include <vector>

#include "geometry/Frame.h"
#include "geometry/Plane3.h"
#include "geometry/Polyhedron.h"
#include "geometry/Vec3.h"

namespace gem {

struct MeshEdge {
  std::uint32_t v1, v2;  // vertices
  std::uint32_t f1, f2;  // facets on either side
};

struct MeshFacet {
  // Vertex indices, closed by repeating the first (a triangle has 4
  // entries); points into the mesh's own storage.
  const std::uint32_t* ring;
  Plane3 plane;  // unit outward normal; normal . p + offset = 0 on the facet
};

class StoneMesh {
public:
  std::uint32_t vertexCount = 0;
  std::uint32_t edgeCount = 0;
  std::uint32_t facetCount = 0;
  const Vec3* vertices = nullptr;
  const MeshEdge* edges = nullptr;
  const MeshFacet* facets = nullptr;

  StoneMesh() = default;
  StoneMesh(const StoneMesh&) = delete;
  StoneMesh& operator=(const StoneMesh&) = delete;
  StoneMesh(StoneMesh&& other) noexcept;
  StoneMesh& operator=(StoneMesh&& other) noexcept;
  ~StoneMesh() = default;

  // The polyhedron moved by the frame (p -> scale R p + translation); what
  // the mesh held before is freed.
  void BuildFromPolyhedron(const POLYHEDRON& polyhedron, const Frame& frame);
  // Frees everything; the mesh is then empty.
  void Free();
  // The largest |coordinate| of any vertex (0 when empty): the stone's size,
  // which tolerances of rounding scale with.
  double LargestCoordinate() const;

  // The facet of the polyhedron that facet f of the mesh was made from.
  std::uint32_t SourceFacet(std::uint32_t f) const { return sourceFacetStore_.empty() ? f : sourceFacetStore_[f]; }
  // The number of facets of the polyhedron the mesh was made from.
  std::uint32_t SourceFacetCount() const { return sourceFacetCount_; }
  // True when a facet of the polyhedron came in as several pieces.
  bool SplitsFacets() const { return !sourceFacetStore_.empty(); }

private:
  void Publish();

  std::vector<Vec3> vertexStore_;
  std::vector<MeshEdge> edgeStore_;
  std::vector<MeshFacet> facetStore_;
  std::vector<std::uint32_t> ringStore_;  // all rings back to back
  // Empty when every facet came in whole (facet f is then facet f).
  std::vector<std::uint32_t> sourceFacetStore_;
  std::uint32_t sourceFacetCount_ = 0;
};

}  // namespace gem
