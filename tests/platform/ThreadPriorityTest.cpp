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

}  // namespace
}  // namespace gem
