// Geometry as the scene, the tracers and the document use it: the sorted
// drawing copy of a stone rebuilt the way the stone body does it, the merge
// that the facet-image tracer relies on to empty degenerate pieces, and the
// exact matrix comparison of the scene's colour set-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/FacetOrder.h"
#include "geometry/Matrix3d.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/RList.h"
#include "geometry/SceneConverters.h"

namespace gem {

namespace {

// A prism of height 1 over the notched pentagon (0,0) (2,0) (2,2) (1,1)
// (0,2), area 3; its two caps are not convex.
POLYHEDRON NotchedPrism() {
  const double xy[5][2] = {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};
  std::vector<std::uint16_t> loops = {4, 3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 5};
  for (std::uint16_t i = 0; i < 5; ++i) {
    const std::uint16_t j = (i + 1) % 5;
    loops.insert(loops.end(), {i, j, std::uint16_t(j + 5), std::uint16_t(i + 5), i});
  }
  loops.push_back(POLYHEDRON::kTemplateEnd);
  POLYHEDRON p(loops.data());
  for (int i = 0; i < 5; ++i) {
    p.vertices[i] = {xy[i][0], xy[i][1], 0};
    p.vertices[i + 5] = {xy[i][0], xy[i][1], 1};
  }
  p.ComputePlanes();
  return p;
}

void SetPolygon(RList& list, const std::vector<Vec3>& points) {
  RList spare;
  SetEdgeListFromPoints(list, points.data(), static_cast<int>(points.size()), spare);
}

}  // namespace

// The stone body's sequence: deep copy, sort from a point given as a Vec3,
// then recompute the planes and build the edges once more.
TEST(DownstreamUse, SortedDrawingCopyTakesASecondEdgeBuild) {
  const POLYHEDRON source = NotchedPrism();
  ASSERT_EQ(source.facetCount, 7);
  ASSERT_NEAR(source.Volume(), 3.0, 1e-12);

  POLYHEDRON copy;
  source.CopyTo(copy);
  const Vec3 eye{0.3, -0.2, 1.0};
  ASSERT_TRUE(SortFacetsByDistance(copy, ToVector3d(eye)));
  const int sortedEdges = copy.edgeCount;
  copy.ComputePlanes();
  const int built = copy.BuildEdges();

  // The caps are split into convex pieces (each piece adds a facet and an
  // edge); the second build finds exactly the table the sort left.
  EXPECT_GT(copy.facetCount, 7);
  EXPECT_EQ(built, sortedEdges);
  EXPECT_EQ(copy.edgeCount, sortedEdges);
  EXPECT_EQ(copy.vertexCount - copy.edgeCount + copy.facetCount, 2);
  for (int i = 0; i < copy.edgeCount; ++i) EXPECT_NE(copy.edges[i].f1, copy.edges[i].f2) << i;
  for (int f = 0; f < copy.facetCount; ++f) EXPECT_TRUE(IsFacetConvex(copy, f)) << f;
  EXPECT_NEAR(copy.Volume(), 3.0, 1e-12);

  // The source is untouched: the copy owns its own loops.
  EXPECT_EQ(source.facetCount, 7);
  EXPECT_EQ(source.edgeCount, 15);
  EXPECT_EQ(FacetLoopLength(source.facets[0].loop), 6);
}

// For a closed polygon the merge never leaves one or two edges: a pair
// running out and back along one line always joins across the closing
// joint, so "fewer than three edges" and "empty" agree.
TEST(DownstreamUse, MergedClosedPolygonsAreEmptyOrHaveThreeEdges) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    std::uint32_t edges;
  };
  const std::vector<Case> cases = {
      {"square with a point in one side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 4},
      {"out and back along a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}}, 0},
      {"out and back in two steps each way", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}}, 0},
      {"three points on a line", {{0, 0, 0}, {1, 2, 0}, {3, 6, 0}}, 0},
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3},
      {"triangle with a collinear start", {{0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 3},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    RList list;
    SetPolygon(list, c.points);
    list.MergeCollinearEdges();
    EXPECT_EQ(list.Count(), c.edges) << c.name;
  }
}

// The clip of a facet polygon by the planes of a viewing pyramid followed
// by the merge, as the facet-image tracer runs them: a square cut down to a
// sliver along one side keeps three or more edges, one cut away entirely
// is empty.
TEST(DownstreamUse, ClippedAndMergedFacetPieces) {
  RList spare;
  RList piece;
  SetPolygon(piece, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ClipEdgeListByPlaneToSpare(piece, Plane3{{-1, 0, 0}, 0.25}, spare);  // keeps x > 0.25
  ClipEdgeListByPlaneToSpare(piece, Plane3{{1, 0, 0}, -0.5}, spare);   // keeps x < 0.5
  piece.MergeCollinearEdges();
  EXPECT_EQ(piece.Count(), 4u);
  EXPECT_NEAR(EdgeListArea(piece), 0.25, 1e-15);

  ClipEdgeListByPlaneToSpare(piece, Plane3{{0, 1, 0}, 1.0}, spare);  // keeps y < -1
  EXPECT_TRUE(piece.IsEmpty());
  EXPECT_GT(spare.Count(), 0u);
}

TEST(DownstreamUse, MatricesCompareElementByElement) {
  const Matrix3d a({2.22, -0.42, -0.8}, {-1.69, 3.14, -0.45}, {-0.5, 0.07, 1.43});
  Matrix3d b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.rows[2].z = 1.4300000000000002;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(Matrix3d::Identity() == Matrix3d::Diagonal(1, 1, 1));
  EXPECT_FALSE(Matrix3d::Identity() == Matrix3d::Diagonal(1, 1, -1));
}

}  // namespace gem
