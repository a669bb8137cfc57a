#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "geometry/Body.h"
#include "geometry/Polyhedron.h"

namespace gem {

namespace {

std::unique_ptr<POLYHEDRON> ToPolyhedron(Body& body) {
  return std::unique_ptr<POLYHEDRON>(BodyToPolyhedron(body));
}

std::vector<int> Loop(const POLYHEDRON& p, int f) {
  std::vector<int> loop;
  const int n = FacetLoopLength(p.facets[f].loop);
  loop.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) loop.push_back(p.facets[f].loop[i]);
  return loop;
}

// Every facet's edges are those of the edge table, each edge between two
// different facets, the loops winding with the outward planes.
void ExpectClosedAndOutward(Body& body) {
  auto poly = ToPolyhedron(body);
  ASSERT_TRUE(poly);
  EXPECT_EQ(poly->vertexCount - poly->edgeCount + poly->facetCount, 2);
  for (int i = 0; i < poly->edgeCount; ++i) EXPECT_NE(poly->edges[i].f1, poly->edges[i].f2);
  for (int f = 0; f < poly->facetCount; ++f) {
    EXPECT_GE(FacetLoopLength(poly->facets[f].loop), 4) << "facet " << f;
    const Plane fromLoop = ComputeFacetPlane(poly->facets[f].loop, poly->vertices);
    const Vector3d stored = poly->facets[f].plane.normal / Length(poly->facets[f].plane.normal);
    EXPECT_NEAR(Dot(fromLoop.normal, stored), 1.0, 1e-9) << "facet " << f;
  }
  Vector3d centroid;
  const double volume = body.VolumeAndCentroid(&centroid);
  poly->ComputePlanes();
  EXPECT_NEAR(poly->Volume(), volume, 1e-9 * std::fabs(volume));
}

void Cut(Body& body, double a, double b, double c, double d, std::uint32_t tag = 0) {
  const double plane[4] = {a, b, c, d};
  body.CutByPlane(plane, tag);
}

TEST(Body, CubeHasTheDocumentedLoopsVolumeAndCentroid) {
  Body body;
  body.MakeCube(1000);
  Vector3d centroid(1, 1, 1);
  EXPECT_DOUBLE_EQ(body.VolumeAndCentroid(&centroid), 8e9);
  EXPECT_NEAR(Length(centroid), 0.0, 1e-9);
  auto poly = ToPolyhedron(body);
  ASSERT_TRUE(poly);
  EXPECT_EQ(poly->vertexCount, 8);
  EXPECT_EQ(poly->edgeCount, 12);
  EXPECT_EQ(poly->facetCount, 6);
  const std::vector<std::vector<int>> loops = {{0, 1, 3, 2, 0}, {1, 0, 4, 5, 1}, {4, 0, 2, 6, 4},
                                               {6, 7, 5, 4, 6}, {2, 3, 7, 6, 2}, {3, 1, 5, 7, 3}};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(Loop(*poly, f), loops[f]) << "facet " << f;
  EXPECT_EQ(poly->vertices[5], Vector3d(1000, -1000, 1000));
  ExpectClosedAndOutward(body);
}

TEST(Body, HalfCubeCutKeepsTheNegativeSideWithTheCapLast) {
  Body body;
  const double s = 3;
  body.MakeCube(s);
  Cut(body, 1, 0, 0, 0, 77);
  EXPECT_EQ(body.verts.Count(), 8u);
  EXPECT_EQ(body.bones.Count(), 12u);
  EXPECT_EQ(body.sides.Count(), 6u);
  EXPECT_EQ(body.sides.Last()->Info(), 77);
  EXPECT_EQ(body.sides.Last()->Count(), 4u);
  for (Vert* v = body.verts.First(); v; v = List<Vert>::NextOf(v)) EXPECT_LE(v->position.x, 0.0);
  Vector3d centroid;
  EXPECT_DOUBLE_EQ(body.VolumeAndCentroid(&centroid), 4 * s * s * s);
  EXPECT_NEAR(centroid.x, -s / 2, 1e-12);
  ExpectClosedAndOutward(body);
}

TEST(Body, PlaneThroughAFaceRebuildsItAsACap) {
  Body body;
  body.MakeCube(1);
  Cut(body, 2, 0, 0, -2, 5);  // x = 1, the face S3
  EXPECT_EQ(body.verts.Count(), 8u);
  EXPECT_EQ(body.bones.Count(), 12u);
  EXPECT_EQ(body.sides.Count(), 6u);
  Side* cap = body.sides.Last();
  EXPECT_EQ(cap->Info(), 5);
  EXPECT_EQ(cap->plane.normal, Vector3d(2, 0, 0));
  EXPECT_EQ(cap->plane.offset, -2);
  EXPECT_DOUBLE_EQ(body.VolumeAndCentroid(nullptr), 8.0);
  ExpectClosedAndOutward(body);
}

TEST(Body, PlanesTouchingAVertexOrAnEdgeOrMissingLeaveTheBodyUnchanged) {
  struct TouchCase {
    const char* name;
    double plane[4];
  };
  const TouchCase cases[] = {
      {"one vertex", {1, 1, 1, -3}},
      {"one edge", {1, 1, 0, -2}},
      {"misses", {0, 0, 1, -5}},
      {"zero normal", {0, 0, 0, 1}},
      {"not a number", {std::numeric_limits<double>::quiet_NaN(), 0, 1, 0}},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Body body;
    body.MakeCube(1);
    body.CutByPlane(c.plane, 9);
    EXPECT_EQ(body.verts.Count(), 8u);
    EXPECT_EQ(body.bones.Count(), 12u);
    EXPECT_EQ(body.sides.Count(), 6u);
    for (Side* f = body.sides.First(); f; f = List<Side>::NextOf(f)) EXPECT_EQ(f->Count(), 4u);
    EXPECT_DOUBLE_EQ(body.VolumeAndCentroid(nullptr), 8.0);
  }
}

TEST(Body, PlaneRemovingEverythingEmptiesTheBody) {
  Body body;
  body.MakeCube(1);
  Cut(body, 0, 0, 1, 2);  // keeps z <= -2
  EXPECT_TRUE(body.verts.IsEmpty());
  EXPECT_TRUE(body.bones.IsEmpty());
  EXPECT_TRUE(body.sides.IsEmpty());
  Cut(body, 1, 0, 0, 0);
  EXPECT_EQ(body.VolumeAndCentroid(nullptr), 0.0);
}

bool HasVertex(const Body& body, const Vector3d& p) {
  for (Vert* v = body.verts.First(); v; v = List<Vert>::NextOf(v))
    if (Length(v->position - p) < 1e-9) return true;
  return false;
}

TEST(Body, CubeCutByTheFacetPlanesOfAnOctahedronIsThatOctahedron) {
  Body body;
  body.MakeCube(1000);
  std::uint32_t tag = 0;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) Cut(body, sx, sy, sz, -1, tag++);
  EXPECT_EQ(body.verts.Count(), 6u);
  EXPECT_EQ(body.bones.Count(), 12u);
  EXPECT_EQ(body.sides.Count(), 8u);
  for (const Vector3d& p : {Vector3d(1, 0, 0), Vector3d(-1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, -1, 0),
                            Vector3d(0, 0, 1), Vector3d(0, 0, -1)})
    EXPECT_TRUE(HasVertex(body, p)) << p.x << " " << p.y << " " << p.z;
  Vector3d centroid;
  EXPECT_NEAR(body.VolumeAndCentroid(&centroid), 4.0 / 3.0, 1e-9);  // (sqrt 2)^3 sqrt 2 / 3
  EXPECT_NEAR(Length(centroid), 0.0, 1e-9);
  ExpectClosedAndOutward(body);
}

TEST(Body, CubeCutByTheFacetPlanesOfAFrustumIsThatFrustum) {
  // Square frustum: base half-side 2 at z = 0, top half-side 1 at z = 1.
  Body body;
  body.MakeCube(1000);
  Cut(body, 0, 0, -1, 0);
  Cut(body, 0, 0, 1, -1);
  Cut(body, 1, 0, 1, -2);
  Cut(body, -1, 0, 1, -2);
  Cut(body, 0, 1, 1, -2);
  Cut(body, 0, -1, 1, -2);
  EXPECT_EQ(body.verts.Count(), 8u);
  EXPECT_EQ(body.sides.Count(), 6u);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      EXPECT_TRUE(HasVertex(body, Vector3d(2 * sx, 2 * sy, 0)));
      EXPECT_TRUE(HasVertex(body, Vector3d(sx, sy, 1)));
    }
  // V = h/3 (A1 + A2 + sqrt(A1 A2)); centroid height h (A1 + 2 sqrt(A1 A2) + 3 A2) / (4 (A1 + sqrt(A1 A2) + A2)).
  Vector3d centroid;
  EXPECT_NEAR(body.VolumeAndCentroid(&centroid), 28.0 / 3.0, 1e-9);
  EXPECT_NEAR(centroid.x, 0.0, 1e-9);
  EXPECT_NEAR(centroid.y, 0.0, 1e-9);
  EXPECT_NEAR(centroid.z, 11.0 / 28.0, 1e-9);
  ExpectClosedAndOutward(body);
}

TEST(Body, ManyObliqueCutsKeepAClosedConvexSolid) {
  // A sphere of radius 1 approximated by tangent planes; its volume lies
  // between that of the sphere and of the cube around it.
  Body body;
  body.MakeCube(1000);
  const int n = 200;
  for (int i = 0; i < n; ++i) {
    const double z = 1 - 2 * (i + 0.5) / n, r = std::sqrt(1 - z * z), phi = i * 2.399963229728653;
    Cut(body, r * std::cos(phi), r * std::sin(phi), z, -1, i);
  }
  const double volume = body.VolumeAndCentroid(nullptr);
  EXPECT_GT(volume, 4.0 / 3.0 * M_PI);
  EXPECT_LT(volume, 4.0 / 3.0 * M_PI * 1.05);
  ExpectClosedAndOutward(body);
}

TEST(Body, PrismOfManySidesHasTheAreaOfItsPolygon) {
  // Every side plane crosses the table and the base (faces of hundreds of
  // edges), and the last cuts make caps of that many edges: a regular
  // n-gon of circumradius 1 / cos(pi / n) has area n tan(pi / n).
  for (int n : {3, 7, 64, 500}) {
    for (bool capsLast : {false, true}) {
      Body body;
      body.MakeCube(1000);
      if (!capsLast) {
        Cut(body, 0, 0, 1, -1);
        Cut(body, 0, 0, -1, -1);
      }
      for (int i = 0; i < n; ++i) Cut(body, std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0, -1, i);
      if (capsLast) {
        Cut(body, 0, 0, 1, -1);
        Cut(body, 0, 0, -1, -1);
      }
      EXPECT_EQ(body.sides.Count(), std::uint32_t(n + 2)) << n;
      EXPECT_EQ(body.verts.Count(), std::uint32_t(2 * n)) << n;
      EXPECT_NEAR(body.VolumeAndCentroid(nullptr), 2 * n * std::tan(M_PI / n), 1e-9 * n) << n;
      ExpectClosedAndOutward(body);
    }
  }
}

TEST(Body, AVertexLeftWithoutEdgesByACutNearTheCornerItSitsAtGoesToo) {
  // The first plane passes 1.25e-9 from the corner (1000, -1000, -1000), just
  // outside the on-plane band: the corner stays and two crossing points are
  // made within 1e-9 of it. The next two planes pass through that corner
  // cluster; one of its vertices, a hair on the cut-off side but counted as
  // on the plane, keeps no edge and must not stay behind as a loose vertex.
  const double planes[3][4] = {
      {0x1.6966e139594e1p-1, -0x1.9e424e584800dp-3, 0x1.5b92b3a21e967p-1, -0x1.279c459ee31b5p+10},
      {-0x1.0569b1b0aff89p-1, 0x1.66a3e02f59d5fp-1, -0x1.fea0172ebaa19p-2, 0x1.64311522f5c3fp+9},
      {-0x1.79001af60c7bfp-1, 0x1.48ac0e41abfdcp-1, -0x1.b5fbc52a04051p-3, 0x1.231a144ed3821p+10}};
  Body body;
  body.MakeCube(1000);
  for (const auto& plane : planes) {
    body.CutByPlane(plane, 0);
    std::set<const Vert*> onAnEdge;
    for (const Bone* b = body.bones.First(); b; b = List<Bone>::NextOf(b)) onAnEdge.insert({b->v1, b->v2});
    EXPECT_EQ(onAnEdge.size(), body.verts.Count());
  }
  ExpectClosedAndOutward(body);
}

TEST(Body, MoreVerticesThanSixteenBitsHoldAreRefused) {
  Body body;
  body.MakeCube(1);
  for (int i = 0; i < 65536; ++i) body.verts.AddLast(new Vert(Vector3d(0, 0, 0)));
  EXPECT_EQ(BodyToPolyhedron(body), nullptr);
}

TEST(Body, AFaceOfFewerThanThreeEdgesIsRefused) {
  Body body;
  body.MakeCube(1);
  body.sides.AddLast(new Side(Plane({0, 0, 1}, 0)));
  EXPECT_EQ(BodyToPolyhedron(body), nullptr);
}

}  // namespace

}  // namespace gem
