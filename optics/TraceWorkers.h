#pragma once
// TraceWorkers: the threads a scene's ray pass shares its work among. They
// are made once and wait between passes, since a picture that turns with
// the mouse runs a pass per frame. A job is a number of tasks; the calling
// thread and the workers take the tasks in increasing order, whichever is
// free, until none is left, so a job must write only what belongs to its
// task (and to the thread's own scratch): what it makes is then the same
// for any number of threads.
//
// One thread at a time runs jobs on a set of workers.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gem {

class TraceWorkers {
public:
  // A job's call: one task, on thread `thread` of the set (0 the calling
  // one).
  using Job = std::function<void(std::size_t task, int thread)>;

  // threads: how many threads share a job, the calling one included; at
  // least 1 (a set of 1 runs every job on the calling thread).
  explicit TraceWorkers(int threads);
  TraceWorkers(const TraceWorkers&) = delete;
  TraceWorkers& operator=(const TraceWorkers&) = delete;
  ~TraceWorkers();

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }
  // Calls job(task, thread) for every task below `tasks` and returns when
  // every call has returned.
  void Run(std::size_t tasks, const Job& job);

private:
  void Wait(int thread);
  void TakeTasks(int thread);

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  // The job in hand; set under the mutex before the generation moves on.
  const Job* job_ = nullptr;
  std::size_t tasks_ = 0;
  std::atomic<std::size_t> nextTask_{0};
  std::uint64_t generation_ = 0;
  int working_ = 0;  // workers not yet done with the job in hand
  bool quit_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace gem
