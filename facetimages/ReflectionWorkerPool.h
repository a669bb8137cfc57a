#pragma once
// The worker pool of the facet-image pass: one worker thread per processor
// and a dispatcher thread. For each image order the dispatcher gives every
// visible facet to the next idle worker; a worker computes its facet into
// its own sample grid and, whenever the grid is ready, parks until the
// pass's thread has handed the grid to the receiver, so that the pass's
// thread alone talks to the receiver and no grid is read while it is
// written. A pool lives for one pass.
//
// Events (PoolEvents) order everything: per worker and for the dispatcher a
// ready and a done event (manual-reset) and a go event (auto-reset). No
// thread is ever killed: stopping sets each thread's stop flag, wakes it and
// waits for it to end. The workers and the dispatcher are jobs on the kept
// threads of the pool of the pass's thread: a pass makes no thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "facetimages/FacetPassJob.h"
#include "facetimages/PoolEvents.h"
#include "platform/ThreadPool.h"

namespace gem {

struct ReflectionDispatcherContext {
  std::atomic<std::uint8_t> stop{0};
  std::uint32_t count = 0;
  PoolEvents* events = nullptr;
  std::size_t readyEvents = 0, goEvents = 0, doneEvents = 0;  // first of each block of count + 1
  ReflectionWorkerContext* workers = nullptr;
  SampleGrid* grids = nullptr;
  const RayPath* passContext = nullptr;
  const FacetPassJob* job = nullptr;
  std::size_t readyEvent = 0, goEvent = 0, doneEvent = 0;  // entry count of the blocks
};

// Start results.
enum PoolStartResult : int {
  kPoolStarted = 0,
  kPoolAlreadyRunning = 1,
  kPoolNoArrays = 2,
  kPoolNoEvents = 3,
  kPoolNoThread = 4,
};

// RunAndMerge and Stop results; a sweep failed when a worker's facet or a
// grid's delivery threw (the sweep still ends, every worker parked again).
enum PoolRunResult : int { kPoolSweepDone = 0, kPoolNotRunning = 1, kPoolSweepFailed = 2 };

class ReflectionWorkerPool {
public:
  // The pass's records are handed unchanged to every worker; nothing is
  // allocated yet.
  ReflectionWorkerPool(std::uint32_t n, Scene* scene, const RayPath* passContext, const FacetPassJob* job);
  ~ReflectionWorkerPool();  // Stop, then FreeArrays
  ReflectionWorkerPool(const ReflectionWorkerPool&) = delete;
  ReflectionWorkerPool& operator=(const ReflectionWorkerPool&) = delete;

  int Start();
  // One sweep over the job's visible facets (the job is read at the sweep,
  // so the pass may change it between sweeps).
  int RunAndMerge();
  int Stop();
  void CloseHandles();
  void FreeArrays();

  bool IsRunning() const { return running_; }
  std::uint32_t Count() const { return count_; }

  // For tests: which step of Start fails (the grid or the thread that cannot
  // be made is the one with this number; count is the dispatcher).
  enum class StartFault { kNone, kArrays, kEvents, kGrid, kThread };
  void InjectStartFault(StartFault fault, std::uint32_t thread = 0) { fault_ = fault, faultThread_ = thread; }

private:
  bool MakeGrid(std::uint32_t i);
  bool StartThread(std::uint32_t index);
  void StopStartedWorkers(std::uint32_t started);

  std::uint32_t count_;
  bool running_ = false;
  Scene* scene_;
  const RayPath* passContext_;
  const FacetPassJob* job_;
  std::unique_ptr<PoolEvents> events_;
  std::size_t readyEvents_ = 0, goEvents_ = 0, doneEvents_ = 0;
  std::unique_ptr<ReflectionWorkerContext[]> workers_;
  std::unique_ptr<SampleGrid[]> grids_;
  JobGroup threads_{ThreadPool::OfCallingThread()};  // workers, then the dispatcher
  ReflectionDispatcherContext dispatcher_;
  StartFault fault_ = StartFault::kNone;
  std::uint32_t faultThread_ = 0;
};

// The thread procedures; both return 0.
int ReflectionWorkerThread(ReflectionWorkerContext* context);
int ReflectionDispatcherThread(ReflectionDispatcherContext* context);

}  // namespace gem
