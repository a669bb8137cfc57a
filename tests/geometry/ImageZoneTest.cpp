/*
 * Tests a paged pool of coloured polygon zones and the overlay that intersects a left pool with a
 * right one. AddSquare fills the input pools, IntersectImageZones appends each overlap to an
 * output pool with a colour mixed from both sides, and the tests read area, corners and colour
 * from there. Output is added behind the existing count, so a fresh pool starts at zone 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/ImageZoneIntersection.h"
#include "geometry/ZonePool.h"

namespace gem {

namespace {

// The corners run counter-clockwise, giving a positive signed area that the orientation checks
// rely on.
void AddSquare(ZonePool& pool, double x0, double y0, double side, double X, double Y, double Z) {
  ImageZone* zone = pool.Append();
  ASSERT_NE(zone, nullptr);
  Vector2d* p = zone->AllocatePoints(4);
  p[0] = {x0, y0};
  p[1] = {x0 + side, y0};
  p[2] = {x0 + side, y0 + side};
  p[3] = {x0, y0 + side};
  zone->colour[0] = X;
  zone->colour[1] = Y;
  zone->colour[2] = Z;
}

TEST(ZonePool, PagesAreMadeOnFirstTouchAndNeverPastTheCapacity) {
  ZonePool pool;
  EXPECT_EQ(pool.count, 0u);
  pool.Clear();  // nothing made yet: nothing happens
  ImageZone* a = pool.At(1023);
  // A page holds 1024 zones: index 1023 is the last of page 0 and 1024 the first of page 1. Within
  // a page zones are contiguous, so index 5 lies 1018 places before 1023.
  ImageZone* b = pool.At(1024);
  EXPECT_TRUE(pool.HasPage(0));
  EXPECT_TRUE(pool.HasPage(1));
  EXPECT_FALSE(pool.HasPage(2));
  EXPECT_EQ(pool.At(5), a - 1018);
  EXPECT_FALSE(pool.HasPage(2));
  EXPECT_NE(b, a + 1);  // another page
  EXPECT_EQ(b->pointCount, 0u);
  EXPECT_EQ(b->points, nullptr);
  EXPECT_EQ(b->value, 0.0);
  // Reaching a zone through At makes its page but does not count it as used; Append does that.
  EXPECT_EQ(pool.count, 0u);

  EXPECT_EQ(pool.At(ZonePool::kCapacity), nullptr);
  // Setting the count by hand reaches the limit without filling the pool. The first Append takes
  // the last place, the second returns null and leaves the count alone.
  pool.count = ZonePool::kCapacity - 1;
  EXPECT_NE(pool.Append(), nullptr);
  EXPECT_EQ(pool.Append(), nullptr);
  EXPECT_EQ(pool.count, ZonePool::kCapacity);

  pool.At(3)->AllocatePoints(10);
  pool.Clear();
  EXPECT_FALSE(pool.HasPage(0));
  // Clear releases the pages but keeps the count, so a caller who wants to start again must reset
  // it separately.
  EXPECT_EQ(pool.count, ZonePool::kCapacity);
  EXPECT_EQ(pool.At(3)->pointCount, 0u);  // a fresh zone after a clear
}

TEST(ZonePool, ZoneAreaAndDiameter) {
  ZonePool pool;
  AddSquare(pool, 0, 0, 1, 0, 0, 0);
  const ImageZone& square = *pool.At(0);
  EXPECT_DOUBLE_EQ(square.SignedArea(), 1.0);
  EXPECT_DOUBLE_EQ(square.Diameter(), std::sqrt(2.0));
  ImageZone clockwise;
  Vector2d* p = clockwise.AllocatePoints(4);
  for (int i = 0; i < 4; ++i) p[i] = square.points[3 - i];
  EXPECT_DOUBLE_EQ(clockwise.SignedArea(), -1.0);
  ImageZone single;
  single.AllocatePoints(1)[0] = {3, 4};
  EXPECT_EQ(single.SignedArea(), 0.0);
  EXPECT_EQ(single.Diameter(), 0.0);
}

TEST(ImageZoneOverlay, IdenticalSquaresGiveOneReversedZoneWithTheMeanColour) {
  ZonePool left, right, out;
  AddSquare(left, 0, 0, 1, 0.2, 0.4, 0.6);
  AddSquare(right, 0, 0, 1, 0.4, 0.8, 1.0);
  IntersectImageZones(left, right, out, 0.5, false);
  ASSERT_EQ(out.count, 1u);
  const ImageZone& z = *out.At(0);
  ASSERT_EQ(z.pointCount, 4u);
  EXPECT_DOUBLE_EQ(z.SignedArea(), -1.0);  // runs opposite to the inputs
  // True just for coordinates that are exactly 0 or 1, which leaves open at which corner the
  // result starts.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::fabs(z.points[i].x - 0.5) == 0.5 && std::fabs(z.points[i].y - 0.5) == 0.5);
  }
  EXPECT_DOUBLE_EQ(z.colour[0], 0.3);
  EXPECT_DOUBLE_EQ(z.colour[1], 0.6);
  EXPECT_DOUBLE_EQ(z.colour[2], 0.8);
}

TEST(ImageZoneOverlay, TwoEyeMixingRule) {
  // Left zone of Y 0.2 and right zone of Y 0.6 at adaptation 0.1:
  // ka = 0.9 * 0.2 + 0.1 * 0.6 = 0.24, kb = 0.56, Y = (0.2 ka + 0.6 kb) / 0.8 = 0.48.
  ZonePool left, right, out;
  AddSquare(left, 0, 0, 2, 0.2, 0.2, 0.2);
  AddSquare(right, 1, 1, 2, 0.6, 0.6, 0.6);
  IntersectImageZones(left, right, out, 0.1, false);
  ASSERT_EQ(out.count, 1u);
  EXPECT_NEAR(out.At(0)->colour[1], 0.48, 1e-15);
  // The squares share the region from (1,1) to (2,2), of area 1, negative because the result is
  // reversed.
  EXPECT_DOUBLE_EQ(out.At(0)->SignedArea(), -1.0);
  // With the flag set, w = 1 - t: ka = 0.1 * 0.2 + 0.9 * 0.6 = 0.56.
  ZonePool flipped;
  IntersectImageZones(left, right, flipped, 0.1, true);
  ASSERT_EQ(flipped.count, 1u);
  EXPECT_NEAR(flipped.At(0)->colour[1], (0.2 * 0.56 + 0.6 * 0.24) / 0.8, 1e-15);
  // The overlay must leave its inputs as they were, since the same pools were used for two runs.
  EXPECT_EQ(left.count, 1u);
  EXPECT_EQ(left.At(0)->pointCount, 4u);
}

TEST(ImageZoneOverlay, PairsThatCannotOverlapAddNothing) {
  struct Case {
    const char* name;
    double x0, y0;
    bool emptyLeft;
  };
  const Case cases[] = {
      {"far apart", 10, 10, false}, {"sharing an edge", 1, 0, false}, {"empty pool", 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZonePool left, right, out;
    if (!c.emptyLeft) AddSquare(left, 0, 0, 1, 1, 1, 1);
    AddSquare(right, c.x0, c.y0, 1, 1, 1, 1);
    // Starting from 7 shows both a zone added by mistake and a count that was reset.
    out.count = 7;
    for (const auto& [t, flag] : {std::pair{0.5, false}, std::pair{0.1, true}, std::pair{0.0, false}}) {
      IntersectImageZones(left, right, out, t, flag);
      EXPECT_EQ(out.count, 7u);
    }
  }
  // Mixing divides by the sum of both Y values, which is 0 here. The overlap is still added, with
  // X and Z set to 0 instead of a division by zero.
  ZonePool left, right, out;
  AddSquare(left, 0, 0, 1, 0.5, 0, 0.5);
  AddSquare(right, 0.5, 0, 1, 0.5, 0, 0.5);
  IntersectImageZones(left, right, out, 0.5, false);
  ASSERT_EQ(out.count, 1u);
  EXPECT_EQ(out.At(0)->colour[0], 0.0);
  EXPECT_EQ(out.At(0)->colour[2], 0.0);
}

TEST(ImageZoneOverlay, CentreAndDiameter) {
  const Vector2d p[3] = {{0, 0}, {4, 0}, {0, 3}};
  ZOList tri(3, p);
  // Values that cannot be results, so the checks prove that both outputs are written, also for an
  // empty outline.
  double d = -1;
  Vector2d c(9, 9);
  OutlineCentreAndDiameter(tri, &d, &c);
  // The diameter is the longest distance between corners, 5 from legs 3 and 4; the centre is (4 /
  // 3, 3 / 3).
  EXPECT_DOUBLE_EQ(d, 5.0);
  EXPECT_DOUBLE_EQ(c.x, 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(c.y, 1.0);
  OutlineCentreAndDiameter(ZOList(), &d, &c);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(c, Vector2d(0, 0));
}

}  // namespace

}  // namespace gem
