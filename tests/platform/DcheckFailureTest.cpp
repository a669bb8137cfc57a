// A failing check aborts naming where it failed. The checks are switched on
// in this file whatever the build, so that the failure is shown in every
// build, the release build among them (whose own code has them off).
#ifndef GEM_DCHECKS
#define GEM_DCHECKS 1
#endif
#include "platform/Dcheck.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace gem {
namespace {

TEST(DcheckDeathTest, AFailingCheckAbortsNamingItsFileLineAndCondition) {
  const int facetCount = 3;
  EXPECT_DEATH(GEM_DCHECK(facetCount < 2),
               "DcheckFailureTest\\.cpp:[0-9]+: internal check failed: facetCount < 2");
}

// A failing comparison names both sides as written and as they were.
TEST(DcheckDeathTest, AFailingComparisonPrintsBothSides) {
  const int node = 12, nodeCount = 12, depth = 65;
  const std::size_t lanes = 4;
  const double share = 1.5;
  EXPECT_DEATH(GEM_DCHECK_LT(node, nodeCount), "internal check failed: node < nodeCount \\(12 vs 12\\)");
  EXPECT_DEATH(GEM_DCHECK_LE(depth, 64), "internal check failed: depth <= 64 \\(65 vs 64\\)");
  EXPECT_DEATH(GEM_DCHECK_EQ(lanes, 8u), "internal check failed: lanes == 8u \\(4 vs 8\\)");
  EXPECT_DEATH(GEM_DCHECK_NE(node, nodeCount), "node != nodeCount \\(12 vs 12\\)");
  EXPECT_DEATH(GEM_DCHECK_GT(share, 2.0), "share > 2.0 \\(1.5 vs 2\\)");
  EXPECT_DEATH(GEM_DCHECK_GE(-1, 0), "-1 >= 0 \\(-1 vs 0\\)");
  // -1 is not converted to a large unsigned number.
  EXPECT_DEATH(GEM_DCHECK_GT(-1, lanes), "-1 > lanes \\(-1 vs 4\\)");
}

}  // namespace
}  // namespace gem
