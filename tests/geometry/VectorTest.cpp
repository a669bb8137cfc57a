/*
 * Checks the vector, line and plane arithmetic on small numbers whose results are known exactly or
 * to rounding. It also pins down the degenerate cases, zero vectors, coincident points and
 * parallel lines, where some functions return a fallback and others a non-finite value.
 */
#include "geometry/Line2d.h"
#include "geometry/Plane.h"
#include "geometry/Vector2d.h"
#include "geometry/Vector3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

namespace {

TEST(Vector, CrossProductsFollowTheRightHandRule) {
  EXPECT_EQ(Cross(Vector2d(1, 0), Vector2d(0, 1)), 1.0);
  EXPECT_EQ(Cross(Vector2d(0, 1), Vector2d(1, 0)), -1.0);
  EXPECT_EQ(Cross(Vector3d(1, 0, 0), Vector3d(0, 1, 0)), Vector3d(0, 0, 1));
  EXPECT_EQ(Cross(Vector3d(0, 1, 0), Vector3d(0, 0, 1)), Vector3d(1, 0, 0));
  EXPECT_EQ(Dot(Vector3d(1, 2, 3), Vector3d(4, -5, 6)), 12.0);
}

TEST(Vector, LengthsOfThePythagoreanTriples) {
  EXPECT_EQ(Vector2d(3, 4).Length(), 5.0);
  EXPECT_EQ(Length(Vector3d(2, 3, 6)), 7.0);
  const Vector3d u = Vector3d(2, 3, 6).WithLength(14);
  EXPECT_DOUBLE_EQ(u.x, 4);
  EXPECT_DOUBLE_EQ(u.y, 6);
  EXPECT_DOUBLE_EQ(u.z, 12);
}

TEST(Vector, SetLengthLeavesZeroAloneWhileWithLengthDoesNot) {
  Vector2d zero = ZeroVector2d;
  zero.SetLength(5);
  EXPECT_EQ(zero, Vector2d(0, 0));
  const Vector2d nonFinite = ZeroVector2d.WithLength(5);
  EXPECT_FALSE(std::isfinite(nonFinite.x));
  EXPECT_FALSE(std::isfinite(ZeroVector3d.WithLength(1).z));

  Vector2d v(3, 4);
  v.SetLength(10);
  EXPECT_DOUBLE_EQ(v.x, 6);
  EXPECT_DOUBLE_EQ(v.y, 8);
}

TEST(Vector, ProjectionOntoADirection) {
  // The argument is projected onto the object, which need not be of unit length: 6 / 4 * (2, 0) =
  // (3, 0).
  const Vector2d p = Vector2d(2, 0).ProjectionOf(Vector2d(3, 7));
  EXPECT_EQ(p, Vector2d(3, 0));
}

TEST(Vector, InPlaceOperators) {
  Vector3d v(1, 2, 3);
  v += Vector3d(1, 1, 1);
  v -= Vector3d(0, 0, 2);
  v *= 2;
  v /= 4;
  // Step by step: (2, 3, 4), (2, 3, 2), (4, 6, 4), then (1, 1.5, 1).
  EXPECT_EQ(v, Vector3d(1, 1.5, 1));
  EXPECT_EQ(2.0 * Vector3d(1, 2, 3) - Vector3d(1, 2, 3) / 1.0, Vector3d(1, 2, 3));
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 1);
}

TEST(Line, ThroughTwoPointsHasAUnitNormalToTheRight) {
  const Line2d l(Vector2d(0, 0), Vector2d(1, 0));
  EXPECT_EQ(l.normal, Vector2d(0, -1));
  EXPECT_EQ(l.c, 0.0);
  const Line2d diagonal(Vector2d(1, 1), Vector2d(3, 3));
  EXPECT_NEAR(diagonal.normal.Length(), 1.0, 1e-15);
  EXPECT_NEAR(Dot(diagonal.normal, Vector2d(2, 2)) + diagonal.c, 0.0, 1e-15);
}

TEST(Line, OnePointTwiceIsGuardedOnlyBySetThroughPoints) {
  const Line2d bad(Vector2d(2, 5), Vector2d(2, 5));
  EXPECT_FALSE(std::isfinite(bad.normal.x));
  Line2d good;
  good.SetThroughPoints(Vector2d(2, 5), Vector2d(2, 5));
  EXPECT_EQ(good.normal, Vector2d(1, 0));
  // The fallback is the vertical line x = 2, which still passes through the point.
  EXPECT_EQ(good.c, -2.0);
}

TEST(Line, Intersections) {
  const Line2d x1(Vector2d(1, 0), -1), y2(Vector2d(0, 1), -2);
  EXPECT_EQ(Intersect(x1, y2), Vector2d(1, 2));
  // Parallel lines yield the origin, which the result alone cannot tell from a real crossing
  // there.
  EXPECT_EQ(Intersect(y2, Line2d(Vector2d(0, 1), 5)), Vector2d(0, 0));

  const double a[3] = {1, 0, 1}, b[3] = {0, 1, 2};
  // Here the third number stands on the right, x = 1 and y = 2, the opposite sign to c in Line2d.
  EXPECT_EQ(IntersectLinesABC(a, b), Vector2d(1, 2));
}

TEST(Plane, ValueIsTheSignedDistanceForAUnitNormal) {
  const Plane z3(Vector3d(0, 0, 1), -3);
  EXPECT_EQ(z3.Value(Vector3d(7, 8, 5)), 2.0);
  EXPECT_EQ(z3.Value(Vector3d(0, 0, 3)), 0.0);
}

}  // namespace

}  // namespace gem
