#include "platform/Dcheck.h"

#include <gtest/gtest.h>

namespace gem {
namespace {

TEST(Dcheck, AHoldingCheckGoesOnAndAReleaseBuildDoesNotEvaluateTheCondition) {
  int evaluated = 0;
  GEM_DCHECK(++evaluated == 1);
  EXPECT_EQ(evaluated, kDchecksOn ? 1 : 0);
}

// Comparisons that hold go on, each side evaluated once where checks are
// on and not at all where they are off; integers of either signedness
// compare by value.
TEST(Dcheck, HoldingComparisonsGoOnEvaluatingEachSideOnce) {
  int left = 0, right = 0;
  GEM_DCHECK_LT(++left, ++right + 1);
  GEM_DCHECK_EQ(++left, ++right);
  GEM_DCHECK_LE(++left, ++right);
  GEM_DCHECK_GE(++left, ++right);
  GEM_DCHECK_NE(++left, ++right + 1);
  GEM_DCHECK_GT(++left + 1, ++right);
  EXPECT_EQ(left, kDchecksOn ? 6 : 0);
  EXPECT_EQ(right, kDchecksOn ? 6 : 0);
  const unsigned lanes = 4;
  GEM_DCHECK_LT(-1, lanes);
  GEM_DCHECK_GT(lanes, -1);
  GEM_DCHECK_NE(-1, static_cast<unsigned>(-1));
}

}  // namespace
}  // namespace gem
