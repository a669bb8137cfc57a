#include "hdrlib/WorkerPool.h"

#include <algorithm>

namespace gem::hdr {

WorkerPool& WorkerPool::Instance() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Grow(std::size_t threads) {
  try {
    while (threads_.size() < threads) threads_.emplace_back([this] { Serve(); });
  } catch (...) {
    // No more threads: the job runs on those there.
  }
}

bool WorkerPool::TryRun(int n, int workers, const std::function<void(int)>& piece) {
  bool idle = false;
  if (!busy_.compare_exchange_strong(idle, true, std::memory_order_acquire)) return false;
  const int helpers = std::min(workers, n) - 1;
  Grow(static_cast<std::size_t>(std::max(helpers, 0)));
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    piece_ = &piece;
    pieces_ = n;
    next_ = 0;
    wanted_ = std::min(helpers, static_cast<int>(threads_.size()));
  }
  wake_.notify_all();
  TakePieces(next_, n, piece);
  // Every piece is taken: threads that have not joined yet need not, and
  // the job ends when those inside have left it.
  std::unique_lock<std::mutex> lock(mutex_);
  wanted_ = 0;
  left_.wait(lock, [this] { return inside_ == 0; });
  piece_ = nullptr;
  busy_.store(false, std::memory_order_release);
  return true;
}

void WorkerPool::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || wanted_ > 0; });
    if (stopping_) return;
    --wanted_;
    ++inside_;
    const std::function<void(int)>& piece = *piece_;
    const int n = pieces_;
    lock.unlock();
    TakePieces(next_, n, piece);
    lock.lock();
    if (--inside_ == 0) left_.notify_all();
  }
}

}  // namespace gem::hdr
