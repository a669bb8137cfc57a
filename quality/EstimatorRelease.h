#pragma once
// Letting go of a share of an estimator whose worker may still run, the same
// way for every estimator (the cut-quality estimator and what the document
// holds of one): a running worker is asked to stop and given up to three
// times 333 ms to end; one that still runs is told it is left to end alone
// (it holds a share of its own and frees the estimator when it ends). The
// pointer is empty afterwards. A worker is never killed.

#include <chrono>
#include <memory>
#include <thread>

namespace gem {

inline constexpr std::chrono::milliseconds kEstimatorReleaseWait{999};
// How often the release looks whether the worker has ended: one that stops
// at once is not waited for any longer.
inline constexpr std::chrono::milliseconds kEstimatorReleasePoll{10};

// Estimator: IsRunning(), StopEstimation(bool wait) and LeaveToEndAlone().
template <class Estimator>
void ReleaseEstimatorShare(std::shared_ptr<Estimator>& estimator) {
  if (!estimator) return;
  if (estimator->IsRunning()) {
    estimator->StopEstimation(false);
    const auto until = std::chrono::steady_clock::now() + kEstimatorReleaseWait;
    while (estimator->IsRunning() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kEstimatorReleasePoll);
    if (estimator->IsRunning()) estimator->LeaveToEndAlone();
  }
  estimator.reset();
}

}  // namespace gem
