/*
 * Exercises operations on closed polygons kept as linked lists of directed edges: area, clipping,
 * merging, chaining, splitting, refining, building from points or index rings, and projecting to
 * two dimensions and back. A test usually builds a loop with Fill, applies one operation, then
 * compares the snapshot from Edges or asks IsClosed whether each end still meets the next start.
 * Several operations take edges from a spare list and put surplus ones back, so the sum of both
 * counts shows whether edges were reused or newly made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/FacetRing.h"
#include "geometry/RList.h"

namespace gem {

namespace {

using Edge = std::pair<Vec3, Vec3>;

// Makes as many edges as there are points. The index wraps, so with four points the last edge runs
// from p[3] to p[(3 + 1) % 4] = p[0] and closes the loop. Two points give an edge there and
// another one back.
void Fill(RList& list, const std::vector<Vec3>& p) {
  for (size_t i = 0; i < p.size(); ++i) list.AddLast(new Rebro(p[i], p[(i + 1) % p.size()]));
}

// Copies the end points out of the list, so a result can be compared by value without regard to
// which edge objects carry it.
std::vector<Edge> Edges(const RList& list) {
  std::vector<Edge> out;
  for (const Rebro* e = list.First(); e; e = RList::NextOf(e)) out.push_back({e->start, e->end});
  return out;
}

// An empty list counts as closed because the loop never runs, so the tests check the number of
// edges as well.
bool IsClosed(const RList& list) {
  for (const Rebro* e = list.First(); e; e = RList::NextOf(e)) {
    // The last edge has no successor; its end has to meet the start of the first edge instead.
    const Rebro* next = RList::NextOf(e) ? RList::NextOf(e) : list.First();
    if (!(e->end == next->start)) return false;
  }
  return true;
}

const std::vector<Vec3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(EdgeList, AreaFootDistanceAndCentroid) {
  RList square;
  Fill(square, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});
  EXPECT_DOUBLE_EQ(EdgeListArea(square), 1.0);
  // Reversing has to swap the ends of each edge as well as the order. With the order alone
  // changed, (0,1)->(0,0) would be followed by (1,1)->(0,1), and the IsClosed check below would
  // fail.
  square.Reverse();
  EXPECT_DOUBLE_EQ(EdgeListArea(square), 1.0);
  EXPECT_TRUE(IsClosed(square));
  EXPECT_EQ(EdgeListArea(RList()), 0.0);

  const Vec3 a{0, 0, 0}, b{2, 0, 0};
  // The parameter is the foot's position along the edge as a fraction of its length. For x = 3 and
  // x = -1 it would be 1.5 and -0.5, both off the edge, and such feet are reported as 0. For x = 1
  // it is 1 / 2 = 0.5.
  EXPECT_EQ(EdgeFootParameter(a, b, {3, 1, 0}), 0.0);
  EXPECT_EQ(EdgeFootParameter(a, b, {-1, 1, 0}), 0.0);
  EXPECT_EQ(EdgeFootParameter(a, b, {1, 5, 0}), 0.5);

  const Rebro edge(a, b);
  // The three cases are a foot inside the edge, 2 * 2 = 4, then the nearest point being the start,
  // 1 + 1 = 2, and the end, 2 * 2 + 1 = 5.
  EXPECT_DOUBLE_EQ(edge.SquaredDistanceTo({1, 2, 0}), 4.0);
  EXPECT_DOUBLE_EQ(edge.SquaredDistanceTo({-1, 1, 0}), 2.0);
  EXPECT_DOUBLE_EQ(edge.SquaredDistanceTo({4, 0, 1}), 5.0);

  const Vec3 c = square.Centroid();
  EXPECT_DOUBLE_EQ(c.x, 0.5);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  EXPECT_DOUBLE_EQ(c.z, 5.0);
  RList triangle;
  Fill(triangle, {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
  EXPECT_EQ(triangle.Centroid().x, 1.0);
  EXPECT_EQ(RList().Centroid().x, 0.0);
}

TEST(EdgeList, ClipByAPlaneKeepsTheNegativeSideAndClosesTheGap) {
  RList square;
  Fill(square, kSquare);
  // The plane value is x - 0.5, so the half with x below 0.5 stays. The edge along y = 0 is cut to
  // end at 0.5, the one at x = 1 goes, and a new edge from (0.5,0) to (0.5,1) fills the gap in its
  // place.
  ClipEdgeListByPlane(square, Plane3{{1, 0, 0}, -0.5});
  const std::vector<Edge> expected = {
      {{0, 0, 0}, {0.5, 0, 0}}, {{0.5, 0, 0}, {0.5, 1, 0}}, {{0.5, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};
  EXPECT_EQ(Edges(square), expected);
  const Rebro* gap = RList::NextOf(square.First());
  // The edge that fills the gap gets info 0, while the original edges keep the unset marker, so
  // the two kinds can be told apart after a clip.
  EXPECT_EQ(gap->Info(), 0);
  EXPECT_EQ(square.First()->Info(), DovrelItem::kNoInfo);

  struct Case {
    const char* name;
    Plane3 plane;
    size_t edges;
  };
  // Signed values at the corners decide each case: -1 everywhere keeps all, +1 everywhere removes
  // all, and 0 everywhere counts as removed. In the last case (0,0) has 0.5 and the others are
  // negative, so the first and last edges are shortened and the new edge joins the end of the list
  // to its head: 4 + 1 = 5.
  const Case cases[] = {{"all kept", {{0, 0, 1}, -1}, 4},
                        {"all removed", {{0, 0, -1}, 1}, 0},
                        {"polygon in the plane", {{0, 0, 1}, 0}, 0},
                        {"corner cut, gap before the first edge", {{-1, -1, 0}, 0.5}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RList plain, recycled, spare;
    Fill(plain, kSquare);
    Fill(recycled, kSquare);
    spare.AddLast(new Rebro);
    ClipEdgeListByPlane(plain, c.plane);
    ClipEdgeListByPlaneToSpare(recycled, c.plane, spare);
    EXPECT_EQ(Edges(plain).size(), c.edges);
    EXPECT_EQ(Edges(recycled), Edges(plain));
    EXPECT_TRUE(IsClosed(plain));
    // Four polygon edges and one spare make five objects. The corner cut uses the spare for its
    // gap edge, and removed edges go to the spare list, so the total stays five.
    EXPECT_EQ(spare.Count() + recycled.Count(), std::max<size_t>(5, c.edges));
  }
}

TEST(EdgeList, MergeCollinearEdges) {
  struct Case {
    const char* name;
    std::vector<Vec3> polygon;
    size_t edges;
  };
  // The second case puts the removable point between the last and the first edge, where a merge
  // must look across the end of the list. Polygons without area vanish entirely rather than
  // leaving two edges that run back and forth.
  const std::vector<Case> cases = {
      {"square with a midpoint", {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4},
      {"midpoint on the closing joint", {{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 4},
      {"collinear triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0},
      {"two edges", {{0, 0, 0}, {1, 0, 0}}, 0},
      {"square", kSquare, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RList list;
    Fill(list, c.polygon);
    list.MergeCollinearEdges();
    EXPECT_EQ(list.Count(), c.edges);
    // The cases that leave edges all describe the unit square, hence the fixed area of 1.
    if (c.edges) {
      EXPECT_TRUE(IsClosed(list));
      EXPECT_DOUBLE_EQ(EdgeListArea(list), 1.0);
    }
  }
}

TEST(EdgeList, ChainClosedLoopFromShuffledEdges) {
  ZRList source, loop;
  source.AddLast(new Rebro({1, 1, 0}, {0, 1, 0}));
  source.AddLast(new Rebro({0, 0, 0}, {1, 0, 0}));
  source.AddLast(new Rebro({5, 5, 5}, {6, 6, 6}));  // joins nothing
  // Ends 1e-12 away from the start of the edge it has to meet, so joints must be matched within a
  // tolerance.
  source.AddLast(new Rebro({0, 1, 0}, {0, 0, 1e-12}));
  source.AddLast(new Rebro({1, 0, 0}, {1, 1, 0}));
  // An edge already in the loop list is not part of the result: the count afterwards is 4, not 5.
  loop.AddLast(new Rebro);
  loop.ChainClosedLoop(source);
  EXPECT_EQ(loop.Count(), 4u);
  EXPECT_TRUE(IsClosed(loop));
  EXPECT_EQ(source.Count(), 1u);

  ZRList open, none;
  open.AddLast(new Rebro({0, 0, 0}, {1, 0, 0}));
  open.AddLast(new Rebro({1, 0, 0}, {1, 1, 0}));
  // Two edges that never return to their start give no loop at all, not a partial chain.
  none.ChainClosedLoop(open);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(EdgeList, SplittingAnEdgeInsertsItsFarPartAfterItFromTheSpare) {
  RList square, spare;
  Fill(square, kSquare);
  square.SetCurrent(RList::NextOf(square.First()));  // (1,0,0) -> (1,1,0)
  square.Current()->SetInfo(7);
  auto* kept = new Rebro({9, 9, 9}, {9, 9, 9});
  kept->SetInfo(3);
  spare.AddLast(kept);
  spare.AddLast(new Rebro);

  // The cut lies a quarter of the way along, at (1,0.25,0). The old edge keeps the near part and
  // its info 7, and the far part goes into the edge taken from the head of the spare list.
  SplitEdgeAt(square, 0.25, spare);
  EXPECT_EQ(square.Current(), kept);  // the spare's first edge, now current
  EXPECT_EQ(spare.Count(), 1u);
  EXPECT_EQ(Edges(square), (std::vector<Edge>{{{0, 0, 0}, {1, 0, 0}},
                                              {{1, 0, 0}, {1, 0.25, 0}},
                                              {{1, 0.25, 0}, {1, 1, 0}},
                                              {{1, 1, 0}, {0, 1, 0}},
                                              {{0, 1, 0}, {0, 0, 0}}}));
  EXPECT_TRUE(IsClosed(square));
  EXPECT_EQ(kept->Info(), 3);  // each edge keeps its own info word
  EXPECT_EQ(RList::PrevOf(kept)->Info(), 7);

  // With an empty spare the far part is a new edge, marked as carrying no
  // information yet.
  RList line, none;
  // Two points make two edges, so one split gives three.
  Fill(line, {{0, 0, 0}, {4, 0, 0}});
  line.GoFirst();
  SplitEdgeAt(line, 0.5, none);
  EXPECT_EQ(line.Count(), 3u);
  EXPECT_EQ(line.Current(), RList::NextOf(line.First()));
  EXPECT_EQ(line.Current()->start, (Vec3{2, 0, 0}));
  EXPECT_EQ(line.Current()->end, (Vec3{4, 0, 0}));
  EXPECT_EQ(line.First()->end, (Vec3{2, 0, 0}));
  EXPECT_EQ(line.Current()->Info(), -123456789);
}

TEST(EdgeList, RefineSplitsAtTheFeetOfThePerpendiculars) {
  RList square, spare;
  Fill(square, kSquare);
  // The foot from the centre is the midpoint of each side, which turns four edges into eight. By
  // the formula used further down h = 0.5 (4 - 1) / 3 = 0.5, so the halves are not cut again.
  RefinePolygon(square, {0.5, 0.5, 0}, spare);
  ASSERT_EQ(square.Count(), 8u);
  EXPECT_TRUE(IsClosed(square));
  EXPECT_EQ(square.First()->end.x, 0.5);

  RList many;
  constexpr int kPoints = 21;
  std::vector<Vec3> p;
  p.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) p.push_back({std::cos(i * 0.3), std::sin(i * 0.3), 0});
  Fill(many, p);
  // The foot from the centre lies at the middle of each chord here too, yet the count does not
  // change: a polygon with this many edges is not refined.
  RefinePolygon(many, {0, 0, 0}, spare);
  EXPECT_EQ(many.Count(), 21u);

  // A long edge is cut into pieces of length h from its start.
  RList thin;
  Fill(thin, {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0}});
  // From this far point every foot falls outside its edge, for example at 10 times the length of
  // the first one, so just the cutting of long edges is at work.
  RefinePolygon(thin, {100, 100, 0}, spare);
  EXPECT_TRUE(IsClosed(thin));
  // h = 0.5 (22 - 1) / 3 = 3.5: each long side becomes 3.5, 3.5 and 3.
  const double lengths[] = {3.5, 3.5, 3, 1, 3.5, 3.5, 3, 1};
  ASSERT_EQ(thin.Count(), 8u);
  int i = 0;
  for (const Rebro* e = thin.First(); e; e = RList::NextOf(e), ++i)
    EXPECT_NEAR(Length(e->end - e->start), lengths[i], 1e-12) << "edge " << i;

  // A polygon collapsed to one point: h = 0, every foot test passes once in
  // the first pass, and the long-edge pass has nothing to cut.
  RList point;
  Fill(point, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  RefinePolygon(point, {0, 0, 0}, spare);
  EXPECT_EQ(point.Count(), 6u);
}

TEST(EdgeList, PointsAndMeshRingsBecomeClosedPolygonsRecyclingTheSpare) {
  RList list, spare;
  for (int i = 0; i < 6; ++i) spare.AddLast(new Rebro);
  list.AddLast(new Rebro);
  // One edge in the list and six spares make seven. Four are needed, so three come from the spare
  // and the total remains seven.
  SetEdgeListFromPoints(list, kSquare.data(), 4, spare);
  EXPECT_EQ(Edges(list).size(), 4u);
  EXPECT_TRUE(IsClosed(list));
  EXPECT_EQ(list.Count() + spare.Count(), 7u);

  // A ring has no stored length: it ends where its first index comes round again, and that repeat
  // is counted. Four corners therefore give 5, and {5, 5} gives 2.
  const std::uint32_t ring[] = {3, 2, 1, 0, 3};
  EXPECT_EQ(FacetRingLength(ring), 5);
  const std::uint32_t tiny[] = {5, 5};
  EXPECT_EQ(FacetRingLength(tiny), 2);
  MeshFacetToEdges(list, ring, kSquare.data(), spare);
  ASSERT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.First()->start, kSquare[3]);
  EXPECT_EQ(list.First()->end, kSquare[2]);
  EXPECT_EQ(list.Count() + spare.Count(), 7u);

  ResizeEdgeList(list, 2);
  EXPECT_EQ(list.Count(), 2u);
  ResizeEdgeList(list, 0);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(EdgeList, DominantAxisProjectionAndLiftRoundTrip) {
  const std::uint32_t ring[] = {0, 1, 2, 0};
  const Vec3 v[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
  struct Case {
    Vec3 normal;
    Vector2d first;
  };
  // The axis with the largest normal component is dropped, x before y before z on a tie. The
  // remaining two are ordered so that the outline keeps its sense seen along the normal: (0,0,1)
  // turns (1,2,3) into (1,2), while (0,0,-1) gives (2,1).
  const Case cases[] = {{{0, 0, 1}, {1, 2}}, {{0, 0, -1}, {2, 1}}, {{1, 1, 0}, {2, 3}}, {{0, -1, 1}, {1, 3}}};
  for (const Case& c : cases) {
    OList outline, spare;
    ProjectMeshFacet(outline, ring, c.normal, v, spare);
    ASSERT_EQ(outline.Count(), 3u);
    EXPECT_EQ(outline.First()->start, c.first);
  }

  // A tilted counter-clockwise triangle projects counter-clockwise and lifts back.
  const Vec3 n{0.3, -0.5, 0.8};
  RList tri;
  // The corners satisfy 0.3x - 0.5y + 0.8z = 0, for example 0.3 - 0.8 * 0.375 = 0. Lifting can
  // therefore recover the dropped z from the plane.
  Fill(tri, {{0, 0, 0}, {1, 0, -0.375}, {0, 1, 0.625}});
  const Plane3 plane{n, 0.0};
  OList outline;
  ProjectEdgesToDominantPlane(outline, tri, n);
  EXPECT_GT(outline.TwiceSignedArea(), 0.0);
  RList lifted;
  LiftOutlineToPlane(lifted, outline, plane);
  const auto a = Edges(tri), b = Edges(lifted);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(Length(a[i].first - b[i].first), 0.0, 1e-12);
    EXPECT_NEAR(Length(a[i].second - b[i].second), 0.0, 1e-12);
  }
}

}  // namespace

}  // namespace gem
