#include "geometry/Polyhedron.h"
#include "platform/MemoryStream.h"
#include "tests/geometry/Solids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gem {

namespace {

using Bytes = std::vector<std::uint8_t>;

void ExpectEqualModels(const POLYHEDRON& a, const POLYHEDRON& b) {
  ASSERT_EQ(a.vertexCount, b.vertexCount);
  ASSERT_EQ(a.edgeCount, b.edgeCount);
  ASSERT_EQ(a.facetCount, b.facetCount);
  for (int i = 0; i < a.vertexCount; ++i) EXPECT_EQ(a.vertices[i], b.vertices[i]);
  for (int i = 0; i < a.edgeCount; ++i) {
    EXPECT_EQ(a.edges[i].v1, b.edges[i].v1);
    EXPECT_EQ(a.edges[i].v2, b.edges[i].v2);
    EXPECT_EQ(a.edges[i].f1, b.edges[i].f1);
    EXPECT_EQ(a.edges[i].f2, b.edges[i].f2);
  }
  for (int f = 0; f < a.facetCount; ++f) {
    const int n = FacetLoopLength(a.facets[f].loop);
    ASSERT_EQ(n, FacetLoopLength(b.facets[f].loop));
    for (int i = 0; i < n; ++i) EXPECT_EQ(a.facets[f].loop[i], b.facets[f].loop[i]);
    EXPECT_EQ(a.facets[f].plane.normal, b.facets[f].plane.normal);
    EXPECT_EQ(a.facets[f].plane.offset, b.facets[f].plane.offset);
  }
}

// True when the loop steps from a straight to b.
bool LoopSteps(const std::uint16_t* loop, int a, int b) {
  const int n = FacetLoopLength(loop);
  for (int i = 0; i + 1 < n; ++i)
    if (loop[i] == a && loop[i + 1] == b) return true;
  return false;
}

// A closed solid whose loops all run the same way round: V - E + F = 2, and
// each edge is walked once in each direction, by exactly its two facets.
void ExpectEuler(const POLYHEDRON& p) {
  EXPECT_EQ(p.vertexCount - p.edgeCount + p.facetCount, 2);
  for (int i = 0; i < p.edgeCount; ++i) {
    const PolyhedronEdge& e = p.edges[i];
    EXPECT_NE(e.f1, e.f2) << "edge " << i;
    EXPECT_TRUE(LoopSteps(p.facets[e.f1].loop, e.v1, e.v2)) << "edge " << i;
    EXPECT_TRUE(LoopSteps(p.facets[e.f2].loop, e.v2, e.v1)) << "edge " << i;
  }
}

TEST(Polyhedron, TetrahedronTemplate) {
  const POLYHEDRON t = MakeTetrahedron();
  EXPECT_EQ(t.vertexCount, 4);
  EXPECT_EQ(t.facetCount, 4);
  EXPECT_EQ(t.edgeCount, 6);
  ExpectEuler(t);
  // Closed form of the regular tetrahedron: a^3 / (6 sqrt 2) with a = 2 sqrt 2.
  const double a = 2 * std::sqrt(2.0);
  EXPECT_NEAR(t.Volume(), a * a * a / (6 * std::sqrt(2.0)), 1e-14);
}

TEST(Polyhedron, CubeVolumeAndOutwardNormals) {
  const POLYHEDRON cube = MakeCube(1.0);
  EXPECT_EQ(cube.edgeCount, 12);
  ExpectEuler(cube);
  EXPECT_NEAR(cube.Volume(), 8.0, 1e-14);
  EXPECT_NEAR(MakeCube(0.5).Volume(), 1.0, 1e-15);
  for (int f = 0; f < cube.facetCount; ++f) {
    const Plane& p = cube.facets[f].plane;
    EXPECT_NEAR(p.normal.Length(), 1.0, 1e-15);
    EXPECT_NEAR(p.offset, -1.0, 1e-15);  // every face lies at distance 1 outward
  }
}

TEST(Polyhedron, ReversedLoopsGiveANegativeVolume) {
  POLYHEDRON cube = MakeCube(1.0);
  for (int f = 0; f < cube.facetCount; ++f) {
    std::uint16_t* loop = cube.facets[f].loop;
    std::swap(loop[1], loop[3]);  // a, b, c, d, a -> a, d, c, b, a
  }
  cube.ComputePlanes();
  EXPECT_NEAR(cube.Volume(), -8.0, 1e-14);
}

TEST(Polyhedron, FacetsWithoutAreaAddNothingToTheVolume) {
  // The cube [-1, 1]^3 with a girdle of thickness 0: the side faces end at a
  // ring of vertices that coincide with the top face's corners, and four
  // flat quads join the two. Those quads have no plane (non-finite) but the
  // solid is still the cube of volume 8.
  static const std::uint16_t loops[] = {
      0, 3, 2,  1,  0,                                                       // bottom
      0, 1, 5,  4,  0, 1,     2, 6,  5, 1, 2, 3, 7,  6,  2, 3, 0, 4, 7,  3,  // sides
      4, 5, 9,  8,  4, 5,     6, 10, 9, 5, 6, 7, 11, 10, 6, 7, 4, 8, 11, 7,  // girdle
      8, 9, 10, 11, 8, 0xFFFF};                                              // top
  POLYHEDRON p(loops);
  const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 12; ++i) p.vertices[i] = {corner[i % 4][0], corner[i % 4][1], i < 4 ? -1.0 : 1.0};
  p.ComputePlanes();
  ASSERT_EQ(p.edgeCount, 20);
  ExpectEuler(p);
  EXPECT_FALSE(std::isfinite(p.facets[5].plane.normal.x));
  EXPECT_NEAR(p.Volume(), 8.0, 1e-14);
}

TEST(Polyhedron, LoopLengthCountsTheClosingRepeat) {
  const std::uint16_t single[] = {5, 5};
  const std::uint16_t triangle[] = {3, 1, 2, 3};
  EXPECT_EQ(FacetLoopLength(single), 2);
  EXPECT_EQ(FacetLoopLength(triangle), 4);
}

TEST(Polyhedron, BuildEdgesRejectsAThirdFacetAndAFullTable) {
  // Three triangles on the edge 0-1.
  const std::uint16_t fan[] = {0, 1, 2, 0, 1, 0, 3, 1, 0, 1, 4, 0};
  POLYHEDRON threeFacets(fan, 5, 9, 3);
  EXPECT_EQ(threeFacets.BuildEdges(), -1);
  EXPECT_EQ(threeFacets.edgeCount, 9);  // the given count is kept

  const std::uint16_t tetra[] = {0, 1, 2, 0, 0, 3, 1, 0, 1, 3, 2, 1, 2, 3, 0, 2};
  POLYHEDRON tooSmall(tetra, 4, 5, 4);
  EXPECT_EQ(tooSmall.BuildEdges(), -1);
  POLYHEDRON roomy(tetra, 4, 10, 4);
  EXPECT_EQ(roomy.edgeCount, 6);  // the number found
  EXPECT_EQ(roomy.FindEdge(3, 0, 6), roomy.FindEdge(0, 3, 6));
  EXPECT_EQ(roomy.FindEdge(0, 0, 6), -1);
}

TEST(Polyhedron, TemplateOfAnOpenSurfaceKeepsTheEulerCount) {
  // One triangle is no closed solid: Euler's count gives E = 3 + 1 - 2 = 2,
  // the third edge does not fit, and the two edges found stay in the table.
  const std::uint16_t triangle[] = {0, 1, 2, 0, 0xFFFF};
  const POLYHEDRON p(triangle);
  EXPECT_EQ(p.vertexCount, 3);
  EXPECT_EQ(p.facetCount, 1);
  ASSERT_EQ(p.edgeCount, 2);
  EXPECT_EQ(p.edges[0].v1, 0);
  EXPECT_EQ(p.edges[0].v2, 1);
  EXPECT_EQ(p.edges[1].v1, 1);
  EXPECT_EQ(p.edges[1].v2, 2);
  const std::uint16_t none[] = {0xFFFF};
  const POLYHEDRON empty(none);
  EXPECT_EQ(empty.vertexCount + empty.edgeCount + empty.facetCount, 0);
  EXPECT_EQ(empty.facets, nullptr);
}

TEST(Polyhedron, CountsAreSixteenBit) {
  POLYHEDRON p(-3, 70000, 2);
  EXPECT_EQ(p.vertexCount, 0);
  EXPECT_EQ(p.vertices, nullptr);
  EXPECT_EQ(p.edgeCount, 0xFFFF);
  EXPECT_EQ(p.edges[0xFFFE].v1, 0);  // every counted record exists and is zero
  EXPECT_EQ(p.facets[1].loop, nullptr);
}

TEST(Polyhedron, PlaneOfAFacet) {
  const Vector3d v[] = {{0, 0, 2}, {3, 0, 2}, {3, 3, 2}, {0, 3, 2}};
  const std::uint16_t loop[] = {0, 1, 2, 3, 0};
  const Plane p = ComputeFacetPlane(loop, v);
  EXPECT_EQ(p.normal, Vector3d(0, 0, 1));
  EXPECT_EQ(p.offset, -2.0);
  const std::uint16_t degenerate[] = {1, 1};
  EXPECT_FALSE(std::isfinite(ComputeFacetPlane(degenerate, v).normal.x));
}

TEST(Polyhedron, CopyIsDeep) {
  const POLYHEDRON cube = MakeCube(1.0);
  POLYHEDRON copy;
  cube.CopyTo(copy);
  ExpectEqualModels(cube, copy);
  EXPECT_NE(copy.facets[0].loop, cube.facets[0].loop);
  copy.vertices[0].x = 9;
  EXPECT_EQ(cube.vertices[0].x, -1);
  cube.CopyTo(copy);
  ExpectEqualModels(cube, copy);
  copy.CopyTo(copy);  // onto itself: unchanged
  ExpectEqualModels(cube, copy);
  POLYHEDRON assigned = copy;
  ExpectEqualModels(cube, assigned);
  copy.Clear();
  EXPECT_EQ(copy.vertexCount + copy.edgeCount + copy.facetCount, 0);
  EXPECT_EQ(copy.Volume(), 0.0);
}

TEST(PolyhedronStream, EmptyIsCountsAndTag) {
  POLYHEDRON empty;
  EXPECT_EQ(empty.GetSize(), 10);
  MemoryStream s;
  empty.Write(s);
  EXPECT_EQ(s.Bytes(), (Bytes{0, 0, 0, 0, 0, 0, 'P', 'O', 'L', '1'}));
  POLYHEDRON back = MakeCube(1);
  EXPECT_TRUE(back.Read(s));
  EXPECT_EQ(back.vertexCount, 0);
  EXPECT_EQ(back.facetCount, 0);
}

TEST(PolyhedronStream, CurrentLayoutByteByByte) {
  const std::uint16_t loop[] = {0, 1, 2, 0};
  POLYHEDRON triangle(loop, 3, 3, 1);
  triangle.vertices[0] = {0, 0, 0};
  triangle.vertices[1] = {2, 0, 0};
  triangle.vertices[2] = {0, 0, -1};
  MemoryStream s;
  triangle.Write(s);
  const Bytes b = s.Bytes();
  ASSERT_EQ(b.size(), 6u + 72 + 24 + 4 + 8 + 4);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{3, 0, 3, 0, 1, 0}));
  // 2.0 and -1.0 as little-endian doubles: x of vertex 1, z of vertex 2.
  EXPECT_EQ(Bytes(b.begin() + 30, b.begin() + 38), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(Bytes(b.begin() + 70, b.begin() + 78), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0xBF}));
  // Edges as found: 0-1, 1-2, 2-0, each of facet 0 alone.
  EXPECT_EQ(Bytes(b.begin() + 78, b.begin() + 102),
            (Bytes{0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
  // The marker 0, then n = 4 and three indices (no closing repeat), the tag.
  EXPECT_EQ(Bytes(b.begin() + 102, b.end()), (Bytes{0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 2, 0, 'P', 'O', 'L', '1'}));
  EXPECT_EQ(triangle.GetSize(), static_cast<int>(b.size()));
  EXPECT_EQ(MakeCube(1).GetSize(), 6 + 24 * 8 + 8 * 12 + 4 + 6 * 2 * 5 + 4);
}

TEST(PolyhedronStream, WrittenThenReadBackEqual) {
  for (const POLYHEDRON& model : {MakeCube(1.5), MakeTetrahedron()}) {
    MemoryStream s;
    model.Write(s);
    EXPECT_EQ(static_cast<int>(s.Bytes().size()), model.GetSize());
    POLYHEDRON back;
    ASSERT_TRUE(back.Read(s));
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.Remaining(), 0);
    ExpectEqualModels(model, back);
    EXPECT_EQ(back.Volume(), model.Volume());
  }
  EXPECT_EQ(MakeTetrahedron().GetSize(), 190);
}

TEST(PolyhedronStream, PlanesAreRecomputedOnRead) {
  POLYHEDRON cube = MakeCube(1.0);
  cube.facets[0].plane = Plane(Vector3d(1, 2, 3), 4);  // stale, not stored
  MemoryStream s;
  cube.Write(s);
  POLYHEDRON back;
  ASSERT_TRUE(back.Read(s));
  EXPECT_EQ(back.facets[0].plane.normal, Vector3d(0, 0, -1));
}

// Writes the older layout: 36-byte facet records with their planes, then
// 32-bit loop lengths and the loops with their closing repeat; no tag.
void WriteOlder(STREAM& s, const POLYHEDRON& p, std::uint32_t firstWord) {
  WriteU16(&s, p.vertexCount);
  WriteU16(&s, p.edgeCount);
  WriteU16(&s, p.facetCount);
  for (int i = 0; i < p.vertexCount; ++i)
    for (double c : {p.vertices[i].x, p.vertices[i].y, p.vertices[i].z}) WriteF64(&s, c);
  for (int i = 0; i < p.edgeCount; ++i)
    for (int c : {p.edges[i].v1, p.edges[i].v2, p.edges[i].f1, p.edges[i].f2})
      WriteU16(&s, static_cast<std::uint16_t>(c));
  for (int f = 0; f < p.facetCount; ++f) {
    WriteU32(&s, f == 0 ? firstWord : 0);
    const Plane& pl = p.facets[f].plane;
    for (double c : {pl.normal.x, pl.normal.y, pl.normal.z, pl.offset}) WriteF64(&s, c);
  }
  for (int f = 0; f < p.facetCount; ++f) {
    const int n = FacetLoopLength(p.facets[f].loop);
    WriteU32(&s, static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) WriteU16(&s, p.facets[f].loop[i]);
  }
}

TEST(PolyhedronStream, OlderLayoutKeepsItsStoredPlanes) {
  POLYHEDRON tetra = MakeTetrahedron();
  tetra.facets[2].plane = Plane(Vector3d(0, 1, 0), 7);  // a stored plane, kept as it is
  MemoryStream s;
  WriteOlder(s, tetra, 0x00A1B2C3);
  WriteU32(&s, 0xDEADBEEF);  // whatever follows belongs to the caller
  POLYHEDRON back;
  ASSERT_TRUE(back.Read(s));
  ExpectEqualModels(tetra, back);
  EXPECT_EQ(s.Remaining(), 4);
  EXPECT_EQ(ReadU32(&s), 0xDEADBEEFu);
}

// Malformed blocks: each must fail the stream and leave the model empty.
struct Malformed {
  const char* what;
  Bytes bytes;
};

Bytes CurrentBytes(const POLYHEDRON& p) {
  MemoryStream s;
  p.Write(s);
  return s.Bytes();
}

Bytes OlderBytes(const POLYHEDRON& p) {
  MemoryStream s;
  WriteOlder(s, p, 1);
  return s.Bytes();
}

Bytes Patched(Bytes b, std::size_t at, std::vector<std::uint8_t> with) {
  for (std::size_t i = 0; i < with.size(); ++i) b[at + i] = with[i];
  return b;
}

std::vector<Malformed> MalformedBlocks() {
  const POLYHEDRON tetra = MakeTetrahedron();
  const Bytes current = CurrentBytes(tetra);
  const Bytes older = OlderBytes(tetra);
  const std::size_t edgesAt = 6 + 24 * 4, facetsAt = edgesAt + 8 * 6 + 4;
  const std::size_t olderLoopsAt = edgesAt + 8 * 6 + 36 * 4;
  std::vector<Malformed> cases = {
      {"nothing at all", {}},
      {"counts only", {4, 0, 6, 0, 4, 0}},
      {"65535 vertices in a few bytes", Patched(current, 0, {0xFF, 0xFF})},
      {"edge vertex out of range", Patched(current, edgesAt, {4, 0})},
      {"edge facet out of range", Patched(current, edgesAt + 4, {9, 0})},
      {"loop length 0", Patched(current, facetsAt, {0, 0})},
      {"loop length 1", Patched(current, facetsAt, {1, 0})},
      {"loop length beyond the block", Patched(current, facetsAt, {0xFF, 0xFF})},
      {"loop index out of range", Patched(current, facetsAt + 4, {4, 0})},
      {"older loop length 0xFFFFFFFF", Patched(older, olderLoopsAt, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"older loop length 1", Patched(older, olderLoopsAt, {1, 0, 0, 0})},
      {"older loop without its closing repeat", Patched(older, olderLoopsAt + 4 + 6, {3, 0})},
      {"older loop index out of range", Patched(older, olderLoopsAt + 4, {7, 0})},
      {"older facet records cut short", Bytes(older.begin(), older.begin() + olderLoopsAt - 10)},
      {"vertex coordinate NaN", Patched(current, 6 + 8, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F})},
      {"vertex coordinate infinite", Patched(current, 6 + 24 * 3 + 16, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF})},
      {"older vertex coordinate NaN", Patched(older, 6, {1, 0, 0, 0, 0, 0, 0xF8, 0xFF})},
  };
  // Every truncation of a sound block.
  for (std::size_t n = 0; n < current.size(); ++n)
    cases.push_back({"truncated current block", Bytes(current.begin(), current.begin() + n)});
  for (std::size_t n = 0; n < older.size(); ++n)
    cases.push_back({"truncated older block", Bytes(older.begin(), older.begin() + n)});
  return cases;
}

TEST(PolyhedronStream, MalformedBlocksFailCleanly) {
  for (const Malformed& c : MalformedBlocks()) {
    MemoryStream s(c.bytes);
    POLYHEDRON p = MakeCube(1.0);
    EXPECT_FALSE(p.Read(s)) << c.what << " (" << c.bytes.size() << " bytes)";
    EXPECT_TRUE(s.Failed()) << c.what;
    EXPECT_EQ(p.vertexCount + p.edgeCount + p.facetCount, 0) << c.what;
    EXPECT_EQ(p.vertices, nullptr) << c.what;
    EXPECT_EQ(p.facets, nullptr) << c.what;
  }
}

TEST(PolyhedronStream, ReadOnAFailedStreamFails) {
  MemoryStream s(CurrentBytes(MakeTetrahedron()));
  s.SetFailed();
  POLYHEDRON p;
  EXPECT_FALSE(p.Read(s));
}

}  // namespace

}  // namespace gem
