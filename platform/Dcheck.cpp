/*
 * Reports a failed check as one line on stderr and then aborts, so control never returns to the
 * code whose state proved wrong.
 */
#include "platform/Dcheck.h"

#include <cstdio>
#include <cstdlib>

namespace gem {

void DcheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, condition);
  // abort() need not flush open streams, so the message goes out first.
  std::fflush(stderr);
  std::abort();
}

void DcheckComparisonFailed(const char* comparison, const char* left, const char* right, const char* file,
                            int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s (%s vs %s)\n", file, line, comparison, left, right);
  std::fflush(stderr);
  std::abort();
}

}  // namespace gem
