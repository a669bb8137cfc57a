// The zone ray handlers: refraction of a direction against Snell's law, the
// aperture's edge factor, and the perspective handler's aperture on a box
// under a uniform sky.

#include "optics/ZoneRayHandlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "optics/Scene1.h"
#include "tests/support/OpticsFixtures.h"

namespace optics_test {
namespace {

TEST(RefractDirection, NormalIncidenceAndGrazingExit) {
  EXPECT_EQ(RefractDirection({0, 0, -1}, {0, 0, 1}, 2.4), (Vec3{0, 0, -1}));
  // Leaving at 30 degrees from the normal: sin 30 x 2.4 > 1, no way out.
  const Vec3 d{std::sin(30 * kDegree), 0, std::cos(30 * kDegree)};
  EXPECT_EQ(RefractDirection(d, {0, 0, 1}, 2.4), (Vec3{0, 0, 0}));
  // Just inside the critical angle it leaves almost along the surface.
  const double critical = std::asin(1 / 2.4);
  const Vec3 out = RefractDirection({std::sin(critical - 1e-6), 0, std::cos(critical - 1e-6)}, {0, 0, 1}, 2.4);
  EXPECT_GT(out.z, 0.0);
  EXPECT_LT(out.z, 0.01);
}

// Snell's law in both directions for random directions and normals: the
// refracted direction keeps the length, lies in the plane of incidence, is
// on the far side of the surface, and sin(out) = sin(in) / eta going in,
// eta sin(in) going out.
TEST(RefractDirection, FollowsSnellsLaw) {
  std::mt19937_64 random(17);
  std::normal_distribution<double> g;
  int leaving = 0;
  for (int k = 0; k < 2000; ++k) {
    Vec3 n{g(random), g(random), g(random)};
    n.SetLength(1.0);
    Vec3 d{g(random), g(random), g(random)};
    const double eta = 1.2 + 1.5 * std::abs(g(random));
    const Vec3 out = RefractDirection(d, n, eta);
    const double c = Dot(d, n) / Length(d);
    const double sinIn = std::sqrt(1 - c * c);
    const double sinOut = c >= 0 ? eta * sinIn : sinIn / eta;
    if (sinOut >= 1.0) {
      EXPECT_EQ(out, (Vec3{0, 0, 0}));
      continue;
    }
    leaving += c >= 0;
    EXPECT_NEAR(Length(out), Length(d), 1e-12);
    EXPECT_NEAR(Dot(Cross(d, n), out), 0.0, 1e-9);
    EXPECT_GT(Dot(out, n) * Dot(d, n), 0.0);
    const double cOut = Dot(out, n) / Length(out);
    EXPECT_NEAR(std::sqrt(1 - cOut * cOut), sinOut, 1e-9);
  }
  EXPECT_GT(leaving, 100);
}

TEST(ApertureEdgeFactor, TheVisiblePartOfACutDisc) {
  const std::pair<double, double> cases[] = {
      {1.0, 1.0}, {0.5, 0.8044989}, {0.0, 0.5}, {-0.5, 0.1955011}, {-1.0, 0.0}};
  for (auto [x, factor] : cases) EXPECT_NEAR(ApertureEdgeFactor(x), factor, 1e-7) << x;
}

// A box of diamond index under a uniform sky of radiance 1 returns nearly
// all of it along every ray (what is lost is the energy left inside after
// the last segment), so the perspective handler's factors show plainly.
class PerspectiveHandler : public ::testing::Test {
protected:
  PerspectiveHandler()
      : box(Box(1, 1, 1)), material(MaterialOfIndex(2.42f)), body(&box, &material, Frame(), 1), sky(1.0) {
    scene.SetStoneBody(&body);
    scene.SetLighting(&sky);
    scene.SetDisplayMode(kColourDisplayMode);
    scene.SetTraceMode(kZoneTrace);
    scene.SetMaxRaySegments(30);
    perspective.P[0] = 100.0;  // P[1] = 0: no perspective scale
    perspective.P[2] = 0.1;
    perspective.P[3] = 0.5;
    scene.SetPerspective(&perspective);
    mesh.BuildFromPolyhedron(box, Frame());
    bounds = BuildFacetBounds(mesh);
  }

  double LuminanceAt(double x) {
    RayPath path(bounds, mesh, scene.GetMaxRaySegments());
    path.scale = perspective.P[1] / perspective.P[0] + 1.0;
    path.facetRecords = body.FacetRecords();
    path.facet = kPlusZ;
    path.start = {x, 0.0, 1.0};
    ImageZone zone;
    scene.TracePerspectiveZone(path, zone);
    return zone.colour[1];
  }

  POLYHEDRON box;
  CIsotropicCrystal material;
  StoneBody body;
  UniformSky sky;
  PerspectiveView perspective;
  Scene1 scene;
  StoneMesh mesh;
  FacetBounds bounds;
};

TEST_F(PerspectiveHandler, TheApertureDarkensItsRimAndHidesWhatLiesBeyond) {
  EXPECT_NEAR(LuminanceAt(0.1), 1.0, 0.01);
  EXPECT_NEAR(LuminanceAt(0.5), 0.5, 0.005);  // on the aperture's radius: half the disc
  EXPECT_NEAR(LuminanceAt(0.55), ApertureEdgeFactor(-0.5), 0.005);
  EXPECT_EQ(LuminanceAt(0.61), 0.0);  // beyond the soft band: black
}

}  // namespace
}  // namespace optics_test
