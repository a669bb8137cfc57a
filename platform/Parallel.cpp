#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/Cores.h"
#include "platform/ThreadPool.h"

namespace gem {

namespace {

// A job shared by the caller and its helpers. A helper that starts after
// the caller has seen every piece done finds the job closed and leaves it
// without touching the pieces, which live on the caller's stack; the job
// itself lives as long as the last helper holds it. A helper leaves once
// its thread is idle again, so that the caller's next job finds it.
struct SharedJob {
  SharedJob(int count, const std::function<void(int, int)>& work, int helpers)
      : n(count), piece(&work), entered(static_cast<std::size_t>(helpers), 0) {}

  // Slot 0 is the caller's, slot h + 1 helper h's.
  void TakePieces(int slot) {
    for (int i = next++; i < n; i = next++) {
      try {
        (*piece)(i, slot);
      } catch (...) {
        Fail(std::current_exception());
      }
    }
  }

  // The first failure is kept for the caller; the pieces nobody has taken
  // yet are left: the job's result is lost anyway.
  void Fail(std::exception_ptr thrown) {
    {
      const std::lock_guard lock(mutex);
      if (!failure) failure = std::move(thrown);
    }
    next.store(n);
  }

  void Help(int helper) {
    {
      const std::lock_guard lock(mutex);
      if (closed) return;
      ++inside;
    }
    entered[static_cast<std::size_t>(helper)] = 1;
    TakePieces(helper + 1);
  }

  void Leave(int helper) {
    if (!entered[static_cast<std::size_t>(helper)]) return;
    const std::lock_guard lock(mutex);
    if (--inside == 0) left.notify_all();
  }

  // Every piece is taken: helpers not in yet need not come, and the job
  // ends when those inside have left it; nobody fails it after that.
  void Close() {
    std::unique_lock lock(mutex);
    closed = true;
    left.wait(lock, [this] { return inside == 0; });
  }

  // The caller takes the exception away: the job, which a helper may still
  // hold, keeps no share of it, so that it ends on the caller's thread.
  void RethrowFailure() {
    std::exception_ptr thrown;
    {
      const std::lock_guard lock(mutex);
      thrown = std::move(failure);
      failure = nullptr;
    }
    if (thrown) std::rethrow_exception(thrown);
  }

  const int n;
  const std::function<void(int, int)>* piece;
  std::atomic<int> next{0};
  std::vector<char> entered;  // each written and read by its helper's thread alone
  std::mutex mutex;
  std::condition_variable left;
  int inside = 0;
  bool closed = false;
  std::exception_ptr failure;  // the first piece's that threw
};

// Asks the pool for helper h; false when no thread (or no memory for the
// asking) can be had: those there do it all.
bool PostHelper(ThreadPool& pool, const std::shared_ptr<SharedJob>& job, int h) {
  try {
    return pool.Post([job, h] { job->Help(h); }, [job, h] { job->Leave(h); });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

int WorkerCount(int wanted) {
  if (wanted > 0) return wanted;
  return AvailableCores();
}

void ParallelFor(int n, int workers, const std::function<void(int)>& piece) {
  ParallelForSlots(n, workers, [&piece](int i, int) { piece(i); });
}

void ParallelForSlots(int n, int workers, const std::function<void(int, int)>& piece) {
  if (n <= 0) return;
  const int helpers = std::min(workers, n) - 1;
  if (helpers <= 0) {
    SharedJob alone(n, piece, 0);
    alone.TakePieces(0);
    return alone.RethrowFailure();
  }
  auto job = std::make_shared<SharedJob>(n, piece, helpers);
  ThreadPool& pool = ThreadPool::OfCallingThread();
  for (int h = 0; h < helpers; ++h)
    if (!PostHelper(pool, job, h)) break;
  job->TakePieces(0);
  job->Close();
  job->RethrowFailure();
}

}  // namespace gem
