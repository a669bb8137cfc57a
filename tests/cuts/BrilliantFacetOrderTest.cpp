// The drawn copy of the round brilliant: its facets ordered back to front
// for an eye never paint a hidden facet over one that covers it.

#include <gtest/gtest.h>

#include <memory>

#include "cuts/Brilliant.h"
#include "geometry/FacetOrder.h"
#include "tests/geometry/PainterCheck.h"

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
