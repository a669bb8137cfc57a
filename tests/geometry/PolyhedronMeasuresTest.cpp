#include "geometry/PolyhedronMeasures.h"
#include "tests/geometry/Solids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gem {

namespace {

constexpr double kPi = 3.141592653589793;

// A model holding only vertices, for the top-view widths.
POLYHEDRON PointsOnly(const std::vector<Vector3d>& points) {
  POLYHEDRON p(static_cast<int>(points.size()), 0, 0);
  for (std::size_t i = 0; i < points.size(); ++i) p.vertices[i] = points[i];
  return p;
}

// One facet over the given vertices with the loop 0, 1, ..., n - 1, 0.
POLYHEDRON OneFacet(const std::vector<Vector3d>& points) {
  POLYHEDRON facet(static_cast<int>(points.size()), 0, 1);
  for (std::size_t i = 0; i < points.size(); ++i) facet.vertices[i] = points[i];
  const int n = static_cast<int>(points.size());
  std::vector<std::uint16_t> loop(n + 1);
  for (int i = 0; i < n; ++i) loop[i] = static_cast<std::uint16_t>(i);
  loop[n] = 0;
  facet.SetFacetLoop(0, loop);
  facet.ComputePlanes();
  return facet;
}

TEST(Width, OneVertexHasWidthZero) {
  const POLYHEDRON p = PointsOnly({{3, 4, 5}});
  double w = -1, a = -1, b = -1;
  EXPECT_TRUE(PolyhedronWidthAtAngle(p, 0.7, &w));
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(MeasureMinimumWidth(p, &a, &b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(MeasureWidthRange(p, &a, &b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

TEST(Width, UnitSquare) {
  const POLYHEDRON square = PointsOnly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  double minWidth, across, lo, hi;
  ASSERT_TRUE(MeasureMinimumWidth(square, &minWidth, &across));
  EXPECT_EQ(minWidth, 1);
  EXPECT_NEAR(across, 1, 1e-15);
  ASSERT_TRUE(MeasureWidthRange(square, &lo, &hi));
  EXPECT_EQ(lo, 1);
  EXPECT_NEAR(hi, std::sqrt(2.0), 1e-15);
}

TEST(Width, RectangleDiagonalIsFoundByTheFineSteps) {
  // Outside fact: the largest width of a 2 x 1 rectangle is its diagonal
  // sqrt(5), at atan(1/2) = 26.565... degrees, between the whole degrees.
  const POLYHEDRON r = PointsOnly({{0, 0, 1}, {2, 0, 1}, {2, 1, -1}, {0, 1, -1}});
  double lo, hi;
  ASSERT_TRUE(MeasureWidthRange(r, &lo, &hi));
  EXPECT_NEAR(lo, 1, 1e-15);
  EXPECT_NEAR(hi, std::sqrt(5.0), 1e-8);
  // The whole-degree search alone stays well below it.
  const double at27 = 2 * std::cos(27 * kPi / 180) + std::sin(27 * kPi / 180);
  EXPECT_GT(hi, at27 + 1e-5);
}

TEST(Width, TurnedHexagonFlatToFlat) {
  // A regular hexagon of circumradius 1 is sqrt(3) across its flats and 2
  // across its corners; turned by 0.37 degrees, the flats are found by the
  // hundredth-degree refinement.
  std::vector<Vector3d> hexagon;
  for (int i = 0; i < 6; ++i) {
    const double a = (60 * i + 0.37) * kPi / 180;
    hexagon.push_back({std::cos(a), std::sin(a), 0});
  }
  const POLYHEDRON p = PointsOnly(hexagon);
  double minWidth, across, lo, hi;
  ASSERT_TRUE(MeasureMinimumWidth(p, &minWidth, &across));
  EXPECT_NEAR(minWidth, std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(across, 2, 1e-12);
  ASSERT_TRUE(MeasureWidthRange(p, &lo, &hi));
  EXPECT_NEAR(lo, std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(hi, 2, 1e-12);
}

TEST(WidthAboutOrigin, IsTwiceTheFarthestReachOfTheOutlineFromTheOrigin) {
  struct Case {
    const char* name;
    std::vector<Vector3d> points;
    double width;  // twice the farthest vertex's distance from the z axis
  };
  const Case cases[] = {
      // Symmetric about the origin: the largest width, the diagonal.
      {"a square about the origin", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 2 * std::sqrt(2.0)},
      // The same square moved: its far corner (3, 2) decides.
      {"the square moved off the origin", {{1, 0, 0}, {3, 0, 0}, {3, 2, 0}, {1, 2, 0}}, 2 * std::sqrt(13.0)},
      // A point far out on one side only, as a pear's or a heart's: the
      // largest width (5.5 across) does not see that it stands 4 away.
      {"a kite with one long point", {{0, -4, 1}, {1.5, 0, 0}, {0, 1.5, -1}, {-1.5, 0, 0}}, 8},
      {"one vertex", {{3, 4, 5}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const POLYHEDRON p = PointsOnly(c.points);
    double width = -1;
    ASSERT_TRUE(MeasureWidthAboutOrigin(p, &width));
    // The search finds the farthest vertex's direction within a hundredth
    // of a degree: within 1 - cos(0.005 degrees) of the reach.
    EXPECT_LE(width, c.width + 1e-15);
    EXPECT_GE(width, c.width * (1 - 4e-9));
  }
}

TEST(WidthAboutOrigin, OfAnOutlineSymmetricAboutTheOriginIsItsLargestWidth) {
  // A turned hexagon, point symmetric: each vertex has its mirror -v, so
  // every band about the origin is exactly the band of the outline.
  std::vector<Vector3d> hexagon;
  for (int i = 0; i < 3; ++i) {
    const double a = (60 * i + 0.37) * kPi / 180;
    hexagon.push_back({std::cos(a), std::sin(a), 0.5});
    hexagon.push_back({-std::cos(a), -std::sin(a), -0.5});
  }
  const POLYHEDRON p = PointsOnly(hexagon);
  double lo, hi, aboutOrigin;
  ASSERT_TRUE(MeasureWidthRange(p, &lo, &hi));
  ASSERT_TRUE(MeasureWidthAboutOrigin(p, &aboutOrigin));
  EXPECT_EQ(aboutOrigin, hi);
  for (double degrees : {0.0, 13.0, 91.37}) {
    double width, band;
    PolyhedronWidthAtAngle(p, degrees * kPi / 180, &width);
    PolyhedronWidthAboutOriginAtAngle(p, degrees * kPi / 180, &band);
    EXPECT_EQ(band, width) << degrees;
  }
}

struct AngleCase {
  Vector3d normal;
  double offset, distance, inclination, azimuth;
};

TEST(PlaneAngles, ToAngles) {
  const double nearTwoPi = -5e-11;
  const AngleCase cases[] = {
      {{0, 0, 1}, -2, 2, 0, 0},
      {{0, -1, 0}, 0, 0, kPi / 2, 3 * kPi / 2},
      {{0, 0, -3}, 1, -1, kPi, 0},
      {{1e-6, 0, 1}, 0, 0, 1e-6, 0},  // within 0.001 degree of the pole
      {{std::cos(nearTwoPi), std::sin(nearTwoPi), 0}, 0, 0, kPi / 2, 0},
      {{-1, -1, 0}, 0, 0, kPi / 2, 5 * kPi / 4},
  };
  for (const AngleCase& c : cases) {
    double d, inc, az;
    PlaneToAngles(&d, &inc, &az, Plane(c.normal, c.offset));
    EXPECT_EQ(d, c.distance);
    EXPECT_NEAR(inc, c.inclination, 1e-10);  // acos near the pole is coarse
    EXPECT_NEAR(az, c.azimuth, 1e-12);
  }
  EXPECT_DOUBLE_EQ(1.7453292519943296e-5, 0.001 * kPi / 180);
}

TEST(PlaneAngles, RoundTripForUnitNormals) {
  for (double inc : {0.2, 1.0, 2.5})
    for (double az : {0.1, 2.0, 4.0, 6.0}) {
      Plane p;
      PlaneFromAngles(&p, 1.5, inc, az);
      EXPECT_NEAR(p.normal.Length(), 1, 1e-15);
      double d, inc2, az2;
      PlaneToAngles(&d, &inc2, &az2, p);
      EXPECT_EQ(d, 1.5);
      EXPECT_NEAR(inc2, inc, 1e-12);
      EXPECT_NEAR(az2, az, 1e-12);
    }
}

TEST(FacetConvexity, Table) {
  const std::vector<Vector3d> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<Vector3d> lShape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  // A square whose bottom side bends inwards at its midpoint: by 1e-7 the
  // corner's cross product is below the 1e-6 tolerance, by 1e-5 it is not.
  auto dented = [](double by) {
    return std::vector<Vector3d>{{0, 0, 0}, {0.5, by, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  };
  EXPECT_TRUE(IsFacetConvex(OneFacet(square), 0));
  EXPECT_FALSE(IsFacetConvex(OneFacet(lShape), 0));
  EXPECT_TRUE(IsFacetConvex(OneFacet(dented(1e-7)), 0));
  EXPECT_FALSE(IsFacetConvex(OneFacet(dented(1e-5)), 0));

  // Clockwise about its normal: the same square with its plane turned over.
  POLYHEDRON flipped = OneFacet(square);
  flipped.facets[0].plane.normal = -flipped.facets[0].plane.normal;
  EXPECT_FALSE(IsFacetConvex(flipped, 0));

  // A loop of one vertex (a, a): only the wrap-around corner, of zero
  // length, is tested.
  POLYHEDRON single(1, 0, 1);
  single.vertices[0] = {1, 2, 3};
  single.SetFacetLoop(0, std::vector<std::uint16_t>{0, 0});
  single.facets[0].plane = Plane(Vector3d(0, 0, 1), 0);
  EXPECT_TRUE(IsFacetConvex(single, 0));

  // Every face of the cube is convex.
  const POLYHEDRON cube = MakeCube(1);
  for (int f = 0; f < cube.facetCount; ++f) EXPECT_TRUE(IsFacetConvex(cube, f));
}

TEST(GrowableArrays, ResizeKeepsTheElements) {
  Vector2dArray points;
  ASSERT_TRUE(ResizeVector2dArray(points, 32));
  for (int i = 0; i < 32; ++i) points.data[points.count++] = Vector2d(i, -i);
  ASSERT_TRUE(ResizeVector2dArray(points, 64));
  EXPECT_EQ(points.capacity, 64);
  EXPECT_EQ(points.count, 32);
  EXPECT_EQ(points.data[31], Vector2d(31, -31));
  EXPECT_FALSE(ResizeVector2dArray(points, 16));  // would drop elements in use

  IndexArray indices;
  ASSERT_TRUE(ResizeIndexArray(indices, 2));
  indices.data[indices.count++] = 7;
  ASSERT_TRUE(ResizeIndexArray(indices, 4));
  EXPECT_EQ(indices.data[0], 7);
  EXPECT_EQ(indices.count, 1);
}

}  // namespace

}  // namespace gem
