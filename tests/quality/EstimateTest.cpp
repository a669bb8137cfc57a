// Whole estimates of brilliants against the reference: the estimator's
// worker with its real steps.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <thread>

#include "quality/EstimationWorkers.h"
#include "quality/GradeBands.h"
#include "tests/quality/EstimateFixtures.h"

namespace gem {
namespace {

using fixtures::PostRecorder;

constexpr int kShownMeasures[] = {kLightReturnMono, kLightReturnStereo, kDarkZoneMono, kFishEye};

struct Estimate {
  std::array<QualityMeasure, kQualityMeasureCount> measures;
  std::vector<PostRecorder::Post> posts;
  int progress = -1;
  bool interrupted = true;

  const QualityResult& Overall(int measure) const { return measures[measure].results[kOverallResult]; }
};

// One whole estimate of a brilliant with the given pavilion angle.
Estimate RunEstimate(double pavilionDegrees, int threads,
                     const CIsotropicCrystal& material = CIsotropicCrystal()) {
  fixtures::DocumentStone stone(fixtures::Brilliant(pavilionDegrees), material);
  auto estimator = fixtures::EstimatorFor(stone, threads, kMainWindowTarget);
  PostRecorder recorder(estimator.get());
  EXPECT_TRUE(estimator->StartEstimation());
  recorder.WaitForPosts(17);
  fixtures::WaitUntilEnded(*estimator);
  Estimate e;
  for (int m = 0; m < kQualityMeasureCount; ++m) e.measures[m] = estimator->GetMeasure(m);
  e.posts = recorder.Posts();
  e.progress = estimator->GetProgress();
  e.interrupted = estimator->WasInterrupted();
  return e;
}

constexpr double kShallowPavilion = 38.0;
constexpr double kDeepPavilion = 43.0;

// Each estimate is made when a test first needs it: the tests of this file
// may run each in a program of its own.
const Estimate& ReferenceEstimate() {
  static const Estimate e = RunEstimate(fixtures::kReferencePavilionDegrees, fixtures::AllCores());
  return e;
}
const Estimate& ShallowEstimate() {
  static const Estimate e = RunEstimate(kShallowPavilion, fixtures::AllCores());
  return e;
}
const Estimate& DeepEstimate() {
  static const Estimate e = RunEstimate(kDeepPavilion, fixtures::AllCores());
  return e;
}

TEST(WholeEstimate, TheReferenceAgainstItselfIsVeryGoodInEveryMeasure) {
  const Estimate& reference = ReferenceEstimate();
  // The stone is the reference at 6 mm; the reference itself is made as
  // wide as the stone's narrowest width (0.9988 of it): the ratios are 1
  // within 1 %.
  for (int m : {kLightReturnMono, kLightReturnStereo, kDarkZoneMono}) {
    for (int r = kOverallResult; r <= kSecondPassTableOnly; ++r) {
      SCOPED_TRACE(testing::Message() << "measure " << m << ", result " << r);
      const QualityResult& result = reference.measures[m].results[r];
      EXPECT_EQ(result.state, kComputed);
      EXPECT_NEAR(result.value, 1.0, 0.01);
      EXPECT_EQ(result.text, "[Very Good]");
      EXPECT_EQ(result.colour, kVeryGoodColour);
    }
  }
  // No ring of the girdle in the table, turned or not.
  EXPECT_EQ(reference.Overall(kFishEye).value, 1.0);
  EXPECT_EQ(reference.Overall(kFishEye).text, "[Very Good]");
  // The contrast measures are never computed.
  for (int m : {kContrastRaw, kContrastNorm}) EXPECT_EQ(reference.Overall(m).state, kNotComputed) << m;
  EXPECT_EQ(reference.progress, 100);
  EXPECT_FALSE(reference.interrupted);

  // Progress was posted before each step and at the end.
  const std::vector<int> expected = {0, 3, 6, 9, 12, 15, 18, 21, 25, 34, 43, 53, 62, 71, 81, 90, 100};
  std::vector<int> progress;
  for (const auto& p : reference.posts) {
    progress.push_back(p.progress);
    EXPECT_EQ(p.target, kMainWindowTarget);
    EXPECT_EQ(p.command, kEstimateProgressCommand);
  }
  EXPECT_EQ(progress, expected);
}

TEST(WholeEstimate, PavilionsAwayFromTheIdealAngleReturnLessLight) {
  // Light return falls off either side of a pavilion of about 40.5 to 41
  // degrees: a shallow pavilion lets light out through the pavilion, a deep
  // one sends it back out of the sides. Both grade below the reference's
  // "[Very Good]" (0.95 to 1.05).
  for (const Estimate* e : {&ShallowEstimate(), &DeepEstimate()}) {
    SCOPED_TRACE(e == &ShallowEstimate() ? "shallow" : "deep");
    for (int m : {kLightReturnMono, kLightReturnStereo}) {
      const QualityResult& result = e->Overall(m);
      EXPECT_EQ(result.state, kComputed) << m;
      EXPECT_LT(result.value, 0.95) << m;
      EXPECT_GT(result.value, 0.5) << m;
      WindowsColour colour;
      std::string text;
      GradeFromScore(result.value, colour, text);
      EXPECT_EQ(result.text, text) << m;
      EXPECT_NE(result.text, "[Very Good]") << m;
    }
  }
}

TEST(WholeEstimate, OneThreadAndAllCoresGiveTheSameEstimate) {
  const Estimate& allCores = DeepEstimate();
  const Estimate oneThread = RunEstimate(kDeepPavilion, 1);
  for (int m = 0; m < kQualityMeasureCount; ++m) {
    for (int r = 0; r < kQualityResultCount; ++r) {
      SCOPED_TRACE(testing::Message() << "measure " << m << ", result " << r);
      const QualityResult& a = allCores.measures[m].results[r];
      const QualityResult& b = oneThread.measures[m].results[r];
      EXPECT_EQ(a.state, b.state);
      EXPECT_EQ(a.value, b.value);
      EXPECT_EQ(a.colour, b.colour);
      EXPECT_EQ(a.text, b.text);
    }
  }
}

TEST(EstimateStop, AStopEndsTheRunWithinOneTracedView) {
  fixtures::DocumentStone stone(fixtures::Brilliant(42.0));
  const int threads = fixtures::AllCores();
  auto estimator = fixtures::EstimatorFor(stone, threads, kMainWindowTarget);
  PostRecorder recorder(estimator.get());
  ASSERT_TRUE(estimator->StartEstimation());
  // Into the second pass, where the tilted views run side by side.
  recorder.WaitForPosts(10);
  const std::uint64_t begunBefore = estimator->ViewsStarted();
  estimator->StopEstimation(false);
  const std::size_t postsAtStop = recorder.Posts().size();
  fixtures::WaitUntilEnded(*estimator);
  // Only views that were being begun as the request came may follow it:
  // one per thread at most.
  EXPECT_LE(estimator->ViewsStarted(), begunBefore + threads);
  EXPECT_LE(recorder.Posts().size(), postsAtStop + 1);
  EXPECT_EQ(estimator->GetProgress(), 100);
  EXPECT_TRUE(estimator->WasInterrupted());
  // The second pass never finished its light return: the values of the
  // first pass stand, still "so far...".
  const QualityResult mono = estimator->GetResult(kLightReturnMono, kOverallResult);
  EXPECT_EQ(mono.state, kComputed);
  EXPECT_EQ(estimator->GetResult(kDarkZoneMono, kSecondPassWholeCrown).state, kNotComputed);
}

TEST(EstimateEdges, AnIdealReflectorHasNoDarkZoneAndNoFishEye) {
  CIsotropicCrystal mirror;
  mirror.SetIdealReflectorSpectra();
  fixtures::DocumentStone stone(fixtures::Brilliant(), mirror);
  auto estimator = fixtures::EstimatorFor(stone, fixtures::AllCores());
  ASSERT_TRUE(estimator->StartEstimation());
  fixtures::WaitUntilEnded(*estimator);
  EXPECT_EQ(estimator->GetResult(kDarkZoneMono, kOverallResult).state, kNotComputed);
  EXPECT_EQ(estimator->GetResult(kFishEye, kOverallResult).state, kNotComputed);
  for (int m : {kLightReturnMono, kLightReturnStereo}) {
    const QualityResult r = estimator->GetResult(m, kOverallResult);
    EXPECT_EQ(r.state, kComputed) << m;
    EXPECT_TRUE(std::isfinite(r.value)) << m;
  }
}

TEST(EstimateEdges, AStoneWithoutAFacetModelIsNotComputedRatherThanGraded) {
  fixtures::DocumentStone stone(fixtures::Brilliant());
  stone.body->SetPolyhedron(nullptr);
  auto estimator = fixtures::EstimatorFor(stone, fixtures::AllCores());
  ASSERT_TRUE(estimator->StartEstimation());
  fixtures::WaitUntilEnded(*estimator);
  for (int m : kShownMeasures)
    for (int r = 0; r < kQualityResultCount; ++r) {
      const QualityResult result = estimator->GetResult(m, r);
      EXPECT_EQ(result.state, kNotComputed) << m << " " << r;
      EXPECT_EQ(result.text, "not computed") << m << " " << r;
    }
  EXPECT_EQ(estimator->GetProgress(), 100);
}

}  // namespace
}  // namespace gem
