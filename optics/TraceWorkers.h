#pragma once
// TraceWorkers: the threads a scene's ray pass shares its work among, taken
// from the kept pool of the calling thread (platform/Parallel.h), since a
// picture that turns with the mouse runs a pass per frame. A job is a
// number of tasks; the calling thread and the workers take the tasks in
// increasing order, whichever is free, until none is left, so a job must
// write only what belongs to its task (and to the thread's own scratch):
// what it makes is then the same for any number of threads.

#include <cstddef>
#include <functional>

namespace gem {

class TraceWorkers {
public:
  // A job's call: one task, on thread `thread` of the set (0 the calling
  // one).
  using Job = std::function<void(std::size_t task, int thread)>;

  // threads: how many threads share a job, the calling one included; at
  // least 1 (a set of 1 runs every job on the calling thread).
  explicit TraceWorkers(int threads);

  int Threads() const { return threads_; }
  // Calls job(task, thread) for every task below `tasks` and returns when
  // every call has returned. A call that throws ends the job: the tasks not
  // yet taken are left, and Run throws what it threw once every call taken
  // has returned (the ray pass then fails whole).
  void Run(std::size_t tasks, const Job& job) const;

private:
  int threads_;
};

}  // namespace gem
