#include "platform/Dcheck.h"

#include <gtest/gtest.h>

namespace gem {
namespace {

TEST(Dcheck, AHoldingCheckGoesOnAndAReleaseBuildDoesNotEvaluateTheCondition) {
  int evaluated = 0;
  GEM_DCHECK(++evaluated == 1);
  EXPECT_EQ(evaluated, kDchecksOn ? 1 : 0);
}

TEST(DcheckDeathTest, AFailingCheckAbortsNamingItsFileLineAndCondition) {
  if (!kDchecksOn) GTEST_SKIP() << "internal checks are compiled out of this build";
  const int facetCount = 3;
  EXPECT_DEATH(GEM_DCHECK(facetCount < 2), "DcheckTest\\.cpp:[0-9]+: internal check failed: facetCount < 2");
}

}  // namespace
}  // namespace gem
