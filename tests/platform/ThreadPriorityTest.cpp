// The calling thread's priority, lowered a few nice steps below the
// program's main thread: its own, not the process's or another thread's.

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
  EXPECT_EQ(NiceOfThisThread(), program);  // the thread's own, not the process's
}

}  // namespace
}  // namespace gem
