#include "platform/Cores.h"

#include <sched.h>

#include <cstdlib>
#include <thread>

#include "platform/Settings.h"

namespace gem {

namespace {

// The processors of the affinity mask; the machine's count when the mask
// cannot be read.
int ProcessorsOfThisProcess() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) return CPU_COUNT(&mask);
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int CoresWithin(int processors, const char* limit) {
  const int cores = processors > 0 ? processors : 1;
  int lowered = 0;
  if (limit && ParseSettingInt(limit, &lowered) && lowered > 0 && lowered < cores) return lowered;
  return cores;
}

int AvailableCores() {
  static const int cores = CoresWithin(ProcessorsOfThisProcess(), std::getenv(kCoresVariable));
  return cores;
}

}  // namespace gem
