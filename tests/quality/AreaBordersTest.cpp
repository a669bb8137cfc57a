#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ZoneFixtures.h"
#include "quality/AreaBorders.h"

namespace gem {
namespace {

using fixtures::FillPool;
using fixtures::Rect;
using fixtures::ZoneSpec;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// A border between two zones, by pool index, from start to end.
struct SharedBorder {
  int zone1;
  int zone2;
  Vector2d start;
  Vector2d end;
};

struct BorderCase {
  const char* name;
  std::vector<ZoneSpec> zones;
  std::vector<SharedBorder> shared;  // in the order they are found
  int outerCount;
  double outerLength;
};

TEST(AreaBorders, SharedStretchesOfZoneEdgesBecomeBordersOfBothAreas) {
  const std::vector<BorderCase> cases = {
      {"two squares sharing a full side", {Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)}, {{0, 1, {1, 0}, {1, 1}}}, 6, 6.0},
      // The big square's top edge meets the first small square along part
      // of its length: the border takes the small side, and the rest of the
      // edge is matched again by the second small square.
      {"two small squares along one long side, from its corner",
       {Rect(0, 0, 2, 2), Rect(0, 2, 1, 3), Rect(1, 2, 2, 3)},
       {{1, 2, {1, 2}, {1, 3}}, {0, 1, {1, 2}, {0, 2}}, {0, 2, {2, 2}, {1, 2}}},
       7,
       10.0},
      // The new edge lies within an open edge that starts at its end: the
      // open edge keeps the stretch beyond.
      {"new edge within an open edge, at the open edge's start",
       {Rect(1, 2, 2, 3), Rect(0, 0, 2, 2)},
       {{0, 1, {1, 2}, {2, 2}}},
       7,
       10.0},
      // The open edge ends at the new edge's start and reaches beyond its
      // end: the open edge keeps the stretch before.
      {"new edge within an open edge, at the open edge's end",
       {Rect(0, 0, 1, 1), Rect(0, -1, 2, 0)},
       {{0, 1, {0, 0}, {1, 0}}},
       7,
       8.0},
      // The open edge ends at the new edge's start and is shorter: the new
      // edge keeps the rest and goes on matching.
      {"open edge within a new edge, at the new edge's start",
       {Rect(0, 0, 2, 1), Rect(0, -1, 1, 0)},
       {{0, 1, {0, 0}, {1, 0}}},
       7,
       8.0},
      {"repeated vertex: its zero-length edge takes no part",
       {{{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2}},
       {},
       4,
       4.0},
      {"a spike of one zone: its two edges cancel without a border",
       {{{{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2}},
       {},
       4,
       4.0},
      {"squares touching at a corner share nothing", {Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}, {}, 8, 8.0},
      // Matching needs a common end point: a side strictly inside a longer
      // side (a T-junction at both ends) stays outer on both zones.
      {"side strictly inside a longer side", {Rect(0, 0, 3, 3), Rect(1, 3, 2, 4)}, {}, 8, 16.0},
      {"ends 5e-9 apart still meet",
       {Rect(0, 0, 1, 1), Rect(1 + 5e-9, 0, 2, 1)},
       {{0, 1, {1, 0}, {1, 1}}},
       6,
       6.0 - 1e-8},
      {"ends 2e-8 apart do not", {Rect(0, 0, 1, 1), Rect(1 + 2e-8, 0, 2, 1)}, {}, 8, 8.0 - 4e-8},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZonePool pool;
    FillPool(pool, c.zones);
    ColorAreaList areas;
    ColorAreaBorderList borders;
    BuildAreaBorders(pool, areas, borders);
    ASSERT_EQ(areas.Count(), c.zones.size());

    std::vector<const ColorAreaBorder*> shared;
    int outerCount = 0;
    double outerLength = 0.0;
    for (const ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b)) {
      EXPECT_DOUBLE_EQ(b->length, Length(b->endPoint - b->startPoint));
      EXPECT_EQ(b->difference, 0.0);
      if (b->IsOuter()) {
        ++outerCount;
        outerLength += b->length;
      } else {
        EXPECT_NE(b->area1, b->area2);
        shared.push_back(b);
      }
    }
    EXPECT_EQ(outerCount, c.outerCount);
    EXPECT_NEAR(outerLength, c.outerLength, 1e-12);
    ASSERT_EQ(shared.size(), c.shared.size());
    for (std::size_t i = 0; i < shared.size(); ++i) {
      const SharedBorder& want = c.shared[i];
      const ColorAreaBorder& got = *shared[i];
      SCOPED_TRACE("shared border " + std::to_string(i));
      EXPECT_EQ(fixtures::ZoneIndexOf(areas, got.area1, pool.count), want.zone1);
      EXPECT_EQ(fixtures::ZoneIndexOf(areas, got.area2, pool.count), want.zone2);
      EXPECT_NEAR(got.startPoint.x, want.start.x, 1e-8);
      EXPECT_NEAR(got.startPoint.y, want.start.y, 1e-8);
      EXPECT_NEAR(got.endPoint.x, want.end.x, 1e-8);
      EXPECT_NEAR(got.endPoint.y, want.end.y, 1e-8);
    }
  }
}

// One call of the matching step on an open list built by hand: the open
// edges (newest first) are written "area:(x,y)->(x,y)", the borders
// "area1|area2:(x,y)->(x,y)".
struct Edge {
  char area;
  Vector2d start, end;
};

struct MatchCase {
  const char* name;
  std::vector<Edge> open;
  std::vector<std::string> borders;
  std::vector<std::string> openAfter;
  std::uint32_t spareAfter;
};

// "label:(x,y)->(x,y)", the points' coordinates as whole numbers.
std::string SegmentText(const std::string& label, const Vector2d& start, const Vector2d& end) {
  std::ostringstream text;
  text << label << ":(" << start.x << "," << start.y << ")->(" << end.x << "," << end.y << ")";
  return text.str();
}

TEST(AreaBorders, MatchingTheNewestOpenEdgeFollowsItsPartners) {
  const std::vector<MatchCase> cases = {
      {"an edge whose ends meet goes to spare alone",
       {{'a', {1, 1}, {1, 1}}, {'b', {1, 1}, {0, 0}}},
       {},
       {"b:(1,1)->(0,0)"},
       1},
      {"the exact reverse of another area's edge closes both",
       {{'a', {1, 0}, {1, 1}}, {'c', {5, 5}, {6, 6}}, {'b', {1, 1}, {1, 0}}},
       {"a|b:(1,0)->(1,1)"},
       {"c:(5,5)->(6,6)"},
       2},
      {"the exact reverse of the same area's edge closes both without a border",
       {{'a', {1, 0}, {1, 1}}, {'a', {1, 1}, {1, 0}}},
       {},
       {},
       2},
      {"within an edge that starts at its end: that edge keeps the rest and comes first",
       {{'a', {1, 0}, {2, 0}}, {'c', {5, 5}, {6, 6}}, {'b', {2, 0}, {0, 0}}},
       {"a|b:(1,0)->(2,0)"},
       {"b:(1,0)->(0,0)", "c:(5,5)->(6,6)"},
       1},
      {"over a shorter edge that starts at its end: the new edge keeps the rest",
       {{'a', {0, 0}, {2, 0}}, {'b', {2, 0}, {1, 0}}},
       {"a|b:(1,0)->(2,0)"},
       {"a:(0,0)->(1,0)"},
       1},
      {"within an edge that ends at its start: that edge keeps the rest and comes first",
       {{'a', {1, 0}, {2, 0}}, {'c', {5, 5}, {6, 6}}, {'b', {3, 0}, {1, 0}}},
       {"a|b:(1,0)->(2,0)"},
       {"b:(3,0)->(2,0)", "c:(5,5)->(6,6)"},
       1},
      {"over a shorter edge that ends at its start: the new edge keeps the rest",
       {{'a', {1, 0}, {3, 0}}, {'b', {2, 0}, {1, 0}}},
       {"a|b:(1,0)->(2,0)"},
       {"a:(2,0)->(3,0)"},
       1},
      {"the rest of a shortened edge matches a third area",
       {{'a', {0, 0}, {3, 0}}, {'b', {3, 0}, {2, 0}}, {'c', {2, 0}, {0, 0}}},
       {"a|b:(2,0)->(3,0)", "a|c:(0,0)->(2,0)"},
       {},
       3},
      {"edges of one area running along each other stay as they are",
       {{'a', {1, 0}, {2, 0}}, {'a', {2, 0}, {0, 0}}},
       {},
       {"a:(1,0)->(2,0)", "a:(2,0)->(0,0)"},
       0},
      {"an edge that turns away at a common end is passed over",
       {{'a', {0, 0}, {1, 0}}, {'b', {1, 0}, {1, 1}}},
       {},
       {"a:(0,0)->(1,0)", "b:(1,0)->(1,1)"},
       0},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ColorArea areas[3];
    auto areaOf = [&](char name) { return &areas[name - 'a']; };
    auto nameOf = [&](const ColorArea* area) { return static_cast<char>('a' + (area - areas)); };
    OList open, spare;
    for (const Edge& e : c.open) {
      auto* edge = new Otrezok(e.start, e.end);
      edge->SetInfoPointer(areaOf(e.area));
      open.AddLast(edge);
    }
    open.GoFirst();
    ColorAreaBorderList borders;
    MatchAreaSegment(open, spare, borders);

    std::vector<std::string> gotBorders, gotOpen;
    for (const ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b)) {
      gotBorders.push_back(SegmentText({nameOf(b->area1), '|', nameOf(b->area2)}, b->startPoint, b->endPoint));
      EXPECT_EQ(b->length, Length(b->endPoint - b->startPoint));
    }
    for (const Otrezok* e = open.First(); e; e = OList::NextOf(e))
      gotOpen.push_back(SegmentText({nameOf(AreaOfEdge(*e))}, e->start, e->end));
    EXPECT_EQ(gotBorders, c.borders);
    EXPECT_EQ(gotOpen, c.openAfter);
    EXPECT_EQ(spare.Count(), c.spareAfter);
  }
}

TEST(AreaBorders, AreasCarryTheZonesColourAreaAndDiameterLastZoneFirst) {
  ZonePool pool;
  FillPool(pool, {Rect(0, 0, 1, 1), {{{0, 0}, {-3, 0}, {-3, -4}}, 0.25}});  // clockwise triangle
  ColorAreaList areas;
  ColorAreaBorderList borders;
  BuildAreaBorders(pool, areas, borders);
  ASSERT_EQ(areas.Count(), 2u);
  const ColorArea& triangle = *areas.First();
  EXPECT_EQ(triangle.colour[1], 0.25);
  EXPECT_EQ(triangle.area, 6.0);  // absolute area of a clockwise zone
  EXPECT_EQ(triangle.diameter, 5.0);
  EXPECT_EQ(triangle.cluster, nullptr);
  const ColorArea& square = *ColorAreaList::NextOf(&triangle);
  EXPECT_EQ(square.area, 1.0);
  EXPECT_DOUBLE_EQ(square.diameter, std::sqrt(2.0));
}

TEST(AreaBorders, ZonesWithoutVerticesOrPagesBecomeEmptyAreasWithoutBorders) {
  ZonePool pool;
  pool.Append();  // no vertices
  pool.At(0)->colour[1] = 0.7;
  pool.count = 2048;  // zones 1 .. 1023 empty, page 1 never made
  ColorAreaList areas;
  ColorAreaBorderList borders;
  BuildAreaBorders(pool, areas, borders);
  EXPECT_EQ(areas.Count(), 2048u);
  EXPECT_EQ(borders.Count(), 0u);
  EXPECT_FALSE(pool.HasPage(1));  // reading made no page
  EXPECT_EQ(areas.Last()->colour[1], 0.7);
  EXPECT_EQ(areas.Last()->area, 0.0);
}

// Rectangles and triangles on a coarse lattice, some clockwise, many of
// them overlapping: edges run along each other in every way, and several
// open edges often touch a new one at once.
// With a jitter, every vertex moves by up to that much in x and y, so that
// copies of one point meet or miss each other near the tolerance.
std::vector<ZoneSpec> LatticeView(std::uint32_t seed, int zoneCount, double offset, double jitter = 0.0) {
  std::uint32_t state = seed;
  auto next = [&](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
  };
  std::vector<ZoneSpec> zones;
  for (int k = 0; k < zoneCount; ++k) {
    const double x = offset + next(6), y = offset + next(6);
    const double w = 1 + next(3), h = 1 + next(3);
    ZoneSpec z = next(3) == 0 ? ZoneSpec{{{x, y}, {x + w, y}, {x, y + h}}, 0.1}
                              : Rect(x, y, x + w, y + h, 0.1 + 0.1 * next(8));
    if (next(4) == 0) std::reverse(z.points.begin(), z.points.end());
    for (Vector2d& p : z.points) {
      p.x += jitter * (next(2001) - 1000) / 1000.0;
      p.y += jitter * (next(2001) - 1000) / 1000.0;
    }
    zones.push_back(z);
  }
  return zones;
}

struct BorderRecord {
  int zone1, zone2;
  Vector2d start, end;
  double length;
  bool operator==(const BorderRecord&) const = default;
};

std::vector<BorderRecord> Borders(const std::vector<ZoneSpec>& zones, BorderSearch search) {
  ZonePool pool;
  FillPool(pool, zones);
  ColorAreaList areas;
  ColorAreaBorderList borders;
  BuildAreaBorders(pool, areas, borders, search);
  std::vector<BorderRecord> out;
  for (const ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b))
    out.push_back({fixtures::ZoneIndexOf(areas, b->area1, pool.count),
                   b->area2 ? fixtures::ZoneIndexOf(areas, b->area2, pool.count) : -1, b->startPoint, b->endPoint,
                   b->length});
  return out;
}

TEST(AreaBorders, TheEdgeIndexFindsTheSameBordersAsTheListWalk) {
  int shared = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<ZoneSpec> zones = LatticeView(seed, 30, 0.0);
    const std::vector<BorderRecord> walked = Borders(zones, BorderSearch::kListWalk);
    EXPECT_EQ(Borders(zones, BorderSearch::kIndexed), walked);
    for (const BorderRecord& b : walked) shared += b.zone2 >= 0;
  }
  EXPECT_GT(shared, 400);  // the views really share edges

  // Off the decimal grid, with copies of a point up to 1.2e-8 apart.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<ZoneSpec> zones = LatticeView(seed, 30, 123.456789, 0.6e-8);
    EXPECT_EQ(Borders(zones, BorderSearch::kIndexed), Borders(zones, BorderSearch::kListWalk));
  }
}

TEST(AreaBorders, PointsTooFarOutForTheIndexAreWalked) {
  // 1e12 is beyond the index's reach; the walk still matches the shared
  // side (the points are exact in double at that size).
  const std::vector<ZoneSpec> zones = {Rect(1e12, 0, 1e12 + 1, 1), Rect(1e12 + 1, 0, 1e12 + 2, 1)};
  const std::vector<BorderRecord> borders = Borders(zones, BorderSearch::kIndexed);
  EXPECT_EQ(borders, Borders(zones, BorderSearch::kListWalk));
  EXPECT_EQ(std::count_if(borders.begin(), borders.end(), [](const BorderRecord& b) { return b.zone2 >= 0; }), 1);
  const std::vector<ZoneSpec> notFinite = {Rect(0, 0, 1, 1), {{{0, 0}, {kNotANumber, 1}, {1, 1}}, 0.2}};
  const std::vector<BorderRecord> walked = Borders(notFinite, BorderSearch::kListWalk);
  const std::vector<BorderRecord> indexed = Borders(notFinite, BorderSearch::kIndexed);
  ASSERT_EQ(indexed.size(), walked.size());  // not-a-number points compare unequal: compare the areas
  for (std::size_t i = 0; i < walked.size(); ++i) {
    EXPECT_EQ(indexed[i].zone1, walked[i].zone1);
    EXPECT_EQ(indexed[i].zone2, walked[i].zone2);
  }
}

}  // namespace
}  // namespace gem
