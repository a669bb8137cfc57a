#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace gem {

namespace {

// How much lower than normal the thread runs (nice steps), and the lowest
// priority there is.
constexpr int kLowerPriorityBy = 5;
constexpr int kLowestPriority = 19;

// On Linux the nice value is the thread's own, asked and set by thread id;
// the process id names the main thread.
std::optional<int> NiceOf(id_t thread) {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return std::nullopt;
  return nice;
}

id_t CallingThread() { return static_cast<id_t>(syscall(SYS_gettid)); }

}  // namespace

void LowerCurrentThreadBelowProgram() {
  const id_t thread = CallingThread();
  const std::optional<int> nice = NiceOf(thread), program = NiceOf(static_cast<id_t>(getpid()));
  if (!nice || !program) return;
  const int lowered = std::min(*program + kLowerPriorityBy, kLowestPriority);
  if (*nice < lowered) (void)setpriority(PRIO_PROCESS, thread, lowered);
}

}  // namespace gem
