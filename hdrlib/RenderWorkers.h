#pragma once
// The library's workers: a job of n independent pieces is spread over one
// thread per processor (or a chosen count); each thread takes the next
// piece that nobody has taken, so uneven pieces balance themselves. The
// calling thread works too and returns when every piece is done. A piece
// that throws is lost alone.
//
// The threads are kept between jobs (starting a dozen threads takes about a
// millisecond, a good part of a frame's budget), waiting for the next job,
// and are ended when the library is unloaded. A job is handed to them one
// at a time; a job asked for while another runs (from another thread, or
// from inside a piece) gets threads of its own for its length.

#include <functional>

namespace gem::hdr {

// Threads for `wanted` workers (0: one per processor), at least 1.
int WorkerCount(int wanted);

// Runs piece(i) for i in 0..n-1 on `workers` threads (the caller counted).
void RunOnWorkers(int n, int workers, const std::function<void(int)>& piece);

}  // namespace gem::hdr
