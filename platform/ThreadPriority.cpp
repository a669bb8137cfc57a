#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gem {

namespace {

// How much lower than normal the thread runs (nice steps), and the lowest
// priority there is.
constexpr int kLowerPriorityBy = 5;
constexpr int kLowestPriority = 19;

}  // namespace

void LowerCurrentThreadPriority() {
  // On Linux the nice value is the thread's own: set it by thread id.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  (void)setpriority(PRIO_PROCESS, thread, std::min(nice + kLowerPriorityBy, kLowestPriority));
}

}  // namespace gem
