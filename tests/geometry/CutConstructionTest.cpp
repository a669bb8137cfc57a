#include "geometry/CutConstructions.h"
#include "geometry/Vector2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gem {

namespace {

TEST(CutConstruction, Determinants) {
  EXPECT_EQ(Determinant2(1, 2, 3, 4), -2);
  EXPECT_EQ(Determinant3(2, 0, 0, 0, 3, 0, 0, 0, 4), 24);
  EXPECT_EQ(Determinant3(1, 2, 3, 4, 5, 6, 7, 8, 10), -3);
  EXPECT_EQ(SignWithTolerance(0.9e-10), 0);
  EXPECT_EQ(SignWithTolerance(-1e-10), -1);
  EXPECT_EQ(SignWithTolerance(2), 1);
  EXPECT_EQ(Length3d(2, 3, 6), 7);
}

TEST(CutConstruction, LinesAndTheirIntersections) {
  double a, b, c;
  LineThrough2Points(&a, &b, &c, 0, 1, 2, 3);  // y = x + 1
  EXPECT_EQ(a * 5 + b * 6 + c, 0);
  double x, y;
  IntersectLines2d(&x, &y, 1, 0, -1, 0, 1, -2);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  // Parallel lines: a point on the middle line.
  IntersectLines2d(&x, &y, 0, 1, -1, 0, 1, -3);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 2);
  // ... found with the first line's scaling, so it is the middle line only
  // when both lines are scaled alike: y - 1 = 0 and 2 y - 6 = 0 give 3.5.
  IntersectLines2d(&x, &y, 0, 1, -1, 0, 2, -6);
  EXPECT_EQ(y, 3.5);
  IntersectLines2d(&x, &y, 1, 0, -1, 2, 0, -5);  // x = 1 and x = 2.5
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 0);
}

TEST(CutConstruction, PlaneThroughThreePointsFollowsTheRightHandRule) {
  const Vector3d p0(1, 0, 2), p1(3, 1, 2), p2(0, 4, 2);
  double a, b, c, d;
  PlaneThrough3Points(&a, &b, &c, &d, p0, p1, p2);
  const Vector3d n = Cross(p1 - p0, p2 - p0);
  EXPECT_EQ(Vector3d(a, b, c), n);
  EXPECT_GT(c, 0);
  for (const Vector3d& p : {p0, p1, p2}) EXPECT_EQ(a * p.x + b * p.y + c * p.z + d, 0);
}

TEST(CutConstruction, ThreePlanes) {
  const double x1[4] = {1, 0, 0, -1}, y2[4] = {0, 1, 0, -2}, z3[4] = {0, 0, 1, -3};
  Vector3d p(9, 9, 9);
  EXPECT_TRUE(IntersectThreePlanes(&p, x1, y2, z3));
  EXPECT_EQ(p, Vector3d(1, 2, 3));
  EXPECT_FALSE(IntersectThreePlanes(&p, x1, x1, z3));
  EXPECT_EQ(p, Vector3d(0, 0, 0));
}

TEST(CutConstruction, PointOnBisector) {
  Vector3d q;
  PointOnBisector(&q, 1, 1, 3, 1, 0.4);  // a horizontal edge
  EXPECT_EQ(q.x, 2);
  EXPECT_EQ(q.y, 0);
  EXPECT_DOUBLE_EQ(q.z, std::tan(0.4));
  PointOnBisector(&q, 1, 0, 0, 1, 0.4);  // its bisector runs through the origin
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 0);
  EXPECT_DOUBLE_EQ(q.z, std::tan(0.4) * std::sqrt(0.5));
}

TEST(CutConstruction, FacetPlaneThroughAnEdgeRisesAtTheAngle) {
  double a, b, c, d;
  FacetPlaneThroughEdge(&a, &b, &c, &d, 1, -1, 1, 1, 0.5, 0.6);
  for (const Vector3d& p : {Vector3d(1, -1, 0.5), Vector3d(1, 1, 0.5)})
    EXPECT_EQ(a * p.x + b * p.y + c * p.z + d, 0);
  EXPECT_NEAR(AcuteAngleBetween(Vector3d(0, 0, 1), Vector3d(a, b, c)), 0.6, 1e-12);
  // Through (x1, y1, z), (x2, y2, z) and the apex in that order, the normal
  // leans away from the axis and upwards: (sin 0.6, 0, cos 0.6) times a
  // positive factor.
  EXPECT_NEAR(b, 0, 1e-15);
  EXPECT_GT(c, 0);
  EXPECT_NEAR(a / c, std::tan(0.6), 1e-12);
  EXPECT_NEAR(PlaneInclination(Vector3d(1, -1, 0.5), Vector3d(1, 1, 0.5), Vector3d(0, 0, 0.5 + std::tan(0.6))),
              0.6, 1e-12);
}

TEST(CutConstruction, ZOntoThePlaneOfThreePoints) {
  // z = x + 2 y + 1
  Vector3d p(1, 1, 0);
  SetZOnPlaneOf3Points(p, Vector3d(0, 0, 1), Vector3d(1, 0, 2), Vector3d(0, 1, 3));
  EXPECT_DOUBLE_EQ(p.z, 4);
  Vector3d q(1, 1, 7);
  SetZOnPlaneOf3Points(q, Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 0, 1));  // vertical
  EXPECT_EQ(q, Vector3d(1, 1, 7));
}

TEST(CutConstruction, Inclinations) {
  PolyhedronFacet facet;
  facet.plane = Plane(Vector3d(0, std::sin(0.3), -std::cos(0.3)), 1);
  EXPECT_NEAR(FacetInclination(facet), 0.3, 1e-15);
  facet.plane = Plane(Vector3d(0, 0, 2), 1);
  EXPECT_EQ(FacetInclination(facet), 0);
  // Past pi/2 the angle folds back with the rounded pi, not the double one.
  EXPECT_EQ(AcuteAngleBetween(Vector3d(1, 0, 0), Vector3d(-1, 0, 0)), 3.14159265359 - std::acos(-1.0));
  const double t = M_PI / 2 + 1e-6;
  const double folded = AcuteAngleBetween(Vector3d(1, 0, 0), Vector3d(std::cos(t), std::sin(t), 0));
  EXPECT_NEAR(folded, (3.14159265359 - M_PI) + (M_PI / 2 - 1e-6), 1e-14);
  EXPECT_GT(folded - (M_PI / 2 - 1e-6), 1e-13);  // the rounding of pi shows
  EXPECT_EQ(AcuteAngleBetween(Vector3d(0, 0, 0), Vector3d(1, 0, 0)), 0);
  // Parallel and opposite directions, many of whose cosines round past +-1:
  // still (nearly) 0, never NaN. A cosine one step below 1 is already an
  // angle of 1.5e-8.
  for (int i = 1; i < 40; ++i) {
    const Vector3d u(i * 0.37, i * 0.11 + 1, 0.3 * i - 2);
    EXPECT_NEAR(AcuteAngleBetween(u, 3.7 * u), 0, 3e-8) << i;
    EXPECT_NEAR(AcuteAngleBetween(u, -1.3 * u), 3.14159265359 - M_PI, 3e-8) << i;
  }
}

TEST(CutConstruction, ConvexityAtAnEdgeSeenFromTheCentre) {
  // The regular tetrahedron around the origin: every edge is convex.
  const Vector3d a(1, 1, 1), b(1, -1, -1), c(-1, 1, -1), d(-1, -1, 1);
  EXPECT_TRUE(IsConvexAtEdge(a, b, c, d));
  EXPECT_TRUE(IsConvexAtEdge(c, d, a, b));
  // Seen from a centre beyond the edge c d it is not.
  const Vector3d off(5, 0, 0);
  EXPECT_TRUE(IsConvexAtEdge(a + off, b + off, c + off, d + off));
  EXPECT_FALSE(IsConvexAtEdge(c + off, d + off, a + off, b + off));
  // A plane through the centre is undecided, hence not convex.
  EXPECT_FALSE(IsConvexAtEdge(Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(-1, 0, 0), d));
}

TEST(CutConstruction, ConvexOutlines) {
  const std::vector<Vector3d> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<Vector3d> clockwise(square.rbegin(), square.rend());
  const std::vector<Vector3d> reflex = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  const std::vector<Vector3d> line = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
  constexpr int kStarPoints = 5;
  std::vector<Vector3d> star;
  star.reserve(kStarPoints);
  for (int i = 0; i < kStarPoints; ++i)
    star.push_back({std::cos(i * 4 * M_PI / 5), std::sin(i * 4 * M_PI / 5), 0});
  EXPECT_TRUE(IsConvexOutline(square.data(), 4));
  EXPECT_TRUE(IsConvexOutline(clockwise.data(), 4));
  EXPECT_FALSE(IsConvexOutline(reflex.data(), 6));
  EXPECT_TRUE(IsConvexOutline(line.data(), 3));
  EXPECT_TRUE(IsConvexOutline(star.data(), 5));  // only the turns are tested
  EXPECT_TRUE(IsConvexOutline(square.data(), 1));
}

TEST(Superellipse, ExponentRange) {
  Vector3d out[4];
  EXPECT_EQ(SampleSuperellipse(out, 4, 0, 0, 1, 1, -1), 1);
  EXPECT_EQ(SampleSuperellipse(out, 4, 0, 0, 1, 1, 0.995), 0);
  EXPECT_EQ(SampleSuperellipse(out, 4, 0, 0, 1, 1, -1.0001), 0);
  EXPECT_EQ(SampleSuperellipse(nullptr, 4, 0, 0, 1, 1, 0), 1);
  out[0] = {7, 7, 7};
  EXPECT_EQ(SampleSuperellipse(out, 0, 0, 0, 1, 1, 0), 1);
  EXPECT_EQ(out[0], Vector3d(7, 7, 7));
  double x = 5, y = 6;
  EXPECT_EQ(SuperellipsePoint(&x, &y, 1.0, 1, 1, 0.995), 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(SuperellipsePoint(&x, &y, 1.0, 1, 1, 0), 1);
  EXPECT_NEAR(x, std::cos(1.0), 1e-15);
  EXPECT_NEAR(y, std::sin(1.0), 1e-15);
}

TEST(Superellipse, FourPointsAreTheAxisPoints) {
  Vector3d out[4];
  ASSERT_EQ(SampleSuperellipse(out, 4, 0, -0.3, 2, 0.5, 0.4), 1);
  const Vector3d expected[4] = {{2, 0, -0.3}, {0, 0.5, -0.3}, {-2, 0, -0.3}, {0, -0.5, -0.3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[i].x, expected[i].x, 1e-11);
    EXPECT_NEAR(out[i].y, expected[i].y, 1e-11);
    EXPECT_EQ(out[i].z, -0.3);
  }
}

TEST(Superellipse, PointsLieOnTheLameCurve) {
  // |x/a|^p + |y/b|^p = 1 with p = 2 / (1 - e): the circle, the rhombus and
  // a squarish curve.
  for (double e : {0.0, -1.0, 0.5, 0.9}) {
    const double a = 1.5, b = 0.8, p = 2 / (1 - e);
    Vector3d out[64];
    ASSERT_EQ(SampleSuperellipse(out, 64, 0.1, 0, a, b, e), 1);
    for (const Vector3d& q : out)
      EXPECT_NEAR(std::pow(std::fabs(q.x / a), p) + std::pow(std::fabs(q.y / b), p), 1.0, 1e-12) << e;
    // The parameter angle steps by the rounded 2 pi / 64.
    EXPECT_NEAR(std::atan2(out[1].y / b, out[1].x / a), 0.1 + 6.28318530718 / 64, 1e-15);
  }
}

// Vertices for ScaleVerticesOntoFacetPlanes: facet A (vertices 0, 1, 3) is
// the plane x + z = 1, facet B (vertices 4, 5, 7 or 4, 7, 5) the level
// z = 0.5 with its normal up or down. T1 (vertex 2) is to be moved onto
// their meeting line x = 0.5, z = 0.5; T2 (vertex 6) moves along.
struct ScaleCase {
  const char* what;
  Vector3d t1;
  bool bDown;
  int result;
  double k;  // the expected factor
};

TEST(CutConstruction, ScaleVerticesOntoFacetPlanesBranches) {
  const ScaleCase cases[] = {
      {"den < 0, num > den: t - 1e-6", {2, 0, 0}, false, 1, 0.25 - 1e-6},
      {"den > 0, num > 0: t + 1e-6", {2, 0, 0}, true, 1, 0.25 + 1e-6},
      {"den > 0, num < 0: unscaled", {-2, 0, 0}, false, 1, 1},
      {"den < 0, t < 1e-6: refused", {-2, 0, 0}, true, 0, 1},
      {"den > 0, t > 0.999999: refused", {0.4, 0, 0}, true, 0, 1},
      {"den < 0, num <= den: unscaled", {0.4, 0, 0}, false, 1, 1},
      {"den = 0, num < 0: unscaled", {0, 5, 7}, false, 1, 1},
      {"den = 0, num > 0: refused", {0, 5, 7}, true, 0, 1},
  };
  for (const ScaleCase& c : cases) {
    Vector3d v[8] = {{0, -1, 1}, {0, 1, 1}, c.t1, {1, 0, 0}, {0, 0, 0.5}, {1, 0, 0.5}, {3, 3, 9}, {0, 1, 0.5}};
    const std::uint16_t r1[4] = {0, 1, 2, 3};
    const std::uint16_t up[4] = {4, 5, 6, 7}, down[4] = {4, 7, 6, 5};
    EXPECT_EQ(ScaleVerticesOntoFacetPlanes(r1, c.bDown ? down : up, v), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(v[2], c.t1) << c.what;
      EXPECT_EQ(v[6], Vector3d(3, 3, 9)) << c.what;
      continue;
    }
    EXPECT_NEAR(v[2].x, c.k * c.t1.x, 1e-15) << c.what;
    EXPECT_NEAR(v[2].y, c.k * c.t1.y, 1e-15) << c.what;
    EXPECT_NEAR(v[2].z, 1 - v[2].x, 1e-15) << c.what;  // onto facet A
    EXPECT_NEAR(v[6].x, 3 * c.k, 1e-15) << c.what;
    EXPECT_EQ(v[6].z, 0.5) << c.what;  // onto facet B
  }
}

TEST(CutConstruction, RefractedRayAngleFollowsTheMirrorImage) {
  const double w = 0.5, h = 0.15, alpha = 0.7, beta = 0.6;
  // Independently: R mirrored in the line through B and A, then the ray
  // from that image to D leaves with Snell's sine law.
  const Vector2d A(-1, 0), B(0, std::tan(beta)), R(1, 0), D(-w, -2 * h - (1 - w) * std::tan(alpha));
  const Vector2d dir = (A - B) / Length(A - B);
  const Vector2d foot = B + Dot(R - B, dir) * dir;
  const Vector2d image = 2.0 * foot - R;
  const double sine = ((D - image) / Length(D - image)).x;
  for (double n : {1.0, 1.3, 2.423}) {
    ASSERT_LT(std::fabs(n * sine), 1);
    EXPECT_NEAR(RefractedRayAngle(w, h, alpha, beta, n), std::asin(n * sine), 1e-12);
  }
  // Past the critical angle: total internal reflection, the rounded pi.
  ASSERT_GT(std::fabs(15 * sine), 1);
  EXPECT_EQ(RefractedRayAngle(w, h, alpha, beta, 15), 3.14159265359);
}

}  // namespace

}  // namespace gem
