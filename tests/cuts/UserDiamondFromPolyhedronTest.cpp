#include "cuts/UserDiamond.h"

#include "tests/support/MeshPolyhedron.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace gem {

namespace {

// Points with the loops of the fixture box (vertex k: x from bit 2, y from
// bit 1, z from bit 0).
POLYHEDRON OnBoxLoops(const std::vector<Vector3d>& points, std::size_t facets = 6) {
  ucw::Mesh m = ucw::BoxMesh(1, 1, 1);
  for (std::size_t i = 0; i < points.size(); ++i) m.vertices[i] = {points[i].x, points[i].y, points[i].z};
  m.loops.resize(facets);
  return MeshToPolyhedron(m);
}

// A square frustum: the face at z0 has half-width a (centred at y = ya), the
// face at z1 half-width b (centred at y = yb); same vertex numbering as a box
// whose bit 0 picks z1.
POLYHEDRON Frustum(double a, double ya, double z0, double b, double yb, double z1) {
  std::vector<Vector3d> pts;
  for (int k = 0; k < 8; ++k) {
    const bool top = k & 1;
    const double h = top ? b : a;
    const double yc = top ? yb : ya;
    pts.emplace_back(k & 4 ? h : -h, yc + (k & 2 ? h : -h), top ? z1 : z0);
  }
  return OnBoxLoops(pts);
}

TEST(UserDiamondFromPolyhedron, BoxBecomesZonedModelAtItsOwnSize) {
  const POLYHEDRON box = Frustum(1, 0, -0.5, 1, 0, 0.5);
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&box, true));
  const UserModel& m = cut.Model();
  EXPECT_TRUE(m.convexFit);
  EXPECT_EQ(m.loops.size(), 6u);
  EXPECT_EQ(m.crownFacets.size(), 1u);
  EXPECT_EQ(m.pavilionFacets.size(), 1u);
  EXPECT_EQ(m.girdleFacets.size(), 4u);
  // The mean width of a 2 x 2 square over half-degree steps; its continuous
  // limit is 8 / pi.
  EXPECT_NEAR(cut.Diameter(), 2.5464629, 1e-7);
  EXPECT_NEAR(cut.Diameter(), 8 / M_PI, 2e-5);
  EXPECT_EQ(m.scale, cut.Diameter());
  EXPECT_NEAR(m.crownHeight, 2e-10, 1e-20);  // both zones are flat
  EXPECT_NEAR(m.pavilionDepth, 2e-10, 1e-20);
  EXPECT_NEAR(m.girdleThickness, 1 / cut.Diameter(), 1e-12);
  EXPECT_TRUE(cut.Parameters() == (UserCutParameters{m.crownHeight, m.pavilionDepth, m.girdleThickness}));
  EXPECT_EQ(m.zoneCodes[m.crownFacets[0]], kZoneCrown);
  EXPECT_EQ(m.names, std::vector<std::string>(6));
  EXPECT_EQ(cut.Offsets().distance, std::vector<double>(6, 0.0));
  // Crown facing -z, girdle middle at z = 0, and the cut rebuilt.
  EXPECT_LT(cut.FacetPlanes()[m.crownFacets[0]].normal.z, -0.999);
  EXPECT_NEAR(m.crownBase + m.pavilionBase, 0.0, 1e-12);
  EXPECT_EQ(cut.facetCount, 6);
  EXPECT_NEAR(cut.Volume(), 4.0, 1e-9);
  EXPECT_NEAR(cut.Mass(), 4.0 / 200.0 * 3.522, 1e-12);
}

TEST(UserDiamondFromPolyhedron, TableIsTurnedTowardMinusZ) {
  // The big face is the table; the small one is shifted in y so that a turn
  // (y and z negated) shows.
  struct Case {
    const char* what;
    double bigZ;
    bool turned;
  } const cases[] = {{"table facing +z", 0.5, true}, {"table facing -z", -0.5, false}};
  for (const Case& c : cases) {
    const POLYHEDRON p =
        c.bigZ > 0 ? Frustum(0.5, 0.3, -0.5, 1.0, 0.0, 0.5) : Frustum(1.0, 0.0, -0.5, 0.5, 0.3, 0.5);
    USERDIAMOND cut;
    ASSERT_TRUE(cut.SetPolyhedron(&p, true)) << c.what;
    // Facet 0 of the rebuilt stone is the big face, facing -z.
    EXPECT_LT(cut.facets[0].plane.normal.z, -0.999) << c.what;
    double minZ = 1e9, yAtMaxZ = 0, maxZ = -1e9;
    for (const Vector3d& q : cut.Model().points) {
      minZ = std::min(minZ, q.z);
      if (q.z > maxZ) maxZ = q.z, yAtMaxZ = q.y;
    }
    // The small face ends toward +z; its y shift keeps or flips its sign.
    double ySmall = 0;
    int n = 0;
    for (const Vector3d& q : cut.Model().points)
      if (q.z > maxZ - 1e-9) ySmall += q.y, ++n;
    ySmall /= n;
    (void)yAtMaxZ;
    double yBig = 0;
    n = 0;
    for (const Vector3d& q : cut.Model().points)
      if (q.z < minZ + 1e-9) yBig += q.y, ++n;
    yBig /= n;
    EXPECT_EQ(ySmall - yBig < 0, c.turned) << c.what;
  }
}

TEST(UserDiamondFromPolyhedron, GirdleBandIsTenDegreesEitherSideOfVertical) {
  const POLYHEDRON box = Frustum(1, 0, -0.5, 1, 0, 0.5);
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&box, true));
  auto at = [](double degrees) {
    const double a = degrees * 3.14159265359 / 180;
    return Plane(Vector3d(std::sin(a), 0, std::cos(a)), 0);
  };
  const std::vector<Plane> planes = {at(79.9), at(80.1), at(99.9), at(100.1), at(0), at(180)};
  cut.ClassifyFacets(planes);
  EXPECT_EQ(cut.Model().girdleFacets, (std::vector<int>{1, 2}));
  EXPECT_EQ(cut.Model().crownFacets, (std::vector<int>{3, 5}));
  EXPECT_EQ(cut.Model().pavilionFacets, (std::vector<int>{0, 4}));
}

// A bare stored polyhedron as a document brings it: counts V, V + F - 2 and
// F, loops of k corners closed by a repeat, the edge table built and its
// count lowered to the edges found, the stone's placement applied to the
// points. It is taken as a mesh used as it is (not convex-fit).
POLYHEDRON AsStoredPolyhedron(const ucw::Mesh& mesh, const Placement& placement) {
  const int v = static_cast<int>(mesh.vertices.size());
  const int f = static_cast<int>(mesh.loops.size());
  POLYHEDRON p(v, v + f - 2, f);
  for (int i = 0; i < v; ++i) {
    const auto& q = mesh.vertices[i];
    p.vertices[i] = placement.Apply(Vector3d(q[0], q[1], q[2]));
  }
  for (int i = 0; i < f; ++i) p.SetFacetLoop(i, mesh.loops[i]);
  p.ComputePlanes();
  const int edges = p.BuildEdges();
  if (edges > 0) p.edgeCount = static_cast<std::uint16_t>(edges);
  return p;
}

TEST(UserDiamondFromPolyhedron, StoredPolyhedronOfADocumentBecomesAMeshModel) {
  const Placement up = USERDIAMOND().GetPlacement();
  const POLYHEDRON l = AsStoredPolyhedron(ucw::LPrismMesh(), up);
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&l, false));
  EXPECT_FALSE(cut.Model().convexFit);
  EXPECT_EQ(cut.facetCount, 8);
  EXPECT_EQ(cut.edgeCount, 18);
  // The rotation keeps the orientation: the prism's volume (3) at the scale
  // of the mean width.
  const double s = cut.Diameter() / cut.Model().scale;
  EXPECT_NEAR(s, 1.0, 1e-15);
  EXPECT_NEAR(cut.Volume(), 3.0, 1e-9);
  EXPECT_LT(cut.facets[0].plane.normal.z, -0.999);

  // A facet of one corner (a loop that closes on itself) cannot be a model.
  ucw::Mesh withPoint = ucw::LPrismMesh();
  withPoint.loops.push_back({3, 3});
  const POLYHEDRON bad = AsStoredPolyhedron(withPoint, up);
  USERDIAMOND other;
  EXPECT_FALSE(other.SetPolyhedron(&bad, false));
  EXPECT_EQ(other.Model().points.size(), 0u);
}

TEST(UserDiamondFromPolyhedron, RefusedPolyhedraLeaveTheCutUnchanged) {
  const POLYHEDRON box = Frustum(1, 0, -0.5, 1, 0, 0.5);
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&box, true));
  const UserModel before = cut.Model();
  const double volume = cut.Volume();

  const POLYHEDRON empty;
  // Five faces of the box: open.
  const POLYHEDRON open = OnBoxLoops(std::vector<Vector3d>(box.vertices, box.vertices + 8), 5);
  // A facet with all its corners on one line.
  std::vector<Vector3d> flat(box.vertices, box.vertices + 8);
  flat[1] = flat[0];  // facet 0 (corners 0, 1, 3, 2) collapses to a line
  flat[3] = flat[2];
  const POLYHEDRON degenerate = OnBoxLoops(flat);
  std::vector<Vector3d> far(box.vertices, box.vertices + 8);
  far[5].z = std::numeric_limits<double>::infinity();
  const POLYHEDRON infinite = OnBoxLoops(far);
  struct Case {
    const char* what;
    const POLYHEDRON* p;
    bool convex;
  } const cases[] = {
      {"null", nullptr, true},
      {"empty", &empty, false},
      {"open mesh used as it is", &open, false},
      {"degenerate facet used as it is", &degenerate, false},
      {"point at infinity, convex", &infinite, true},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(cut.SetPolyhedron(c.p, c.convex)) << c.what;
    EXPECT_TRUE(cut.Model() == before) << c.what;
    EXPECT_EQ(cut.Volume(), volume) << c.what;
  }
}

}  // namespace

}  // namespace gem
