// The calling thread's priority, lowered by a few nice steps: its own, not
// the process's or another thread's.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/ThreadPriority.h"

namespace gem {
namespace {

int NiceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

TEST(ThreadPriority, LowersTheCallingThreadOnlyByFiveNiceStepsAtMostToTheLowest) {
  const int mainBefore = NiceOfThisThread();
  int before = 0, once = 0, many = 0;
  std::thread([&] {
    before = NiceOfThisThread();
    LowerCurrentThreadPriority();
    once = NiceOfThisThread();
    for (int i = 0; i < 5; ++i) LowerCurrentThreadPriority();
    many = NiceOfThisThread();
  }).join();
  EXPECT_EQ(once, std::min(before + 5, 19));
  EXPECT_EQ(many, 19);
  EXPECT_EQ(NiceOfThisThread(), mainBefore);
}

// Below the main thread once, however often asked and from however low a
// thread it is made.
TEST(ThreadPriority, BelowTheProgramIsFiveStepsBelowTheMainThreadOnce) {
  const int program = NiceOfThisThread();  // the test's main thread
  const int lowered = std::min(program + 5, 19);
  int first = 0, again = 0, made = 0;
  std::thread([&] {
    LowerCurrentThreadBelowProgram();
    first = NiceOfThisThread();
    LowerCurrentThreadBelowProgram();
    again = NiceOfThisThread();
    std::thread([&] {
      LowerCurrentThreadBelowProgram();
      made = NiceOfThisThread();
    }).join();
  }).join();
  EXPECT_EQ(first, lowered);
  EXPECT_EQ(again, lowered);
  EXPECT_EQ(made, lowered);
}

}  // namespace
}  // namespace gem
