#include "platform/Dcheck.h"

#include <gtest/gtest.h>

namespace gem {
namespace {

TEST(Dcheck, AHoldingCheckGoesOnAndAReleaseBuildDoesNotEvaluateTheCondition) {
  int evaluated = 0;
  GEM_DCHECK(++evaluated == 1);
  EXPECT_EQ(evaluated, kDchecksOn ? 1 : 0);
}

}  // namespace
}  // namespace gem
