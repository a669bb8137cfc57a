/*
 * Hands a job's tasks to ParallelForSlots, converting between its int indices and the job's
 * std::size_t ones.
 */
#include "optics/TraceWorkers.h"

#include <algorithm>
#include <climits>

#include "platform/Dcheck.h"
#include "platform/Parallel.h"

namespace gem {

TraceWorkers::TraceWorkers(int threads) : threads_(std::max(threads, 1)) {}

void TraceWorkers::Run(std::size_t tasks, const Job& job) const {
  // The int cast below keeps the count only up to INT_MAX.
  GEM_DCHECK_LE(tasks, static_cast<std::size_t>(INT_MAX));
  ParallelForSlots(static_cast<int>(tasks), threads_,
                   [&job](int task, int slot) { job(static_cast<std::size_t>(task), slot); });
}

}  // namespace gem
