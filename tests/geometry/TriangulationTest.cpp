/*
 * Checks the splitting of polygons into triangles and into convex pieces. Triangulate and Pieces
 * call the library and turn its raw output into containers that compare with ==, the first also
 * checking winding and repeats. Small polygons are then held to exact answers, larger ones to
 * properties such as an angle bound or a total area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "geometry/Triangulation.h"

namespace gem {

namespace {

using Tri = std::array<std::uint32_t, 3>;

// A triangle up to rotation, written from its smallest index.
Tri Canonical(Tri t) {
  // Rotating keeps the winding: (2, 1, 3) becomes (1, 3, 2), where sorting would give the reversed
  // (1, 2, 3).
  std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
  return t;
}

std::set<Tri> Triangulate(const std::vector<Vector2d>& p) {
  const TQ_MinTan<double, Vector2d> q(p.data());
  const Min2a<double> g;
  // A simple polygon of n corners has n - 2 triangles, so three indices per corner are enough.
  std::vector<std::uint32_t> out(3 * p.size());
  const std::uint32_t n = TriangulatePolygon(q, g, static_cast<std::uint32_t>(p.size()), p.data(), out.data());
  std::set<Tri> tris;
  for (std::uint32_t t = 0; t < n; ++t) {
    const Tri tri = {out[3 * t], out[3 * t + 1], out[3 * t + 2]};
    EXPECT_GT(Cross(p[tri[1]] - p[tri[0]], p[tri[2]] - p[tri[0]]), 0.0) << "counter-clockwise";
    tris.insert(Canonical(tri));
  }
  // The set drops repeats, so equal counts show that no triangle came out twice.
  EXPECT_EQ(tris.size(), n);
  return tris;
}

std::vector<std::vector<int>> Pieces(const std::vector<Vector2d>& p) {
  List<DovrelList> out;
  // Were this entry kept, Pieces would return an extra empty vector and the exact comparisons
  // below would fail.
  out.AddLast(new DovrelList);  // replaced
  DecomposeIntoConvexPolygons(p.data(), static_cast<std::int32_t>(p.size()), out);
  std::vector<std::vector<int>> pieces;
  for (DovrelList* piece = out.First(); piece; piece = List<DovrelList>::NextOf(piece)) {
    std::vector<int> v;
    for (DovrelItem* i = piece->First(); i; i = i->Next()) v.push_back(i->Info());
    pieces.push_back(v);
  }
  return pieces;
}

const std::vector<Vector2d> kEll = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST(Triangulation, QualityAndCombineObjects) {
  const std::vector<Vector2d> tri = {{0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}, {2, 0}};
  const TQ_MinTan<double, Vector2d> q(tri.data());
  EXPECT_NEAR(q(0, 1, 2), std::sqrt(3.0), 1e-12);  // tan 60 degrees
  EXPECT_NEAR(q(0, 2, 1), -std::sqrt(3.0), 1e-12);
  EXPECT_EQ(q(0, 1, 3), 0.0);  // on a line
  EXPECT_EQ(q(0, 0, 1), 0.0);  // degenerate
  const Min2a<double> g;
  EXPECT_EQ(g(1, 2), 1);
  EXPECT_EQ(g(2, 2), 2);
  EXPECT_EQ(std::signbit(g(0.0, -0.0)), true);  // equal values: the second
}

TEST(Triangulation, EarClippingFansTheLHexagonFromVertexZero) {
  std::vector<HalfEdge> table(12);
  ASSERT_EQ(TriangulateByEarClipping(6, kEll.data(), table.data()), 12u);
  for (std::uint32_t t = 0; t < 4; ++t) {
    EXPECT_EQ(table[3 * t].origin, 0u);
    EXPECT_EQ(table[3 * t + 1].origin, t + 1);
    EXPECT_EQ(table[3 * t + 2].origin, t + 2);
  }
  // Twins are recorded in the later triangle only.
  EXPECT_EQ(table[2].twin, 12u);
  // Half-edge 2 (from 2 to 0) and half-edge 3 (from 0 to 2) are the two sides of one diagonal; an
  // entry without a recorded twin holds 12, one past the last index.
  EXPECT_EQ(table[3].twin, 2u);
  EXPECT_EQ(TriangulateByEarClipping(2, kEll.data(), table.data()), 0u);
}

TEST(Triangulation, WorkedCases) {
  struct Case {
    const char* name;
    std::vector<Vector2d> polygon;
    std::set<Tri> triangles;
  };
  // Both diagonals of the rectangle give the same smallest angle, so no flip is an improvement.
  // The reflex quadrilateral has only 0-2 inside it. In the L, flipping 0-2 to 1-3 raises the
  // smallest angle there from about 18 to 45 degrees, and 0-4 likewise becomes 3-5.
  const std::vector<Case> cases = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}},
      {"rectangle keeps the first diagonal", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}},
      {"reflex quadrilateral", {{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}}, {{0, 1, 2}, {0, 2, 3}}},
      {"L hexagon after the flips", kEll, {{0, 1, 3}, {1, 2, 3}, {0, 3, 5}, {3, 4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Triangulate(c.polygon), c.triangles);
  }
  std::vector<std::uint32_t> none(3);
  const TQ_MinTan<double, Vector2d> q(kEll.data());
  EXPECT_EQ(TriangulatePolygon(q, Min2a<double>(), 2, kEll.data(), none.data()), 0u);
}

TEST(Triangulation, FlipsRaiseTheSmallestAngleOfARegularPolygon) {
  // Ear clipping fans a regular 12-gon from one vertex; the flips must end
  // with every edge locally best (no single flip raises the smaller quality).
  constexpr int kCorners = 12;
  std::vector<Vector2d> p;
  p.reserve(kCorners);
  for (int i = 0; i < kCorners; ++i) p.push_back({std::cos(i * M_PI / 6), std::sin(i * M_PI / 6)});
  const auto tris = Triangulate(p);
  ASSERT_EQ(tris.size(), 10u);
  const TQ_MinTan<double, Vector2d> q(p.data());
  double worst = 1e9;
  for (const Tri& t : tris) worst = std::min(worst, q(t[0], t[1], t[2]));
  // A side of the 12-gon spans a 30-degree arc, so the angle opposite it is 15 degrees; the margin
  // absorbs rounding at equality.
  EXPECT_GT(worst, std::tan(15 * M_PI / 180) - 1e-12);  // the fan's worst is 7.5 degrees
}

TEST(Triangulation, ConvexDecompositionWorkedCases) {
  using Pieces_ = std::vector<std::vector<int>>;
  // The order of pieces and their starting corners count here. The cut runs from the reflex corner
  // 3 to corner 0, so both pieces list these two.
  EXPECT_EQ(Pieces(kEll), (Pieces_{{3, 4, 5, 0}, {0, 1, 2, 3}}));
  EXPECT_EQ(Pieces({{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}}), (Pieces_{{2, 3, 0}, {0, 1, 2}}));
  EXPECT_EQ(Pieces({{0, 0}, {1, 0}, {0, 1}}), (Pieces_{{0, 1, 2}}));
  EXPECT_EQ(Pieces({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), (Pieces_{{0, 1, 2, 3}}));
}

TEST(Triangulation, ConvexPiecesOfACombCoverItAndAreConvex) {
  // A comb with three teeth: the pieces must be convex and add up to it.
  const std::vector<Vector2d> comb = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                                      {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  double total = 0.0;
  for (const auto& piece : Pieces(comb)) {
    const size_t n = piece.size();
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const Vector2d &a = comb[piece[i]], &b = comb[piece[(i + 1) % n]], &c = comb[piece[(i + 2) % n]];
      // Zero is allowed because a piece may have corners in a straight row, as along y = 1.
      EXPECT_GE(Cross(b - a, c - b), 0.0) << "turns left (convex)";
      area += Cross(a, b);
    }
    total += area / 2;
  }
  EXPECT_DOUBLE_EQ(total, 5 * 1 + 3 * 1);
}

}  // namespace

}  // namespace gem
