/*
 * Tests polygons given as plain arrays of 3D points: area, offset and ordering about an apex, the
 * run of points on one side of a plane, the sweep between two cross sections, and clipping to a
 * pyramid. Sweep and clip fill a result with points, count, area and a failure flag, and draw on a
 * spare list that the caller keeps between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/PointPolygon.h"

namespace gem {

namespace {

const std::vector<Vec3> kQ = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};

TEST(PointPolygon, AreaOffsetAndOrder) {
  const Vec3 square[4] = {{0, 0, 7}, {1, 0, 7}, {1, 1, 7}, {0, 1, 7}};
  EXPECT_DOUBLE_EQ(PolygonArea(square, 4), 1.0);
  EXPECT_EQ(PolygonArea(square, 1), 0.0);

  Vec3 p[4] = {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}};
  OffsetPolygonAboutApex(p, 4, {0, 0, 0}, 1.0);
  const double s = std::sqrt(24.0);
  // The expected move (2, 2, 4) / sqrt(24) has length 1, since 4 + 4 + 16 = 24: the corner travels
  // exactly the distance passed in.
  EXPECT_DOUBLE_EQ(p[1].x, 1 + 2 / s);
  EXPECT_DOUBLE_EQ(p[1].y, 1 + 2 / s);
  EXPECT_DOUBLE_EQ(p[1].z, 1 + 4 / s);

  std::vector<Vec3> ordered = kQ;
  OrderPolygonAroundApex(ordered.data(), 4, {0, 0, -1});
  EXPECT_EQ(ordered, kQ);
  std::vector<Vec3> mixed = {kQ[0], kQ[2], kQ[1], kQ[3]};
  OrderPolygonAroundApex(mixed.data(), 4, {0, 0, -1});
  EXPECT_EQ(mixed, kQ);
  // Puts the crossed order back into mixed, which the last call had sorted, and copies it. With
  // the apex in the polygon's own plane there is nothing to order around, so the points must stay
  // as they are.
  std::vector<Vec3> atOrigin = mixed = {kQ[0], kQ[2], kQ[1], kQ[3]};
  OrderPolygonAroundApex(atOrigin.data(), 4, {0, 0, 0});
  EXPECT_EQ(atOrigin, mixed);
}

TEST(PointPolygon, PositiveRunCases) {
  // Side values (+, +, -, -, +, +) along x.
  const Vec3 p[6] = {{1, 0, 0}, {2, 0, 0}, {-1, 0, 0}, {-2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  // The run wraps past the end of the array: points 4, 5, 0, 1. Here last is less than first, so
  // walk it by length, modulo the point count.
  const PositiveRun run = FindPositiveRun(p, 6, {0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(run.failed);
  EXPECT_EQ(run.first, 4);
  EXPECT_EQ(run.last, 1);
  EXPECT_EQ(run.length, 4);
  const PositiveRun middle = FindPositiveRun(p, 6, {0, 0, 0}, {-1, 0, 0});
  EXPECT_FALSE(middle.failed);
  EXPECT_EQ(middle.first, 2);
  EXPECT_EQ(middle.last, 3);
  EXPECT_EQ(middle.length, 2);
  // With all points on one side there is no change of sign to start a run, so both all positive
  // and all negative count as failure, as does an empty polygon.
  EXPECT_TRUE(FindPositiveRun(p, 6, {-10, 0, 0}, {1, 0, 0}).failed);
  EXPECT_TRUE(FindPositiveRun(p, 6, {10, 0, 0}, {1, 0, 0}).failed);
  EXPECT_TRUE(FindPositiveRun(p, 0, {0, 0, 0}, {1, 0, 0}).failed);
}

TEST(PointPolygon, SweepOfAStillCrossSectionIsACopy) {
  const Vec3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  RList spare;
  PolygonResult out;
  // Set beforehand to show that the call clears the flag. The centres differ by only 5e-5, which
  // still counts as not moving.
  out.failed = true;
  SweepPolygonOutline(p, {0, 0, 0}, 3, p, {5e-5, 0, 0}, 3, {0, 0, 1}, &out, spare);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(out.count, 3);
  EXPECT_DOUBLE_EQ(out.area, 0.5);
}

TEST(PointPolygon, SweepJoinsTheFarRunsOfBothCrossSections) {
  // A unit square moved by 2 along x sweeps a 3 x 1 rectangle.
  const Vec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Vec3 q[4] = {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
  RList spare;
  PolygonResult out;
  SweepPolygonOutline(p, {0.5, 0.5, 0}, 4, q, {2.5, 0.5, 0}, 4, {0.5, 0.5, 1}, &out, spare);
  ASSERT_FALSE(out.failed);
  // The rectangle has four corners, yet six points come back; the extra two add no area, so the
  // count is not a number of corners.
  EXPECT_EQ(out.count, 6);
  EXPECT_DOUBLE_EQ(out.area, 3.0);
}

TEST(PointPolygon, ClipToAPyramid) {
  const Vec3 big[4] = {{2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {-2, -2, 0}};
  const Vec3 far[4] = {{10, 10, 0}, {11, 10, 0}, {11, 11, 0}, {10, 11, 0}};
  const std::vector<Vec3> reversed = {kQ[3], kQ[2], kQ[1], kQ[0]};
  RList spare;
  PolygonResult inside;
  ClipPolygonToPyramid(big, {0, 0, 0}, 4, kQ.data(), {0, 0, 1}, 4, {0, 0, 1}, &inside, spare);
  EXPECT_EQ(inside.count, 4);
  EXPECT_NEAR(inside.area, 4.0, 1e-12);
  // Polygon and pyramid base share the plane z = 0, so what remains is the base square with
  // corners (±1, ±1), area 2 * 2 = 4. The sum test leaves the starting corner free.
  for (const Vec3& v : inside.points) EXPECT_NEAR(std::fabs(v.x) + std::fabs(v.y), 2.0, 1e-12);

  PolygonResult outside;
  ClipPolygonToPyramid(far, {0, 0, 0}, 4, kQ.data(), {0, 0, 1}, 4, {0, 0, 1}, &outside, spare);
  EXPECT_EQ(outside.count, 0);
  EXPECT_EQ(outside.area, 0.0);
  EXPECT_TRUE(outside.points.empty());

  PolygonResult wrongWay;
  // The base's order decides which side is inside: listed clockwise, the same pyramid cuts
  // everything away and raises no error.
  ClipPolygonToPyramid(big, {0, 0, 0}, 4, reversed.data(), {0, 0, 1}, 4, {0, 0, 1}, &wrongWay, spare);
  EXPECT_EQ(wrongWay.count, 0);
  EXPECT_GE(spare.Count(), 4u);  // the edges went back to the spare
}

}  // namespace

}  // namespace gem
