#pragma once
// POLYHEDRON: the indexed facet model of a stone. Vertices, edges that name
// their two vertices and two facets, and facets that are closed loops of
// vertex indices (the first index repeated at the end: a triangle a, b, c is
// a, b, c, a) with their planes. Every cut model is one; the renderer, the
// tracers and the evaluation see the stone only through it.
//
// Loops running counter-clockwise seen from outside give outward unit
// normals and a positive volume; the other way round, inward normals and a
// negative volume.
//
// Its stream form ends in the tag "POL1". The reader also accepts an older
// layout (36-byte facet records with stored planes, 32-bit loop lengths).
// Everything read is checked: counts against the bytes that remain, indices
// against the counts, every older loop for its closing repeat, vertex
// coordinates for being finite; a malformed block fails the stream and
// leaves the polyhedron empty.

#include "geometry/Plane.h"
#include "geometry/Vector3d.h"
#include "platform/Stream.h"

#include <cstdint>
#include <span>

namespace gem {

struct PolyhedronEdge {
  std::uint16_t v1 = 0;  // first vertex
  std::uint16_t v2 = 0;  // second vertex
  std::uint16_t f1 = 0;  // first facet
  std::uint16_t f2 = 0;  // second facet; equal to f1 while the edge has one facet
};

struct PolyhedronFacet {
  std::uint16_t* loop = nullptr;  // owned (array new); closed by repeating loop[0]
  Plane plane;
};

// Entries of a closed loop including the closing repeat: from the second
// entry on, counts until the first index occurs again; at least 2.
int FacetLoopLength(const std::uint16_t* loop);

// Twice the facet's vector area: the sum over a fan of triangles from the
// loop's first vertex.
Vector3d FacetAreaVector(const std::uint16_t* loop, const Vector3d* vertices);

// The plane of a facet: the unit normal of its fan-summed vector area
// (non-finite for a degenerate facet) through the mean of its vertices.
Plane ComputeFacetPlane(const std::uint16_t* loop, const Vector3d* vertices);

class POLYHEDRON {
public:
  static constexpr std::uint32_t kTag = FourCC("POL1");
  static constexpr std::uint16_t kTemplateEnd = 0xFFFF;

  Vector3d* vertices = nullptr;
  PolyhedronEdge* edges = nullptr;
  PolyhedronFacet* facets = nullptr;
  std::uint16_t vertexCount = 0;
  std::uint16_t edgeCount = 0;
  std::uint16_t facetCount = 0;

  POLYHEDRON() = default;
  // Arrays for these counts; vertices, edges, loops (SetFacetLoop) and
  // planes are for the caller to fill (loops start null, the rest zero).
  POLYHEDRON(int v, int e, int f);
  // F closed loops back to back; copies them and builds the edges. When the
  // build succeeds E becomes the number of edges found, otherwise it keeps
  // the given value. Vertices and planes are left for the caller.
  POLYHEDRON(const std::uint16_t* loops, int v, int e, int f);
  // Closed loops back to back, ended by kTemplateEnd where the next loop
  // would begin: V = 1 + the largest index, F = the number of loops and
  // E = V + F - 2 (Euler's relation of a closed polyhedron without holes).
  explicit POLYHEDRON(const std::uint16_t* templateLoops);
  POLYHEDRON(const POLYHEDRON& other);
  POLYHEDRON& operator=(const POLYHEDRON& other);
  virtual ~POLYHEDRON();

  // Reads either stored layout; false (and the stream failed) for a
  // malformed or truncated block.
  virtual bool Read(STREAM& s);
  // Kept in the historical order of the virtual operations; they do nothing.
  virtual void InertSet(int) {}
  virtual int GetSize() const;
  virtual int InertQuery() const { return 0; }
  virtual void Write(STREAM& s) const;

  void Clear();
  // Facet f's loop becomes a copy of the closed loop given (its first index
  // repeated at its end); the loop it had is freed.
  void SetFacetLoop(int f, std::span<const std::uint16_t> closedLoop);
  // Frees the facets and the edge table and makes room for `count` facets
  // (loops null, planes zero) and `edgeCapacity` edges (zero); the vertices
  // stay.
  void ReplaceFacets(int count, int edgeCapacity);
  // Fills the edge table from the loops; the number of edges, or -1 when an
  // edge meets a third facet or the table of E records is full.
  int BuildEdges();
  // The first of the first `count` edges joining a and b (either order), or -1.
  int FindEdge(int a, int b, int count) const;
  void ComputePlanes();
  // From the stored planes, which must be current. Facets without area add
  // nothing (their planes are non-finite).
  double Volume() const;
  void CopyTo(POLYHEDRON& target) const;

private:
  static constexpr int kMaxCount = 0xFFFF;  // the counts are 16-bit

  void Allocate(int v, int e, int f);
  void SwapArrays(POLYHEDRON& other) noexcept;
  void AllocateFacetsAndEdges(int f, int e);
  void FreeFacetsAndEdges();
  void CopyLoops(const std::uint16_t* loops);
  bool ReadBody(STREAM& s);
  bool ReadOlderFacets(STREAM& s);
  bool ReadCurrentFacets(STREAM& s);
  bool IndicesInRange() const;
  bool VerticesFinite() const;
};

}  // namespace gem
