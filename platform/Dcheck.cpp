#include "platform/Dcheck.h"

#include <cstdio>
#include <cstdlib>

namespace gem {

void DcheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace gem
