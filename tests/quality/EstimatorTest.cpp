/*
 * Checks how the estimator is set up, how it copies the stone, how it grades values, and how its
 * worker thread starts, reports, stops, fails and is freed. The worker tests swap the real
 * calculation for a fake whose steps only record themselves and may block or throw, so a test can
 * catch a run at a known point. The usual order is to arm the fake, start it, wait until it is
 * held, act on the running estimator, let it go and wait for the end. A program-wide counter of
 * destroyed fakes shows when an estimator is really freed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "colour/ColourConstants.h"
#include "geometry/PolyhedronMeasures.h"
#include "optics/PathRadiance.h"
#include "quality/EstimationWorkers.h"
#include "quality/EstimatorRelease.h"
#include "quality/GradeBands.h"
#include "tests/quality/EstimateFixtures.h"

namespace gem {
namespace {

using fixtures::PostRecorder;

constexpr NotifyTarget kTestTarget = 77;

// The estimator with its steps replaced: each records itself, and one may
// be held until the test lets it go (or, when it honours stops, until a stop
// is requested).
class FakeSteps : public CCalcGemPerformance {
public:
  // The constructor is protected, so std::make_shared cannot reach it and the new object is handed
  // to the shared_ptr directly.
  static std::shared_ptr<FakeSteps> Make(const fixtures::DocumentStone& stone, NotifyTarget notify = kTestTarget) {
    std::shared_ptr<FakeSteps> fake(new FakeSteps);
    fake->SetDocument(*stone.body, stone.eyes, stone.frame, notify);
    return fake;
  }
  ~FakeSteps() override { destroyed.fetch_add(1); }

  // Call this before StartEstimation, or the worker may be past the step already. With honoursStop
  // false only LetGo ends the hold, so a test can see what happens while a step ignores a stop.
  void HoldAt(int step, int pass, bool honoursStop) {
    std::lock_guard<std::mutex> guard(lock_);
    holdStep_ = step;
    holdPass_ = pass;
    honoursStop_ = honoursStop;
  }
  void LetGo() {
    std::lock_guard<std::mutex> guard(lock_);
    // Stays true from here on: a later hold on the same fake would set held_ but return at once.
    letGo_ = true;
    changed_.notify_all();
  }
  // Returns once the worker is inside the armed step. As held_ is never cleared, a hold reached
  // before this call is still seen.
  void WaitUntilHeld() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return held_; });
  }
  std::vector<std::pair<int, int>> Steps() const {
    std::lock_guard<std::mutex> guard(lock_);
    return steps_;
  }
  void SetValue(int measure, int result, double v, bool provisional) {
    SetMeasureValue(measure, result, v, provisional);
  }
  // The step throws: out of memory, or something that is no std::exception.
  void ThrowAt(int step, int pass, bool outOfMemory) {
    std::lock_guard<std::mutex> guard(lock_);
    throwStep_ = step;
    throwPass_ = pass;
    outOfMemory_ = outOfMemory;
  }

  // Counts over all fakes of the program, so a test notes the value first and checks the
  // difference.
  static inline std::atomic<int> destroyed{0};

protected:
  FakeSteps() : CCalcGemPerformance(&fixtures::Registry()) {}

  // Runs on the worker's thread. The step is recorded before it can throw or block, so a failed or
  // held step still shows up in Steps().
  void RunEstimationStep(int step, int pass) override {
    std::unique_lock<std::mutex> guard(lock_);
    steps_.push_back({step, pass});
    if (step == throwStep_ && pass == throwPass_) {
      if (outOfMemory_) throw std::bad_alloc();
      // An int is not derived from std::exception, so a handler for that type alone would let it
      // through.
      throw step;
    }
    if (step != holdStep_ || pass != holdPass_) return;
    // Wakes WaitUntilHeld, then waits. wait_for gives up lock_ while waiting, so LetGo and Steps
    // can take it. It wakes each millisecond because a stop request does not notify changed_ and
    // has to be polled.
    held_ = true;
    changed_.notify_all();
    while (!letGo_ && !(honoursStop_ && IsStopRequested())) changed_.wait_for(guard, std::chrono::milliseconds(1));
  }

private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::pair<int, int>> steps_;
  // Steps run from 0 to 7 and passes from 0 to 1, so -1 matches none and leaves the hold and the
  // throw switched off.
  int holdStep_ = -1, holdPass_ = -1;
  bool honoursStop_ = false, held_ = false, letGo_ = false;
  int throwStep_ = -1, throwPass_ = -1;
  bool outOfMemory_ = true;
};

fixtures::DocumentStone& SmallStone();

// A fake whose worker has started and is held at the step.
std::shared_ptr<FakeSteps> HeldAt(int step, int pass, bool honoursStop) {
  auto fake = FakeSteps::Make(SmallStone());
  fake->HoldAt(step, pass, honoursStop);
  EXPECT_TRUE(fake->StartEstimation());
  fake->WaitUntilHeld();
  return fake;
}

// Built once on first use and shared by the tests that only read it. A test that changes its stone
// builds its own, so that no change carries over into another test.
fixtures::DocumentStone& SmallStone() {
  static fixtures::DocumentStone stone(fixtures::Brilliant(42.0, 5.0));
  return stone;
}

std::vector<int> ProgressOf(const std::vector<PostRecorder::Post>& posts) {
  std::vector<int> progress;
  progress.reserve(posts.size());
  for (const auto& p : posts) progress.push_back(p.progress);
  return progress;
}

TEST(Estimator, IsBuiltWithItsOwnSceneViewerAndReference) {
  auto estimator = CCalcGemPerformance::Create(&fixtures::Registry());
  ASSERT_NE(estimator, nullptr);
  const Scene& scene = *estimator->GetScene();
  EXPECT_EQ(scene.GetTraceMode(), kZoneTrace);
  EXPECT_TRUE(scene.GetFlags() & kColourDisplayFlag);
  EXPECT_EQ(scene.GetZoneExpansion(), 0.01);
  const Matrix3d product = Colours().DisplayRgbMatrix[0] * Colours().DisplayRgbMatrix[1];
  const Matrix3d m = scene.GetDisplayMatrix();
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(m.rows[r].x, product.rows[r].x);
    EXPECT_EQ(m.rows[r].y, product.rows[r].y);
    EXPECT_EQ(m.rows[r].z, product.rows[r].z);
  }
  EXPECT_EQ(scene.GetLighting(), nullptr);
  // Addresses are compared: the scene must look through the estimator's own viewer, not through a
  // copy of it.
  EXPECT_EQ(scene.GetEyes(), &estimator->GetEyes());
  EXPECT_EQ(estimator->GetEyes().distance, Eyes::kDefaultDistance);
  EXPECT_EQ(estimator->GetStone(), nullptr);
  EXPECT_EQ(estimator->GetStoneFrame().rotation.w, 1.0);

  const DIAMOND* reference = estimator->GetReferenceCut();
  ASSERT_NE(reference, nullptr);
  double table = 0.0, crownHeight = 0.0;
  reference->GetParameter(kParamTable, &table);
  reference->GetParameter(kParamCrownHeight, &crownHeight);
  EXPECT_NEAR(table, 0.53, 1e-15);
  EXPECT_GT(crownHeight, 0.0);

  EXPECT_EQ(estimator->GetProgress(), 0);
  EXPECT_FALSE(estimator->IsRunning());
  for (int measure = 0; measure < kQualityMeasureCount; ++measure) {
    const QualityResult r = estimator->GetResult(measure, kOverallResult);
    EXPECT_EQ(r.state, kNotComputed);
    EXPECT_EQ(r.colour, RgbColour(64, 64, 64));
    EXPECT_EQ(r.text, "not computed");
  }
  // Without a registry there is no reference, and nothing to start on.
  auto bare = CCalcGemPerformance::Create(nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetReferenceCut(), nullptr);
  EXPECT_FALSE(bare->StartEstimation());
}

TEST(Estimator, TakesACopyOfTheStoneAndMakesTheReferenceAsWideAsIts) {
  fixtures::DocumentStone stone(fixtures::Brilliant(42.0, 5.0));
  stone.eyes.distance = 1234.0;
  auto estimator = CCalcGemPerformance::Create(&fixtures::Registry());
  ASSERT_TRUE(estimator->SetDocument(*stone.body, stone.eyes, stone.frame, kTestTarget));

  const StoneBody* copy = estimator->GetStone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->CurrentPolyhedron(), stone.body->CurrentPolyhedron());
  EXPECT_EQ(copy->CurrentPolyhedron()->facetCount, stone.cut->facetCount);
  EXPECT_NE(copy->Material(), &stone.material);
  EXPECT_EQ(estimator->GetScene()->GetStoneBody(), copy);
  EXPECT_EQ(estimator->GetEyes().distance, 1234.0);
  EXPECT_EQ(estimator->GetStoneFrame().rotation.x, stone.frame.rotation.x);
  EXPECT_EQ(estimator->GetNotifyTarget(), kTestTarget);

  double narrowest = 0.0, across = 0.0, diameter = 0.0;
  ASSERT_TRUE(MeasureMinimumWidth(*stone.cut, &narrowest, &across));
  estimator->GetReferenceCut()->GetParameter(kParamDiameter, &diameter);
  // The reference takes exactly the measured narrowest width of the cut, while the 5.0 given to
  // the fixture is met only to within 0.01.
  EXPECT_EQ(diameter, narrowest);
  EXPECT_NEAR(diameter, 5.0, 0.01);

  // No target given: the one set stays.
  ASSERT_TRUE(estimator->SetDocument(*stone.body, stone.eyes, stone.frame));
  EXPECT_EQ(estimator->GetNotifyTarget(), kTestTarget);

  // A stone sorted for drawing is copied from its own model, whose facet 0
  // is the table.
  stone.body->SortFacetsFrom(Vec3{0.0, 0.0, -1.0});
  // Guards the test itself: had the sort left the drawn model and the source the same, the checks
  // below would pass whichever of them was copied.
  ASSERT_NE(stone.body->CurrentPolyhedron(), stone.body->SourcePolyhedron());
  ASSERT_TRUE(estimator->SetDocument(*stone.body, stone.eyes, stone.frame));
  EXPECT_EQ(estimator->GetStone()->CurrentPolyhedron()->facetCount, stone.cut->facetCount);
  EXPECT_EQ(estimator->GetStone()->CurrentPolyhedron()->facets[0].plane.normal.z,
            stone.cut->facets[0].plane.normal.z);
}

TEST(Estimator, ValuesCarryTheirGradeAndTheFirstPassSaysSoFar) {
  auto fake = FakeSteps::Make(SmallStone());
  // The same value is stored twice, once as provisional and once as final. The provisional one
  // already has the colour of its grade but a text that holds the grade back; the final one names
  // it.
  fake->SetValue(kLightReturnMono, kOverallResult, 0.93, true);
  fake->SetValue(kLightReturnMono, kFirstPassWholeCrown, 0.93, false);
  fake->SetValue(kDarkZoneMono, kOverallResult, std::numeric_limits<double>::quiet_NaN(), false);
  const QualityResult provisional = fake->GetResult(kLightReturnMono, kOverallResult);
  EXPECT_EQ(provisional.state, kComputed);
  EXPECT_EQ(provisional.text, "so far...");
  EXPECT_EQ(provisional.colour, kVeryGoodColour);
  EXPECT_EQ(fake->GetResult(kLightReturnMono, kFirstPassWholeCrown).text, "[Very Good - G]");
  // A value that is not a number is never graded: it stays not computed.
  EXPECT_EQ(fake->GetResult(kDarkZoneMono, kOverallResult).state, kNotComputed);
  // Indices out of range read a fresh result and write nothing.
  EXPECT_EQ(fake->GetResult(8, 0).text, "not computed");
  EXPECT_EQ(fake->GetResult(0, 7).text, "not computed");
  fake->SetResult(-1, 0, provisional);
  EXPECT_EQ(fake->GetMeasure(kLightReturnMono).results[kOverallResult].value, 0.93);
}

TEST(EstimationWorker, PostsBeforeEachStepAndAtTheEndWithTheProgressOfThePart) {
  auto fake = FakeSteps::Make(SmallStone());
  PostRecorder recorder(fake.get());
  // Held at its first step, so that the run cannot have ended (on a busy
  // machine it could) before it is seen running.
  fake->HoldAt(0, 0, false);
  ASSERT_TRUE(fake->StartEstimation());
  fake->WaitUntilHeld();
  EXPECT_TRUE(fake->IsRunning());
  EXPECT_FALSE(fake->StartEstimation());  // one worker at a time
  fake->LetGo();
  // One post before each of the 2 x 8 steps and one at the end make 17. The end of the run is
  // awaited separately, so the test does not assume which of the two comes first.
  recorder.WaitForPosts(17);
  fixtures::WaitUntilEnded(*fake);

  // These values fit a first pass that fills a quarter of the range and a second that fills the
  // rest, each in eighths rounded down. Step 3 of the first pass gives 25 * 3 / 8 = 9.375, so 9;
  // step 3 of the second gives 25 + 75 * 3 / 8 = 53.125, so 53.
  const std::vector<int> expected = {0, 3, 6, 9, 12, 15, 18, 21, 25, 34, 43, 53, 62, 71, 81, 90, 100};
  const auto posts = recorder.Posts();
  EXPECT_EQ(ProgressOf(posts), expected);
  for (const auto& p : posts) {
    EXPECT_EQ(p.target, kTestTarget);
    EXPECT_EQ(p.command, 32780);
  }
  std::vector<std::pair<int, int>> steps;
  for (int pass = 0; pass < 2; ++pass)
    for (int step = 0; step < 8; ++step) steps.push_back({step, pass});
  EXPECT_EQ(fake->Steps(), steps);
  EXPECT_EQ(fake->GetProgress(), 100);
  EXPECT_FALSE(fake->WasInterrupted());
  EXPECT_FALSE(fake->IsStopRequested());
}

TEST(EstimationWorker, AStopWithoutWaitingEndsTheRunAndNothingMoreIsPosted) {
  auto fake = FakeSteps::Make(SmallStone());
  PostRecorder recorder(fake.get());
  fake->HoldAt(2, 0, false);
  ASSERT_TRUE(fake->StartEstimation());
  fake->WaitUntilHeld();
  fake->StopEstimation(false);
  EXPECT_TRUE(fake->IsStopRequested());
  EXPECT_TRUE(fake->IsRunning());
  fake->LetGo();
  fixtures::WaitUntilEnded(*fake);

  // The second pass is entered and ends after its step 0, which sees the
  // stop; nothing is posted after the request.
  const std::vector<std::pair<int, int>> steps = {{0, 0}, {1, 0}, {2, 0}, {0, 1}};
  EXPECT_EQ(fake->Steps(), steps);
  // Steps 0, 1 and 2 were announced before the stop was requested. The progress still ends at 100,
  // so 100 means ended and not complete; WasInterrupted tells the two apart.
  EXPECT_EQ(ProgressOf(recorder.Posts()), (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(fake->GetProgress(), 100);
  EXPECT_TRUE(fake->WasInterrupted());
  EXPECT_TRUE(fake->IsStopRequested());
}

// A step that throws ends the run at once as failed, not as complete: the
// end is posted and the run counts as ended, whatever was thrown. The next
// run that goes through is not failed.
TEST(EstimationWorker, AStepThatThrowsEndsTheRunAsFailedAndTellsItsEnd) {
  for (const bool outOfMemory : {true, false}) {
    SCOPED_TRACE(outOfMemory ? "out of memory" : "something else");
    auto fake = FakeSteps::Make(SmallStone());
    PostRecorder recorder(fake.get());
    fake->ThrowAt(3, 1, outOfMemory);
    ASSERT_TRUE(fake->StartEstimation());
    // Eight steps of the first pass and steps 0 to 3 of the second make 12 posts, and the end
    // makes the 13th. The progress jumps from 53, the post before the throwing step, to 100.
    recorder.WaitForPosts(13);
    fixtures::WaitUntilEnded(*fake);
    const std::vector<std::pair<int, int>> steps = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                                    {6, 0}, {7, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    EXPECT_EQ(fake->Steps(), steps);
    EXPECT_EQ(ProgressOf(recorder.Posts()), (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 25, 34, 43, 53, 100}));
    EXPECT_TRUE(fake->HasFailed());
    EXPECT_FALSE(fake->WasInterrupted());
    EXPECT_EQ(fake->GetProgress(), 100);

    // Switches the throw off and runs the same fake again. The failure must be gone as soon as the
    // start returns, not only when the second run ends.
    fake->ThrowAt(-1, -1, outOfMemory);
    ASSERT_TRUE(fake->StartEstimation());
    EXPECT_FALSE(fake->HasFailed());
    fixtures::WaitUntilEnded(*fake);
    EXPECT_FALSE(fake->HasFailed());
  }
}

TEST(EstimationWorker, AStopThatWaitsReturnsOnceTheWorkerHasEnded) {
  // The step gives way to a stop request. One that did not would keep the worker busy while this
  // thread waits for it, and nobody would be left to call LetGo.
  auto fake = HeldAt(1, 1, true);
  fake->StopEstimation(true);
  EXPECT_FALSE(fake->IsRunning());
  EXPECT_TRUE(fake->WasInterrupted());
  EXPECT_FALSE(fake->IsStopRequested());
  EXPECT_EQ(fake->GetProgress(), 100);
  // Nothing happens when no worker runs.
  fake->StopEstimation(false);
  EXPECT_FALSE(fake->IsStopRequested());
}

TEST(EstimationWorker, AWorkerThatDoesNotStopInTimeRunsOnWithItsRequest) {
  auto fake = HeldAt(0, 0, false);
  // The held step ignores the request, so the 20 ms run out and the call returns with the worker
  // alive. The run already counts as interrupted then, before it has ended.
  fake->StopEstimationWithin(std::chrono::milliseconds(20));
  EXPECT_TRUE(fake->IsRunning());
  EXPECT_TRUE(fake->IsStopRequested());
  EXPECT_TRUE(fake->WasInterrupted());
  fake->LetGo();
  fixtures::WaitUntilEnded(*fake);
  EXPECT_EQ(fake->Steps().size(), 2u);  // its step, then step 0 of the second pass
}

TEST(EstimationWorker, AReleasedEstimatorLivesUntilItsWorkerEnds) {
  const int destroyedBefore = FakeSteps::destroyed.load();
  auto fake = HeldAt(3, 0, false);  // a step that does not notice the stop
  // Watches the estimator without owning it, so that only real shares keep it alive.
  std::weak_ptr<FakeSteps> watch = fake;
  std::shared_ptr<CCalcGemPerformance> share = std::move(fake);
  ReleaseEstimatorShare(share);
  EXPECT_EQ(share, nullptr);
  std::shared_ptr<FakeSteps> still = watch.lock();
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->DeletesItselfWhenDone());
  EXPECT_TRUE(still->IsStopRequested());
  EXPECT_EQ(FakeSteps::destroyed.load(), destroyedBefore);
  still->LetGo();
  // The share taken for looking has to go too, or the estimator would outlive its worker and the
  // count below would not rise.
  still.reset();
  WaitForEstimationWorkers();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(FakeSteps::destroyed.load(), destroyedBefore + 1);

  // An estimator whose worker has ended is freed at once.
  auto done = FakeSteps::Make(SmallStone());
  ASSERT_TRUE(done->StartEstimation());
  fixtures::WaitUntilEnded(*done);
  std::shared_ptr<CCalcGemPerformance> doneShare = std::move(done);
  ReleaseEstimatorShare(doneShare);
  WaitForEstimationWorkers();
  EXPECT_EQ(FakeSteps::destroyed.load(), destroyedBefore + 2);
}

TEST(EstimationWorker, ReleasingRightAfterTheStartNeverFreesUnderTheWorker) {
  const int destroyedBefore = FakeSteps::destroyed.load();
  constexpr int kRounds = 25;
  for (int i = 0; i < kRounds; ++i) {
    auto fake = FakeSteps::Make(SmallStone());
    ASSERT_TRUE(fake->StartEstimation());
    // Of the 25 rounds, 13 release the estimator while its worker may be anywhere between start
    // and end, and 12 stop it first. Nothing holds the steps, so the timing may differ from round
    // to round.
    if (i % 2 == 0) {
      std::shared_ptr<CCalcGemPerformance> share = std::move(fake);
      ReleaseEstimatorShare(share);
    } else {
      // The document's destruction: stop and wait, then let go.
      fake->StopEstimation(true);
      EXPECT_FALSE(fake->IsRunning());
    }
  }
  // A worker may still own the last share, so the count is read only after all of them have ended.
  WaitForEstimationWorkers();
  EXPECT_EQ(RunningEstimationWorkers(), 0);
  EXPECT_EQ(FakeSteps::destroyed.load(), destroyedBefore + kRounds);
}

TEST(EstimationWorker, TheProgramWaitsForEveryOutstandingWorker) {
  std::vector<std::weak_ptr<FakeSteps>> watched;
  std::vector<std::shared_ptr<FakeSteps>> fakes;
  for (int i = 0; i < 3; ++i) {
    auto fake = FakeSteps::Make(SmallStone());
    fake->HoldAt(5, 1, false);
    ASSERT_TRUE(fake->StartEstimation());
    // The weak pointer is taken before the move, which leaves fake empty.
    watched.push_back(fake);
    fakes.push_back(std::move(fake));
  }
  for (auto& fake : fakes) fake->WaitUntilHeld();
  EXPECT_GE(RunningEstimationWorkers(), 3);
  for (auto& fake : fakes) fake->LetGo();
  fakes.clear();  // every share but the workers' own
  WaitForEstimationWorkers();
  EXPECT_EQ(RunningEstimationWorkers(), 0);
  for (auto& w : watched) EXPECT_TRUE(w.expired());
}

TEST(EstimationWorker, StartsOnlyWithAStone) {
  // A registry is given but SetDocument is not called, so the stone is what is lacking.
  auto unattached = CCalcGemPerformance::Create(&fixtures::Registry());
  EXPECT_FALSE(unattached->StartEstimation());
  EXPECT_FALSE(unattached->IsRunning());
}

}  // namespace
}  // namespace gem
