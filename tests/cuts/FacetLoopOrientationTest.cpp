// Loops of a closed surface turned to agree and face outward: the cases a
// writer may store (every loop inward, some each way, pieces each way) and
// the ones left as they are (surfaces that are not closed, unsound loops).

#include "cuts/FacetLoopOrientation.h"

#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

namespace gem {

namespace {

struct Surface {
  std::vector<Vector3d> points;
  std::vector<FacetLoop> loops;
};

Surface SurfaceOf(const ucw::Mesh& m) {
  Surface s;
  for (const ucw::Point& p : m.vertices) s.points.emplace_back(p[0], p[1], p[2]);
  for (const auto& loop : m.loops) s.loops.emplace_back(loop.begin(), loop.end());
  return s;
}

// Two boxes apart: the second's vertices follow the first's.
ucw::Mesh TwoBoxes() {
  ucw::Mesh a = ucw::BoxMesh(1, 1, 1);
  const ucw::Mesh b = ucw::BoxMesh(0.5, 0.5, 0.5);
  const auto offset = static_cast<std::uint16_t>(a.vertices.size());
  for (ucw::Point p : b.vertices) a.vertices.push_back({p[0] + 5, p[1], p[2]});
  for (auto loop : b.loops) {
    for (std::uint16_t& v : loop) v = static_cast<std::uint16_t>(v + offset);
    a.loops.push_back(loop);
  }
  return a;
}

TEST(FacetLoopOrientation, LoopsOfAClosedSurfaceEndOutwardWhicheverWayTheyRan) {
  struct Case {
    const char* what;
    ucw::Mesh outward;
    std::vector<std::size_t> turned;  // none: all
  };
  const Case cases[] = {
      {"a box as it is", ucw::BoxMesh(1, 1, 0.5), {99}},
      {"a box, every loop inward", ucw::BoxMesh(1, 1, 0.5), {}},
      {"a box, two loops inward", ucw::BoxMesh(1, 1, 0.5), {0, 3}},
      {"a box, all but the first inward", ucw::BoxMesh(1, 1, 0.5), {1, 2, 3, 4, 5}},
      {"an L prism (concave), every loop inward", ucw::LPrismMesh(), {}},
      {"an L prism, its bottom and a concave side inward", ucw::LPrismMesh(), {0, 4}},
      {"a square stone, every loop inward", ucw::SquareStoneMesh(), {}},
      {"two boxes, the second inward", TwoBoxes(), {6, 7, 8, 9, 10, 11}},
      {"two boxes, the first inward", TwoBoxes(), {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface outward = SurfaceOf(c.outward);
    Surface stored = SurfaceOf(ucw::WithLoopsTurned(c.outward, c.turned));
    ASSERT_TRUE(OrientClosedSurface(stored.points, stored.loops));
    EXPECT_EQ(stored.loops, outward.loops);
  }
}

TEST(FacetLoopOrientation, WhatIsNoClosedSurfaceIsLeftAsItWas) {
  struct Case {
    const char* what;
    Surface surface;
  };
  Surface open = SurfaceOf(ucw::WithLoopsTurned(ucw::BoxMesh(1, 1, 1)));
  open.loops.pop_back();
  Surface thirdFacet = SurfaceOf(ucw::BoxMesh(1, 1, 1));
  thirdFacet.loops.push_back({0, 1, 3, 0});  // on the edge 0-1 with two others
  Surface outOfRange = SurfaceOf(ucw::WithLoopsTurned(ucw::BoxMesh(1, 1, 1)));
  outOfRange.loops[2][1] = 8;
  Surface notClosed = SurfaceOf(ucw::WithLoopsTurned(ucw::BoxMesh(1, 1, 1)));
  notClosed.loops[1].back() = notClosed.loops[1][1];
  const Case cases[] = {
      {"a box without its last facet", open},
      {"an edge on three facets", thirdFacet},
      {"a corner past the points", outOfRange},
      {"a loop that is not closed", notClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s = c.surface;
    EXPECT_FALSE(OrientClosedSurface(s.points, s.loops));
    EXPECT_EQ(s.loops, c.surface.loops);
  }
}

}  // namespace

}  // namespace gem
