// The estimator's worker: starting, stopping, and the two passes of eight
// steps with their progress and posts. The worker runs on a thread of the
// background pool, below normal priority, and the views it spreads run in
// that pool too.

#include <new>

#include "platform/FreedMemory.h"
#include "platform/ThreadPool.h"
#include "quality/CalcGemPerformance.h"
#include "quality/EstimationWorkers.h"

namespace gem {

bool CCalcGemPerformance::StartEstimation() {
  if (IsRunning() || !ownStone_) return false;
  std::shared_ptr<CCalcGemPerformance> share = weak_from_this().lock();
  if (!share) return false;
  // Running from here on, not from the worker's first line: a release or a
  // second start in between sees the worker that is about to run.
  interrupted_.store(false);
  failed_.store(false);
  deleteWhenDone_.store(false);
  progress_.store(0);
  running_.store(true, std::memory_order_release);
  BeginEstimationWorker();
  bool posted = false;
  try {
    posted = ThreadPool::Background().Post([share = std::move(share)]() mutable {
      share->EstimationThreadProc();
      // The worker's share goes last: when the document has let go, this
      // frees the estimator, here on the worker thread.
      share.reset();
      // The views' pictures and the stations' copies were made and freed on
      // the pool's threads, each in an arena of its own: give their pages back.
      ReturnFreedMemory();
      EndEstimationWorker();
    });
  } catch (const std::bad_alloc&) {
    // No memory for the job: as when no thread can be had.
  }
  if (!posted) {
    // No thread: the worker counted for it ends here.
    running_.store(false, std::memory_order_release);
    EndEstimationWorker();
  }
  return posted;
}

void CCalcGemPerformance::StopEstimation(bool wait) {
  if (wait) {
    StopEstimationWithin(kStopWait);
    return;
  }
  if (!IsRunning()) return;
  RequestStop();
  interrupted_.store(true);
}

void CCalcGemPerformance::StopEstimationWithin(std::chrono::milliseconds limit) {
  if (!IsRunning()) return;
  RequestStop();
  {
    std::unique_lock<std::mutex> guard(runLock_);
    finished_.wait_for(guard, limit, [this] { return !IsRunning(); });
  }
  interrupted_.store(true);
  // A worker that runs on keeps its request, or it would go on with the
  // whole estimate.
  if (!IsRunning()) ClearStopRequest();
}

bool CCalcGemPerformance::RunPasses() {
  for (int pass = 0; pass < kEstimationPassCount; ++pass) {
    for (int step = 0; step < kEstimationStepCount; ++step) {
      // The receiver of the post reads the progress of the step to come.
      progress_.store(StepProgress(pass, step));
      if (!StopRequested()) PostProgress();
      RunEstimationStep(step, pass);
      if (EvaluationFailed()) return false;
      if (StopRequested()) break;
    }
  }
  return true;
}

void CCalcGemPerformance::PostProgress() const { PostCommand(GetNotifyTarget(), kEstimateProgressCommand); }

void CCalcGemPerformance::MarkFinished() {
  {
    std::lock_guard<std::mutex> guard(runLock_);
    running_.store(false, std::memory_order_release);
  }
  finished_.notify_all();
}

void CCalcGemPerformance::EstimationThreadProc() {
  ForgetEvaluationFailure();
  bool failed = false;
  try {
    failed = !RunPasses();
  } catch (...) {
    // Out of memory, or whatever else ends a step: nothing escapes the
    // worker, which must always tell its end.
    failed = true;
  }
  // Views planned ahead end with the worker (at once after a stop or a
  // failure).
  EndPlan();
  // Told before the end: whoever sees the worker ended sees how it ended.
  failed_.store(failed);
  progress_.store(kProgressComplete);
  const bool postEnd = !StopRequested();
  MarkFinished();
  if (postEnd) PostProgress();
}

}  // namespace gem
