#pragma once
// The library's workers: a job of n independent pieces is spread over one
// thread per processor (or a chosen count); each thread takes the next
// piece that nobody has taken, so uneven pieces balance themselves. The
// calling thread works too and returns when every piece is done. Threads
// live for one job; a piece that throws is lost alone.

#include <functional>

namespace gem::hdr {

// Threads for `wanted` workers (0: one per processor), at least 1.
int WorkerCount(int wanted);

// Runs piece(i) for i in 0..n-1 on `workers` threads (the caller counted).
void RunOnWorkers(int n, int workers, const std::function<void(int)>& piece);

}  // namespace gem::hdr
