// The grid that finds the discs that may meet a disc, and the overlay of two
// pictures that uses it: the same overlaps, in the same order, as testing
// every pair of zones.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/DiscGrid.h"
#include "geometry/ImageZoneIntersection.h"
#include "geometry/OutlineIntersection.h"
#include "geometry/ZonePool.h"

namespace gem {
namespace {

// The pair test of the picture overlay: discs whose centres are no farther
// apart than the sum of their radii meet (a comparison with a value that is
// not a number never rules a pair out).
bool Meet(const DiscGrid::Disc& a, const DiscGrid::Disc& b) {
  const double dx = a.centre.x - b.centre.x, dy = a.centre.y - b.centre.y;
  return !(std::sqrt(dx * dx + dy * dy) > a.radius + b.radius);
}

// Many small discs, a few large ones and some that cannot be gridded.
std::vector<DiscGrid::Disc> RandomDiscs(std::mt19937& random, int n) {
  std::uniform_real_distribution<double> position(-5.0, 5.0), small(0.0, 0.05), large(0.5, 6.0), pick(0.0, 1.0);
  std::vector<DiscGrid::Disc> discs;
  for (int i = 0; i < n; ++i) {
    DiscGrid::Disc d{Vector2d(position(random), position(random)),
                     pick(random) < 0.95 ? small(random) : large(random)};
    const double odd = pick(random);
    if (odd < 0.005) d.radius = std::numeric_limits<double>::quiet_NaN();
    else if (odd < 0.01) d.centre.x = 1e200;
    discs.push_back(d);
  }
  return discs;
}

TEST(DiscGrid, FindsEveryDiscThatMeetsTheQueryOnceAndInOrder) {
  std::mt19937 random(20261224);
  const std::vector<DiscGrid::Disc> discs = RandomDiscs(random, 2000);
  const std::vector<DiscGrid::Disc> queries = RandomDiscs(random, 300);
  DiscGrid grid(discs);
  std::vector<std::uint32_t> near;
  for (const DiscGrid::Disc& q : queries) {
    grid.Near(q, near);
    for (std::size_t k = 1; k < near.size(); ++k) ASSERT_LT(near[k - 1], near[k]);
    std::vector<char> found(discs.size(), 0);
    for (std::uint32_t i : near) found[i] = 1;
    for (std::uint32_t i = 0; i < discs.size(); ++i) ASSERT_TRUE(found[i] || !Meet(q, discs[i])) << "disc " << i;
  }
}

TEST(DiscGrid, ASmallDiscFindsOnlyItsNeighbours) {
  // A 100 x 100 lattice of discs of radius 0.1, one apart: a disc at a
  // lattice point can only meet discs a few cells away, not the 10,000.
  std::vector<DiscGrid::Disc> discs;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) discs.push_back({Vector2d(x, y), 0.1});
  DiscGrid grid(discs);
  std::vector<std::uint32_t> near;
  grid.Near({Vector2d(50.0, 50.0), 0.1}, near);
  EXPECT_GE(near.size(), 1u);
  EXPECT_LE(near.size(), 9u);
}

void AddPolygon(ZonePool& pool, const std::vector<Vector2d>& points, double y) {
  ImageZone* zone = pool.Append();
  ASSERT_NE(zone, nullptr);
  Vector2d* p = zone->AllocatePoints(static_cast<std::uint32_t>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) p[i] = points[i];
  zone->colour[0] = zone->colour[2] = 0.5 * y;
  zone->colour[1] = y;
}

// Squares and triangles of many sizes, some sharing edges with others.
void RandomPicture(std::mt19937& random, int n, ZonePool& pool) {
  std::uniform_real_distribution<double> position(-3.0, 3.0), size(0.01, 0.4), pick(0.0, 1.0);
  for (int i = 0; i < n; ++i) {
    const double x = position(random), y = position(random), s = pick(random) < 0.97 ? size(random) : 2.5;
    if (pick(random) < 0.5) AddPolygon(pool, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, pick(random));
    else AddPolygon(pool, {{x, y}, {x + s, y}, {x, y + s}}, pick(random));
  }
}

// What the overlay gave when every pair was tested: outlines last zone
// first, every pair whose discs meet intersected in that order.
std::vector<std::vector<Vector2d>> OverlapsOfEveryPair(const ZonePool& a, const ZonePool& b) {
  auto outlines = [](const ZonePool& pool) {
    std::vector<std::unique_ptr<ZOList_ext>> list;
    for (std::uint32_t i = pool.count; i-- > 0;) {
      const ImageZone* z = pool.Find(i);
      auto o = std::make_unique<ZOList_ext>(static_cast<std::int32_t>(z->pointCount), z->points);
      Vector2d c;
      OutlineCentreAndDiameter(*o, &o->diameter, &c);
      o->centreX = c.x;
      o->centreY = c.y;
      list.push_back(std::move(o));
    }
    return list;
  };
  const auto la = outlines(a), lb = outlines(b);
  std::vector<std::vector<Vector2d>> overlaps;
  for (const auto& oa : la)
    for (const auto& ob : lb) {
      if (!Meet({Vector2d(oa->centreX, oa->centreY), oa->diameter},
                {Vector2d(ob->centreX, ob->centreY), ob->diameter}))
        continue;
      OList boundary;
      IntersectOutlines(*oa, *ob, boundary);
      if (boundary.Count() < 3) continue;
      ZOList chain;
      chain.ChainFrom(boundary);
      if (chain.Count() < 3) continue;
      std::vector<Vector2d> points;
      for (const Otrezok* s = chain.First(); s; s = OList::NextOf(s)) points.insert(points.begin(), s->start);
      overlaps.push_back(points);
    }
  return overlaps;
}

TEST(ImageZoneOverlay, GivesTheOverlapsOfEveryPairInTheSameOrder) {
  std::mt19937 random(7);
  ZonePool left, right, out;
  RandomPicture(random, 400, left);
  RandomPicture(random, 400, right);
  const std::vector<std::vector<Vector2d>> expected = OverlapsOfEveryPair(left, right);
  IntersectImageZones(left, right, out, 0.1, false);
  ASSERT_EQ(out.count, expected.size());
  ASSERT_GT(out.count, 100u);
  for (std::uint32_t i = 0; i < out.count; ++i) {
    const ImageZone* z = out.Find(i);
    ASSERT_EQ(z->pointCount, expected[i].size()) << "overlap " << i;
    for (std::uint32_t k = 0; k < z->pointCount; ++k) {
      EXPECT_EQ(z->points[k].x, expected[i][k].x);
      EXPECT_EQ(z->points[k].y, expected[i][k].y);
    }
  }
}

}  // namespace
}  // namespace gem
