#include "platform/Cores.h"

#include <algorithm>
#include <thread>

namespace gem {

int AvailableCores() {
  static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return cores;
}

}  // namespace gem
