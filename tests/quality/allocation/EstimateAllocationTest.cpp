// Estimates while memory runs out. An allocation refused on one of the
// estimate's threads (the worker's or a view's, early or late) never leaves
// an estimate shown as done with a part missing: the run ends failed, its
// final grades those of the whole estimate and the rest "so far..." or
// "not computed", or it gets round the failure and is the whole estimate.
// Either way it ends and tells its end. A start that runs out of memory
// starts nothing or a whole run. This program replaces operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "quality/EstimationWorkers.h"
#include "tests/quality/EstimateFixtures.h"
#include "tests/support/ReplacedOperatorNew.h"

namespace {

// Allocations of every thread but the test's are counted while counting is
// on, and the one at the refused count fails.
std::atomic<std::thread::id> g_testThread;
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
std::atomic<long> g_refused{-1};
std::atomic<std::thread::id> g_refusedOn;
// The test's own thread: allocations until the one refused (-1: none).
thread_local long t_allocationsLeft = -1;

}  // namespace

void* TestAllocation(std::size_t size) {
  if (t_allocationsLeft >= 0 && t_allocationsLeft-- == 0) return nullptr;
  if (g_counting.load(std::memory_order_relaxed) && std::this_thread::get_id() != g_testThread.load()) {
    if (g_allocations.fetch_add(1, std::memory_order_relaxed) == g_refused.load(std::memory_order_relaxed)) {
      g_refusedOn.store(std::this_thread::get_id());
      return nullptr;
    }
  }
  return std::malloc(size ? size : 1);
}

namespace gem {
namespace {

constexpr const char* kSoFar = "so far...";

struct EstimateRun {
  std::array<QualityMeasure, kQualityMeasureCount> measures;
  bool failed = false;
  int progress = -1;
  int lastPost = -1;
  std::thread::id worker;
  long allocations = 0;
};

// One whole estimate of the stone on every core, the refused-th allocation
// of its threads failing (-1: none).
EstimateRun Estimate(const fixtures::DocumentStone& stone, long refused) {
  auto estimator = fixtures::EstimatorFor(stone, fixtures::AllCores(), kMainWindowTarget);
  std::mutex lock;
  EstimateRun run;
  InstallPostCommandHook([&](NotifyTarget, int) {
    const std::lock_guard<std::mutex> guard(lock);
    if (run.worker == std::thread::id()) run.worker = std::this_thread::get_id();
    run.lastPost = estimator->GetProgress();
  });
  g_testThread.store(std::this_thread::get_id());
  g_refusedOn.store(std::thread::id());
  g_allocations.store(0);
  g_refused.store(refused);
  g_counting.store(true);
  EXPECT_TRUE(estimator->StartEstimation());
  fixtures::WaitUntilEnded(*estimator);
  g_counting.store(false);
  WaitForEstimationWorkers();
  InstallPostCommandHook(nullptr);
  for (int m = 0; m < kQualityMeasureCount; ++m) run.measures[m] = estimator->GetMeasure(m);
  run.failed = estimator->HasFailed();
  run.progress = estimator->GetProgress();
  run.allocations = g_allocations.load();
  return run;
}

void ExpectSame(const QualityResult& a, const QualityResult& b) {
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.colour, b.colour);
  EXPECT_EQ(a.text, b.text);
}

TEST(EstimateWithoutMemory, EndsFailedWithWhatItMadeOrIsTheWholeEstimate) {
  const fixtures::DocumentStone stone(fixtures::Brilliant(42.0, 5.0));
  const EstimateRun whole = Estimate(stone, -1);
  ASSERT_FALSE(whole.failed);
  const long total = whole.allocations;
  ASSERT_GT(total, 1000);
  int failedOnAView = 0;
  for (const long refused :
       {0L, total / 1000, total / 100, total / 20, total / 8, total / 4, total / 2, 3 * total / 4, total - 1}) {
    SCOPED_TRACE(testing::Message() << "allocation " << refused << " of " << total << " refused");
    const EstimateRun run = Estimate(stone, refused);
    EXPECT_EQ(run.progress, 100);
    EXPECT_EQ(run.lastPost, 100);  // the end was told
    if (run.failed && g_refusedOn.load() != run.worker) ++failedOnAView;
    for (int m = 0; m < kQualityMeasureCount; ++m) {
      for (int r = 0; r < kQualityResultCount; ++r) {
        SCOPED_TRACE(testing::Message() << "measure " << m << ", result " << r);
        const QualityResult& made = run.measures[m].results[r];
        const QualityResult& expected = whole.measures[m].results[r];
        // A failed run's overall values of the first pass stay provisional;
        // everything else it made is what the whole estimate made.
        const bool provisional = made.state == kComputed && made.text == kSoFar;
        if (!run.failed || (made.state == kComputed && !provisional)) ExpectSame(made, expected);
      }
    }
  }
  EXPECT_GT(failedOnAView, 0);
}

TEST(EstimateWithoutMemory, AStartThatRunsOutOfMemoryStartsNothingOrAWholeRun) {
  const fixtures::DocumentStone stone(fixtures::Brilliant(42.0, 5.0));
  // The tables a worker reads, which the program makes before it starts
  // anything.
  WaitForEstimationWorkers();
  int refusedStarts = 0;
  for (long n = 0; n < 4; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " of the start refused");
    auto estimator = fixtures::EstimatorFor(stone, fixtures::AllCores());
    t_allocationsLeft = n;
    const bool started = estimator->StartEstimation();
    t_allocationsLeft = -1;
    fixtures::WaitUntilEnded(*estimator);
    WaitForEstimationWorkers();
    EXPECT_FALSE(estimator->HasFailed());
    EXPECT_EQ(estimator->GetProgress(), started ? 100 : 0);
    refusedStarts += !started;
  }
  EXPECT_GT(refusedStarts, 0);
}

}  // namespace
}  // namespace gem
