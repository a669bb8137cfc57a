#pragma once
// Work spread over threads. A job of n independent pieces runs on a count
// of threads, the calling one among them, from the pool of the calling
// thread (ThreadPool.h); each thread takes the next piece nobody has
// taken, so uneven pieces balance themselves, and the call returns when
// every piece is done. A piece that throws fails the job: the pieces not
// yet taken are left, and the call rethrows the first exception once every
// piece taken has ended and no helper will touch the job again, so that
// the caller never takes a part-made result for a whole one. A job asked
// for from inside a piece, or from two threads at once, gets threads of its
// own from the pool. A piece may be told its slot: which of the job's
// threads runs it, so that each thread works in scratch of its own.

#include <functional>

namespace gem {

// Threads for `wanted` workers (0: one per processor the program uses,
// AvailableCores), at least 1.
int WorkerCount(int wanted);

// Runs piece(i) for i in 0..n-1 on `workers` threads (the caller counted);
// throws what the first piece that failed threw.
void ParallelFor(int n, int workers, const std::function<void(int)>& piece);

// The same with piece(i, slot): slot is 0 on the calling thread and below
// min(workers, n) on every other; one thread at a time works in a slot.
void ParallelForSlots(int n, int workers, const std::function<void(int piece, int slot)>& piece);

}  // namespace gem
