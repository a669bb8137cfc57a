// A failing check aborts naming where it failed. The checks are switched on
// in this file whatever the build, so that the failure is shown in every
// build, the release build among them (whose own code has them off).
#ifndef GEM_DCHECKS
#define GEM_DCHECKS 1
#endif
#include "platform/Dcheck.h"

#include <gtest/gtest.h>

namespace gem {
namespace {

TEST(DcheckDeathTest, AFailingCheckAbortsNamingItsFileLineAndCondition) {
  const int facetCount = 3;
  EXPECT_DEATH(GEM_DCHECK(facetCount < 2),
               "DcheckFailureTest\\.cpp:[0-9]+: internal check failed: facetCount < 2");
}

}  // namespace
}  // namespace gem
