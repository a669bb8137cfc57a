#include "optics/TraceWorkers.h"

#include <algorithm>

namespace gem {

TraceWorkers::TraceWorkers(int threads) {
  const int helpers = std::max(threads, 1) - 1;
  workers_.reserve(static_cast<std::size_t>(helpers));
  for (int t = 1; t <= helpers; ++t) workers_.emplace_back([this, t] { Wait(t); });
}

TraceWorkers::~TraceWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TraceWorkers::Run(std::size_t tasks, const Job& job) {
  if (workers_.empty() || tasks <= 1) {
    for (std::size_t task = 0; task < tasks; ++task) job(task, 0);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    tasks_ = tasks;
    nextTask_.store(0, std::memory_order_relaxed);
    working_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  TakeTasks(0);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return working_ == 0; });
  job_ = nullptr;
}

void TraceWorkers::Wait(int thread) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    TakeTasks(thread);
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      last = --working_ == 0;
    }
    if (last) finished_.notify_one();
  }
}

void TraceWorkers::TakeTasks(int thread) {
  // job_ and tasks_ were set under the mutex before this job's generation,
  // which every taker has seen under it.
  for (std::size_t task = nextTask_.fetch_add(1, std::memory_order_relaxed); task < tasks_;
       task = nextTask_.fetch_add(1, std::memory_order_relaxed))
    (*job_)(task, thread);
}

}  // namespace gem
