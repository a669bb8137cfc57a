/*
 * Passes jobs singly through job_ from Begin to Serve's thread; mutex_ guards the state, and one
 * condition variable wakes both sides.
 */
#include "platform/OneThreadExecutor.h"

#include <system_error>
#include <utility>

namespace gem {

OneThreadExecutor::~OneThreadExecutor() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool OneThreadExecutor::Begin(std::function<void()> job) {
  // Leaves job_ empty, so that no pending job is overwritten.
  Wait();
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  {
    const std::lock_guard lock(mutex_);
    job_ = std::move(job);
    waited_ = false;
  }
  changed_.notify_all();
  return true;
}

bool OneThreadExecutor::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !job_ && !running_; });
  const bool begun = !waited_;
  waited_ = true;
  return begun;
}

void OneThreadExecutor::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || job_; });
    // A job still pending at the stop is run first, as job_ decides and not stopping_.
    if (!job_) return;  // stopping, with nothing left to run
    std::function<void()> job = std::move(job_);
    // A moved-from std::function has no certain state, and the wait conditions test job_.
    job_ = nullptr;
    running_ = true;
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A job that fails has ended all the same.
    }
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace gem
