#pragma once
// Threads kept for the program's jobs. A job posted runs on an idle thread
// of the pool, or on a new one when none is idle, and the thread then
// waits for the next job: the pool grows to the most jobs that ran at once
// and its threads live on, each with its own allocator arena, stack and
// thread-local state. Threads made for each job and ended after it left
// the memory they had freed in arenas that other threads took up next,
// and the program's resident memory grew with the files it opened.
//
// Each pool has one priority for all its threads: a thread on Linux can
// lower its own priority but not raise it again, so long background work
// has a pool of its own. The pool runs every job posted before it ends its
// threads (a library's pool when the library is unloaded, the program's
// at exit).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gem {

class ThreadPool {
public:
  enum class Priority { kNormal, kLowered };

  explicit ThreadPool(Priority priority = Priority::kNormal) : priority_(priority) {}
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The pool of normal priority.
  static ThreadPool& Shared();
  // The pool of lowered priority, for the cut-quality estimate and what it
  // starts, so that the user-interface thread stays responsive.
  static ThreadPool& Background();
  // The pool of the calling thread, or the shared pool for a thread of no
  // pool: work a job spreads runs at the job's own priority.
  static ThreadPool& OfCallingThread();

  // Runs the job on a thread of the pool, then `ended` (when given) once
  // the thread counts as idle again, so that a job posted by whoever waits
  // for the end finds that thread; false, with nothing run, when no thread
  // can be had or the pool is ending. A job that throws has ended all the
  // same, and the thread serves the next; what it threw is lost here, so a
  // poster that must know catches in its job (as JobGroup and ParallelFor
  // do). Memory running out refuses the job: nothing is counted for it.
  bool Post(std::function<void()> job, std::function<void()> ended = {});
  std::size_t ThreadCount() const;

private:
  struct Job {
    std::function<void()> work, ended;
  };
  void Serve();
  // A thread more, under the lock; false when none can be made.
  bool AddThread();

  const Priority priority_;
  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable posted_;
  std::deque<Job> jobs_;  // posted and not yet taken
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;  // threads waiting for a job, or made and not yet waiting
  bool stopping_ = false;
};

// Jobs posted to a pool together and waited for together. The first
// exception a job throws is kept for the waiter.
class JobGroup {
public:
  explicit JobGroup(ThreadPool& pool) : pool_(pool) {}
  // Waits for the jobs posted; an exception no Wait returned goes with the
  // group.
  ~JobGroup() { static_cast<void>(Wait()); }
  JobGroup(const JobGroup&) = delete;
  JobGroup& operator=(const JobGroup&) = delete;

  // As ThreadPool::Post.
  bool Post(std::function<void()> job);
  // Until every job posted has ended; then the first exception a job threw
  // since the last Wait, or null when none threw.
  [[nodiscard]] std::exception_ptr Wait();

private:
  void Run(const std::function<void()>& job);

  ThreadPool& pool_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable ended_;
  int running_ = 0;
  std::exception_ptr failure_;
};

}  // namespace gem
