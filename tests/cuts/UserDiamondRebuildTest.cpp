#include "cuts/UserDiamond.h"

#include "geometry/PolyhedronMeasures.h"
#include "tests/support/MeshPolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace gem {

namespace {

// A square stone: table (half-width 0.5, z = -0.5), crown down to the girdle
// (half-width 1, z from -0.1 to 0.1), pavilion down to the culet (half-width
// 0.1, z = 0.9). Points: ring r (0 table, 1 girdle top, 2 girdle bottom,
// 3 culet) corner c at 4 r + c, corners counter-clockwise seen from +z.
POLYHEDRON SquareStone() { return MeshToPolyhedron(ucw::SquareStoneMesh()); }

POLYHEDRON LPrism() { return MeshToPolyhedron(ucw::LPrismMesh()); }

void ZRange(const POLYHEDRON& p, double* lo, double* hi) {
  *lo = 1e300;
  *hi = -1e300;
  for (int i = 0; i < p.vertexCount; ++i) {
    *lo = std::min(*lo, p.vertices[i].z);
    *hi = std::max(*hi, p.vertices[i].z);
  }
}

TEST(UserDiamondRebuild, MeshModelIsScaledToTheDiameter) {
  const POLYHEDRON l = LPrism();
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&l, false));
  const double scale = cut.Model().scale;
  double d = 2 * scale;
  cut.SetParameter(1, &d);
  cut.Recalculate();
  EXPECT_EQ(cut.vertexCount, 12);
  EXPECT_EQ(cut.facetCount, 8);
  EXPECT_EQ(cut.edgeCount, 12 + 8 - 2);
  for (int e = 0; e < cut.edgeCount; ++e) EXPECT_NE(cut.edges[e].f1, cut.edges[e].f2);
  EXPECT_NEAR(cut.Volume(), 3.0 * 8, 1e-9 * 24);
  EXPECT_LT(cut.facets[0].plane.normal.z, -0.999);  // table first
  for (int i = 0; i < 12; ++i) {
    const Vector3d m = cut.Model().points[i] * 2.0;
    EXPECT_NEAR(cut.vertices[i].x, m.x, 1e-12);
    EXPECT_NEAR(cut.vertices[i].z, m.z, 1e-12);
  }
}

TEST(UserDiamondRebuild, MeasuredParametersReproduceTheStone) {
  const POLYHEDRON stone = SquareStone();
  const double volume = stone.Volume();
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&stone, true));
  EXPECT_EQ(cut.facetCount, 14);
  EXPECT_EQ(cut.vertexCount, 16);
  EXPECT_NEAR(cut.Volume(), volume, 1e-9 * volume);
  EXPECT_LT(cut.facets[0].plane.normal.z, -0.999);
  const UserModel& m = cut.Model();
  EXPECT_EQ(m.crownFacets.size(), 5u);  // table and four bezels
  EXPECT_EQ(m.pavilionFacets.size(), 5u);
  EXPECT_EQ(m.girdleFacets.size(), 4u);
  EXPECT_NEAR(m.crownHeight * m.scale, 0.4, 1e-12);
  EXPECT_NEAR(m.pavilionDepth * m.scale, 0.8, 1e-12);
  EXPECT_NEAR(m.girdleThickness * m.scale, 0.2, 1e-12);
}

TEST(UserDiamondRebuild, GirdleChangeMovesCrownAndPavilionHalfEach) {
  const POLYHEDRON stone = SquareStone();
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&stone, true));
  double lo0, hi0, lo1, hi1;
  ZRange(cut, &lo0, &hi0);
  double g = cut.Parameters().girdleThickness + 0.1;
  ASSERT_TRUE(cut.SetParameter(37, &g));
  cut.Recalculate();
  ZRange(cut, &lo1, &hi1);
  const double d = cut.Diameter();
  EXPECT_NEAR(lo0 - lo1, 0.05 * d, 1e-12);  // the table moves toward -z
  EXPECT_NEAR(hi1 - hi0, 0.05 * d, 1e-12);  // the culet toward +z
}

TEST(UserDiamondRebuild, HeightAndOffsetParametersReshapeZones) {
  const POLYHEDRON stone = SquareStone();
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&stone, true));
  const double d = cut.Diameter();
  const double crownBase = cut.Model().crownBase;
  double h = 0.3, off = 0.05;
  cut.SetParameter(38, &h);
  cut.SetParameter(77, &off);
  cut.Recalculate();
  // The table: crown height x diameter above the crown base, displaced by
  // minus the crown offset x diameter in x.
  const Plane& table = cut.facets[0].plane;
  EXPECT_NEAR(-table.offset / table.normal.z, crownBase - 0.3 * d, 1e-9);
  double minX = 1e9, maxX = -1e9;
  for (int i = 0; i < cut.vertexCount; ++i)
    if (std::fabs(table.Value(cut.vertices[i])) < 1e-9) {
      minX = std::min(minX, cut.vertices[i].x);
      maxX = std::max(maxX, cut.vertices[i].x);
    }
  EXPECT_NEAR((minX + maxX) / 2, -0.05 * d, 1e-9);
}

TEST(UserDiamondRebuild, InclinationOffsetTiltsOnlyThatFacet) {
  const POLYHEDRON stone = SquareStone();
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&stone, true));
  const std::vector<Plane> before = cut.ApplyFacetOffsets(cut.FacetPlanes());
  const int bezel = cut.Model().crownFacets[1];
  ASSERT_TRUE(cut.SetFacetOffsets(bezel, 0.0, 0.1, 0.0));
  EXPECT_FALSE(cut.SetFacetOffsets(14, 0.0, 0.1, 0.0));
  cut.Recalculate();
  const std::vector<Plane> after = cut.ApplyFacetOffsets(cut.FacetPlanes());
  ASSERT_EQ(before.size(), after.size());
  const Placement up = cut.GetPlacement();
  for (std::size_t i = 0; i < before.size(); ++i) {
    double d0, i0, a0, d1, i1, a1;
    PlaneToAngles(&d0, &i0, &a0, up.Apply(before[i]));
    PlaneToAngles(&d1, &i1, &a1, up.Apply(after[i]));
    EXPECT_NEAR(d1, d0, 1e-12) << i;
    EXPECT_NEAR(a1, a0, 1e-12) << i;
    EXPECT_NEAR(i1 - i0, static_cast<int>(i) == bezel ? 0.1 : 0.0, 1e-12) << i;
  }
  // The stone itself has the tilted facet: one of its planes matches it.
  bool found = false;
  for (int f = 0; f < cut.facetCount; ++f) {
    const Plane& p = cut.facets[f].plane;
    found |= Length(p.normal - after[bezel].normal) < 1e-9 && std::fabs(p.offset - after[bezel].offset) < 1e-9;
  }
  EXPECT_TRUE(found);
}

TEST(UserDiamondRebuild, DiameterThatIsNotPositiveBuildsNoStone) {
  // Scaled by zero every facet collapses (planes of no direction), scaled by
  // a negative factor the stone is inside out; neither reaches the model,
  // which keeps the stone it had.
  const POLYHEDRON l = LPrism();
  const POLYHEDRON stone = SquareStone();
  struct Case {
    const char* what;
    const POLYHEDRON* p;
    bool convex;
    double diameter;
  } const cases[] = {
      // (A convex-fit cut raises a diameter of 0 to the floor 1e-10 as it is set.)
      {"mesh, zero", &l, false, 0.0},
      {"mesh, negative", &l, false, -2.0},
      {"convex, negative", &stone, true, -2.0},
      {"mesh, overflowing", &l, false, 1e308},
  };
  for (const Case& c : cases) {
    USERDIAMOND cut;
    ASSERT_TRUE(cut.SetPolyhedron(c.p, c.convex)) << c.what;
    ASSERT_TRUE(cut.LastBuildSucceeded()) << c.what;
    const int facets = cut.facetCount;
    const double mass = cut.Mass();
    double d = c.diameter;
    cut.SetParameter(1, &d);
    cut.Recalculate();
    EXPECT_FALSE(cut.LastBuildSucceeded()) << c.what;
    EXPECT_EQ(cut.facetCount, facets) << c.what;
    EXPECT_EQ(cut.Mass(), mass) << c.what;
    // A usable diameter builds the stone again.
    d = 3.0;
    cut.SetParameter(1, &d);
    cut.Recalculate();
    EXPECT_TRUE(cut.LastBuildSucceeded()) << c.what;
    EXPECT_GT(cut.Volume(), 0.0) << c.what;
  }
}

TEST(UserDiamondRebuild, ConvexModelWithoutLoopsIsTheBoundingCube) {
  UserModel m;
  m.convexFit = true;
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetModel(m));
  cut.Recalculate();
  EXPECT_EQ(cut.facetCount, 6);
  EXPECT_EQ(cut.vertexCount, 8);
  EXPECT_NEAR(cut.Volume(), 8e9, 1e-3);
  EXPECT_EQ(cut.facets[0].plane.normal.z, -1.0);
}

}  // namespace

}  // namespace gem
