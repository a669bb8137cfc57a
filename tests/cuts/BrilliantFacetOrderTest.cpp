// The drawn copy of the round brilliant: its facets ordered back to front
// for an eye never paint a hidden facet over one that covers it.

#include <gtest/gtest.h>

#include <memory>

#include "cuts/Brilliant.h"
#include "geometry/FacetOrder.h"
#include "tests/support/PainterCheck.h"

namespace gem {

namespace {

TEST(BrilliantFacetOrder, NoHiddenFacetIsPaintedAfterAFacetThatCoversIt) {
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  cut.Recalculate();
  ASSERT_TRUE(cut.LastBuildSucceeded());
  const Vector3d eyes[] = {{0, 0, 1000}, {0, 0, -1000}, {600, 0, 800}, {-300, 500, 200}, {1000, 1, 0}};
  for (const Vector3d& eye : eyes) {
    SCOPED_TRACE(testing::Message() << eye.x << " " << eye.y << " " << eye.z);
    POLYHEDRON drawn;
    static_cast<const POLYHEDRON&>(cut).CopyTo(drawn);
    ASSERT_TRUE(SortFacetsByDistance(drawn, eye));
    drawn.ComputePlanes();
    EXPECT_EQ(drawn.vertexCount - drawn.edgeCount + drawn.facetCount, 2);
    EXPECT_EQ(painter::HiddenAfterCovering(drawn, eye), 0);
  }
}

}  // namespace

// The scene hands over the eye as a direction of length 1 in the stone's own
// frame, a point that may lie inside the stone; the order must not depend
// on how far along that direction the eye is.
TEST(BrilliantFacetOrder, OrderDependsOnlyOnTheDirectionOfTheEye) {
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  cut.Recalculate();
  ASSERT_TRUE(cut.LastBuildSucceeded());
  const Vector3d directions[] = {{0.6, 0, 0.8}, {-0.3, 0.5, 0.2}, {0, 0.1, 0.2}, {0.2, -0.1, -0.3}};
  for (const Vector3d& direction : directions) {
    SCOPED_TRACE(testing::Message() << direction.x << " " << direction.y << " " << direction.z);
    POLYHEDRON near, far;
    static_cast<const POLYHEDRON&>(cut).CopyTo(near);
    static_cast<const POLYHEDRON&>(cut).CopyTo(far);
    ASSERT_TRUE(SortFacetsByDistance(near, direction));
    ASSERT_TRUE(SortFacetsByDistance(far, direction * 1e4));
    near.ComputePlanes();
    EXPECT_EQ(painter::HiddenAfterCovering(near, direction), 0);
    ASSERT_EQ(near.facetCount, far.facetCount);
    for (int f = 0; f < near.facetCount; ++f) {
      const int n = FacetLoopLength(near.facets[f].loop);
      ASSERT_EQ(n, FacetLoopLength(far.facets[f].loop)) << "facet " << f;
      for (int i = 0; i < n; ++i) EXPECT_EQ(near.facets[f].loop[i], far.facets[f].loop[i]) << "facet " << f;
    }
  }
}

}  // namespace gem
