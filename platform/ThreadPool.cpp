#include "platform/ThreadPool.h"

#include <new>
#include <system_error>
#include <utility>

#include "platform/ThreadPriority.h"

namespace gem {

namespace {

thread_local ThreadPool* callingPool = nullptr;

}  // namespace

ThreadPool::~ThreadPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool(Priority::kNormal);
  return pool;
}

ThreadPool& ThreadPool::Background() {
  static ThreadPool pool(Priority::kLowered);
  return pool;
}

ThreadPool& ThreadPool::OfCallingThread() { return callingPool ? *callingPool : Shared(); }

bool ThreadPool::Post(std::function<void()> job, std::function<void()> ended) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return false;
    try {
      jobs_.push_back({std::move(job), std::move(ended)});
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (idle_ < jobs_.size()) {
      if (!AddThread()) {
        jobs_.pop_back();
        return false;
      }
      // Idle from its making on: it takes a job at its start, which a job
      // posted meanwhile need not have a thread of its own for.
      ++idle_;
      return true;
    }
  }
  posted_.notify_one();
  return true;
}

bool ThreadPool::AddThread() {
  try {
    threads_.emplace_back([this] { Serve(); });
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::size_t ThreadPool::ThreadCount() const {
  const std::lock_guard lock(mutex_);
  return threads_.size();
}

void ThreadPool::Serve() {
  callingPool = this;
  if (priority_ == Priority::kLowered) LowerCurrentThreadBelowProgram();
  std::unique_lock lock(mutex_);
  for (;;) {
    posted_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Jobs posted before the end are run all the same.
    if (jobs_.empty()) break;
    --idle_;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job.work();
    } catch (...) {
      // The last guard, for a job whose poster asked for nothing back: the
      // job has ended, and the thread serves the next.
    }
    job.work = nullptr;  // what the job holds goes before its end is told
    lock.lock();
    ++idle_;
    if (job.ended) {
      lock.unlock();
      job.ended();
      job.ended = nullptr;
      lock.lock();
    }
  }
  --idle_;
}

bool JobGroup::Post(std::function<void()> job) {
  std::function<void()> guarded, ended;
  try {
    guarded = [this, job = std::move(job)] { Run(job); };
    // Notified under the lock: the waiter may destroy the group as soon as
    // it has the lock again, and the pool's thread touches nothing of it
    // after.
    ended = [this] {
      const std::lock_guard lock(mutex_);
      if (--running_ == 0) ended_.notify_all();
    };
  } catch (const std::bad_alloc&) {
    return false;
  }
  {
    const std::lock_guard lock(mutex_);
    ++running_;
  }
  const bool posted = pool_.Post(std::move(guarded), std::move(ended));
  if (!posted) {
    const std::lock_guard lock(mutex_);
    --running_;
  }
  return posted;
}

void JobGroup::Run(const std::function<void()>& job) {
  try {
    job();
  } catch (...) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
  }
}

std::exception_ptr JobGroup::Wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return running_ == 0; });
  return std::exchange(failure_, nullptr);
}

}  // namespace gem
