// Where the program's documents get their cut-quality estimator. The
// estimator's adapter (a DocumentEstimator over the estimator, in this
// folder) is returned here once it exists; until then documents make none.

#include "document/DocumentEstimator.h"

#include <chrono>
#include <thread>

namespace gem {
namespace {

constexpr int kReleasePolls = 3;
constexpr std::chrono::milliseconds kReleasePollInterval{333};

}  // namespace

EstimatorFactory DefaultEstimatorFactory() { return {}; }

void ReleaseEstimator(std::shared_ptr<DocumentEstimator>& estimator) {
  if (!estimator) return;
  if (estimator->IsRunning()) {
    estimator->StopEstimation(false);
    for (int i = 0; i < kReleasePolls && estimator->IsRunning(); ++i)
      std::this_thread::sleep_for(kReleasePollInterval);
  }
  // A worker that still runs holds its own share and frees the estimator
  // when it ends.
  estimator.reset();
}

}  // namespace gem
