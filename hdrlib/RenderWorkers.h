#pragma once
// The library's workers: a job of n independent pieces spread over one
// thread per processor (or a chosen count), on the threads the library
// keeps between jobs (platform/Parallel.h); the library's copy of the pool
// ends its threads when the library is unloaded.

#include <functional>

#include "platform/Parallel.h"

namespace gem::hdr {

using gem::WorkerCount;

// Runs piece(i) for i in 0..n-1 on `workers` threads (the caller counted);
// throws what the first piece that failed threw, once no piece runs (the
// renderer's Render turns it into a failed picture).
inline void RunOnWorkers(int n, int workers, const std::function<void(int)>& piece) {
  ParallelFor(n, workers, piece);
}

}  // namespace gem::hdr
