// The count of cores the program's work uses: the processors this process
// may run on, lowered (never raised) by the environment variable, at least
// one whatever the machine answers.

#include <gtest/gtest.h>

#include <sched.h>

#include "platform/Cores.h"

namespace platform_test {
namespace {

using namespace gem;

TEST(Cores, TheVariableOnlyLowersTheProcessorsOfTheProcess) {
  const struct {
    int processors;
    const char* limit;
    int cores;
  } cases[] = {
      {16, nullptr, 16}, {16, "4", 4},    {16, " 4 ", 4}, {16, "+1", 1},    {16, "16", 16},
      {16, "64", 16},    {16, "0", 16},   {16, "-3", 16}, {16, "four", 16}, {16, "4x", 16},
      {16, "", 16},      {0, nullptr, 1}, {0, "8", 1},    {-1, nullptr, 1}, {1, "1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.processors << " processors, limit " << (c.limit ? c.limit : "(unset)"));
    EXPECT_EQ(CoresWithin(c.processors, c.limit), c.cores);
  }
}

TEST(Cores, TheProgramUsesTheProcessorsItMayRunOn) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  const int processors = CPU_COUNT(&mask);
  EXPECT_GE(AvailableCores(), 1);
  EXPECT_LE(AvailableCores(), processors);
}

}  // namespace
}  // namespace platform_test
