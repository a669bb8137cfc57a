/*
 * Tests outlines kept as linked lists of directed segments: building and measuring them, cutting
 * them with lines and segments, intersecting two of them, and rebuilding closed chains from loose
 * segments. Lists are turned into vectors of point pairs so that whole results compare at once,
 * sorted first where the order of segments is left free. The operations with a spare list run
 * beside their plain forms and must give the same segments, while the summed count of spare and
 * result shows that segments are reused and none is lost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "geometry/OList.h"
#include "geometry/OutlineIntersection.h"

namespace gem {

namespace {

using Seg = std::pair<Vector2d, Vector2d>;

// Counterclockwise, so outlines built from it have positive area; the tests of signs and
// directions rely on that.
const Vector2d kUnitSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

ZOList Square(double x0, double y0, double side) {
  const Vector2d p[4] = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  return ZOList(4, p);
}

std::vector<Seg> Segments(const OList& list) {
  std::vector<Seg> out;
  for (const Otrezok* s = list.First(); s; s = OList::NextOf(s)) out.push_back({s->start, s->end});
  return out;
}

// Orders by start point, then end point. Each segment keeps its direction, so a side running the
// wrong way still fails the comparison.
std::vector<Seg> Sorted(std::vector<Seg> v) {
  auto key = [](const Seg& s) { return std::tuple(s.first.x, s.first.y, s.second.x, s.second.y); };
  std::sort(v.begin(), v.end(), [&](const Seg& a, const Seg& b) { return key(a) < key(b); });
  return v;
}

// Compares joints with ==, not with a tolerance, and the last segment must lead back to the first.
// An empty list passes, so callers check the count as well.
bool IsClosedChain(const OList& list) {
  for (const Otrezok* s = list.First(); s; s = OList::NextOf(s)) {
    const Otrezok* next = OList::NextOf(s) ? OList::NextOf(s) : list.First();
    if (!(s->end == next->start)) return false;
  }
  return true;
}

TEST(Outline, SquareOutlineAreaReverseAndDegeneratePointArrays) {
  ZOList square(4, kUnitSquare);
  ASSERT_EQ(square.Count(), 4u);
  // The list begins with the closing side, from the last point to the first, and not with the side
  // from point 0 to point 1.
  EXPECT_EQ(square.First()->start, Vector2d(0, 1));
  EXPECT_EQ(square.First()->end, Vector2d(0, 0));
  EXPECT_TRUE(IsClosedChain(square));
  EXPECT_EQ(square.TwiceSignedArea(), 2.0);
  // Reversing must turn each segment round as well as the order of the list; with only one of the
  // two, the chain would break.
  square.Reverse();
  EXPECT_EQ(square.TwiceSignedArea(), -2.0);
  EXPECT_TRUE(IsClosedChain(square));

  // The doubled point (1, 0) would give a side of zero length, which is left out: five points,
  // four sides. For the same reason a single point gives an empty outline.
  const Vector2d repeated[5] = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(ZOList(5, repeated).Count(), 4u);
  EXPECT_TRUE(ZOList(1, kUnitSquare).IsEmpty());
  EXPECT_TRUE(ZOList(0, kUnitSquare).IsEmpty());
  EXPECT_EQ(ZOList().TwiceSignedArea(), 0.0);
}

TEST(Outline, SignedSquaredDistanceIsNegativeInsideAndFollowsTheCorner) {
  ZOList square(4, kUnitSquare);
  struct Case {
    Vector2d p;
    double expected;
  };
  // The size is the squared distance to the nearest boundary point: (0.5, 0.25) lies 0.25 above
  // the bottom, giving -0.0625, and (2, 2) is nearest the corner (1, 1), giving 1 + 1 = 2.
  const Case cases[] = {{{2, 0.5}, 1.0}, {{0.5, 0.25}, -0.0625}, {{2, 2}, 2.0}, {{-1, 0.5}, 1.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(square.SignedSquaredDistance(c.p), c.expected);
  // Near the reflex corner (1,1) of an L the point inside is negative.
  const Vector2d l[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  ZOList ell(6, l);
  EXPECT_NEAR(ell.SignedSquaredDistance({0.9, 0.9}), -0.02, 1e-15);  // nearest the corner
  EXPECT_NEAR(ell.SignedSquaredDistance({1.1, 1.1}), 0.01, 1e-15);   // nearest a side, outside
  // An empty outline gives 0, the same value as a point on the boundary, so a caller that must
  // tell them apart has to test for emptiness first.
  EXPECT_EQ(ZOList().SignedSquaredDistance({1, 1}), 0.0);
}

struct ChordCase {
  const char* name;
  std::vector<Vector2d> outline;
  // The table's lines read as a direction (x, y) and an offset c: points p with x * p.y - y * p.x
  // + c = 0, the left side being positive. So {1, 0, -0.5} is y = 0.5 going right, and {0, -1,
  // -0.25} is x = 0.25 going down. Chords run in the line's direction.
  ChordLine line;
  std::vector<Seg> chords;
};

TEST(Outline, LineChordsPlainAndSpareFormsAgree) {
  const std::vector<Vector2d> square(kUnitSquare, kUnitSquare + 4);
  const std::vector<Vector2d> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  const std::vector<ChordCase> cases = {
      {"horizontal through the middle", square, {1, 0, -0.5}, {{{0, 0.5}, {1, 0.5}}}},
      {"along the bottom, square on the left", square, {1, 0, 0}, {{{0, 0}, {1, 0}}}},
      {"along the bottom, square on the right", square, {-1, 0, 0}, {}},
      {"touching a vertex from the negative side", diamond, {1, 0, -1}, {}},
      {"touching a vertex from the positive side", diamond, {-1, 0, 1}, {{{0, 1}, {0, 1}}}},
      {"vertical reversed", square, {0, -1, -0.25}, {{{0.25, 1}, {0.25, 0}}}},
      {"missing", square, {1, 0, 3}, {}},
  };
  for (const ChordCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZOList outline(static_cast<int>(c.outline.size()), c.outline.data());
    OList plain;
    LineChordsInOutline(outline, c.line, plain);
    EXPECT_EQ(Segments(plain), c.chords);
    OList spare, recycled;
    // Three segments are more than any case here needs, so the total must stay at 3; a newly made
    // segment would raise it and a leaked one would lower it.
    for (int i = 0; i < 3; ++i) spare.AddLast(new Otrezok);
    LineChordsInOutlineToSpare(outline, c.line, recycled, spare);
    EXPECT_EQ(Segments(recycled), c.chords);
    EXPECT_EQ(spare.Count() + recycled.Count(), 3u) << "no segment made or lost";
  }
}

TEST(Outline, SegmentPartsInsideComeInReverseOrderInBothForms) {
  // A cup with two prongs, x from 0 to 1 and from 2 to 3, above y = 1. A segment along y = 2
  // therefore crosses the inside twice.
  const Vector2d u[8] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  ZOList cup(8, u);
  // The part farthest along the segment comes first, but each part still runs the segment's own
  // way, left to right.
  const std::vector<Seg> across = {{{2, 2}, {3, 2}}, {{0, 2}, {1, 2}}};
  OList parts;
  SegmentPartsInside(cup, Otrezok({-1, 2}, {4, 2}), parts);
  EXPECT_EQ(Segments(parts), across);
  OList none;
  SegmentPartsInside(cup, Otrezok({1, 1}, {1, 1}), none);
  EXPECT_TRUE(none.IsEmpty());

  // The spare form: the same pieces, made from the spare's items; what the
  // plain form deletes goes back to the spare, so a second run with the
  // stocked spare makes no new segment.
  OList spare, recycled;
  SegmentPartsInsideToSpare(cup, Otrezok({-1, 2}, {4, 2}), recycled, spare);
  EXPECT_EQ(Segments(recycled), across);
  // The spare started empty, so this total is the number of segments the first run made and kept;
  // later runs must not change it.
  const std::uint32_t stock = spare.Count() + recycled.Count();
  recycled.MoveAllToLast(spare);
  SegmentPartsInsideToSpare(cup, Otrezok({-1, 2}, {4, 2}), recycled, spare);
  EXPECT_EQ(Segments(recycled), across);
  EXPECT_EQ(spare.Count() + recycled.Count(), stock);
  // A segment that ends inside a chord: the chord is cut to it, and the
  // chord beyond the segment goes back to the spare.
  OList inside;
  recycled.MoveAllToLast(spare);
  SegmentPartsInsideToSpare(cup, Otrezok({0.5, 2}, {1.5, 2}), inside, spare);
  // The chord from x = 0 to 1 is cut to start at 0.5; the one from 2 to 3 begins past the
  // segment's end at 1.5 and is dropped.
  EXPECT_EQ(Segments(inside), (std::vector<Seg>{{{0.5, 2}, {1, 2}}}));
  EXPECT_EQ(spare.Count() + inside.Count(), stock);
}

struct SquareSpec {
  double x0, y0, side;
};

struct IntersectCase {
  const char* name;
  SquareSpec a, b;
  // Compared after sorting, so the order in the table is free, but the direction of each side
  // counts.
  std::vector<Seg> boundary;
};

TEST(Outline, IntersectionBoundaryPlainAndSpareFormsAgree) {
  // Sides that coincide are the hard cases. With a shared edge, one square goes up x = 1 and the
  // other down it, and nothing remains. With itself, both run the same way and each side must
  // appear once, not twice.
  const std::vector<IntersectCase> cases = {
      {"overlap in a square",
       {0, 0, 2},
       {1, 1, 2},
       {{{1, 1}, {2, 1}}, {{2, 1}, {2, 2}}, {{2, 2}, {1, 2}}, {{1, 2}, {1, 1}}}},
      {"shared edge, opposite ways", {0, 0, 1}, {1, 0, 1}, {}},
      {"with itself",
       {0, 0, 1},
       {0, 0, 1},
       {{{0, 1}, {0, 0}}, {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}}},
      {"inside the other",
       {0, 0, 4},
       {1, 1, 1},
       {{{1, 2}, {1, 1}}, {{1, 1}, {2, 1}}, {{2, 1}, {2, 2}}, {{2, 2}, {1, 2}}}},
      {"apart", {0, 0, 1}, {5, 5, 1}, {}},
  };
  for (const IntersectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZOList a = Square(c.a.x0, c.a.y0, c.a.side);
    ZOList b = Square(c.b.x0, c.b.y0, c.b.side);
    OList out;
    out.AddLast(new Otrezok({9, 9}, {9, 9}));  // replaced, not kept
    IntersectOutlines(a, b, out);
    EXPECT_EQ(Sorted(Segments(out)), Sorted(c.boundary));

    OList spare, recycled;
    IntersectOutlinesToSpare(a, b, recycled, spare);
    EXPECT_EQ(Sorted(Segments(recycled)), Sorted(c.boundary));
    // A second run with the stocked spare allocates nothing new.
    const std::uint32_t stock = spare.Count() + recycled.Count();
    // The result list still holds the first run's segments here: the call has to retire them to
    // the spare itself, or the result would hold them twice or the total would change.
    IntersectOutlinesToSpare(a, b, recycled, spare);
    EXPECT_EQ(Sorted(Segments(recycled)), Sorted(c.boundary));
    EXPECT_EQ(spare.Count() + recycled.Count(), stock);
    // The inputs must keep their sides, since both forms and the repeated run use the same two
    // outlines.
    EXPECT_EQ(a.Count(), 4u);
    EXPECT_EQ(b.Count(), 4u);
  }
  ZOList empty, square = Square(0, 0, 1);
  OList out;
  IntersectOutlines(empty, square, out);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(Outline, ChainFromRebuildsClosedOutlines) {
  // The four sides of the unit square, head to tail but out of order. The caller owns the returned
  // list.
  auto shuffled = [] {
    auto* src = new OList;
    src->AddLast(new Otrezok({1, 1}, {0, 1}));
    src->AddLast(new Otrezok({0, 0}, {1, 0}));
    src->AddLast(new Otrezok({0, 1}, {0, 0}));
    src->AddLast(new Otrezok({1, 0}, {1, 1}));
    return src;
  };
  {
    std::unique_ptr<OList> src(shuffled());
    OList chain;
    chain.ChainFrom(*src);
    EXPECT_EQ(chain.Count(), 4u);
    EXPECT_TRUE(IsClosedChain(chain));
    EXPECT_TRUE(src->IsEmpty());
    EXPECT_EQ(chain.TwiceSignedArea(), 2.0);
  }
  {
    std::unique_ptr<OList> src(shuffled());
    src->GoFirst();
    delete src->TakeCurrent();  // the top side is missing
    OList chain;
    chain.ChainFrom(*src);
    // Three sides remain, running from (0, 1) round to (1, 1); the gap is closed with a new
    // segment, which brings the count back to 4.
    EXPECT_EQ(chain.Count(), 4u);
    EXPECT_TRUE(IsClosedChain(chain));
  }
  {
    OList src, chain;
    src.AddLast(new Otrezok({0, 0}, {1, 0}));
    chain.AddLast(new Otrezok({5, 5}, {6, 6}));
    chain.ChainFrom(src);
    // A lone segment that nothing continues is dropped, not closed by a segment running back, and
    // what the target held before is cleared too.
    EXPECT_TRUE(chain.IsEmpty());
  }
  {
    // A dead end first: the next chain starts with the last segment and
    // still finds segments that lie before it in the source.
    OList src, chain;
    src.AddLast(new Otrezok({5, 5}, {6, 6}));
    src.AddLast(new Otrezok({0, 0}, {1, 0}));
    src.AddLast(new Otrezok({1, 0}, {1, 1}));
    src.AddLast(new Otrezok({0, 1}, {0, 0}));
    chain.ChainFrom(src);
    // The dead end is discarded. The chain runs (0, 1), (0, 0), (1, 0), (1, 1), and the added
    // closing side makes the fourth segment.
    EXPECT_EQ(chain.Count(), 4u);
    EXPECT_TRUE(IsClosedChain(chain));
    EXPECT_EQ(chain.TwiceSignedArea(), 2.0);
    EXPECT_TRUE(src.IsEmpty());
  }
  {
    // Nearly matching joints are made exact.
    OList src, chain;
    src.AddLast(new Otrezok({0, 0}, {1, 0}));
    src.AddLast(new Otrezok({1 + 1e-12, 0}, {0, 1}));
    src.AddLast(new Otrezok({0, 1 - 1e-12}, {1e-12, 0}));
    chain.ChainFrom(src);
    // Gaps of 1e-12 are closed by moving end points, not by adding tiny segments, so the count
    // stays 3.
    EXPECT_EQ(chain.Count(), 3u);
    EXPECT_TRUE(IsClosedChain(chain));
  }
}

TEST(Outline, ResizeOutline) {
  ZOList square(4, kUnitSquare);
  ResizeOutline(square, 6);
  EXPECT_EQ(square.Count(), 6u);
  ResizeOutline(square, 2);
  ASSERT_EQ(square.Count(), 2u);
  // Shrinking removes from the end: the first segment is still the closing side that the
  // constructor put there.
  EXPECT_EQ(square.First()->start, Vector2d(0, 1));
  ResizeOutline(square, 0);
  EXPECT_TRUE(square.IsEmpty());
}

}  // namespace

}  // namespace gem
