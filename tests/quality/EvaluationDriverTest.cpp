/*
 * Tests the driver that traces a stone and the reference brilliant and compares them, in a single
 * view or as a weighted mean of fifteen tilted ones. One fixture owns the stone, lighting, viewer,
 * scene and driver, and detaches the driver before the rest go. The checks set whole runs side by
 * side: one thread against many, evaluations in turn against planned ones, the stone's state
 * before and after. Reference results are held between evaluations, so several tests free or count
 * them to know whether the reference was traced again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "optics/LightingPresets.h"
#include "quality/DiamQuality.h"
#include "quality/EstimationSteps.h"
#include "quality/ReferenceBrilliant.h"
#include "quality/TiltedViews.h"
#include "tests/quality/EstimateFixtures.h"
#include "tests/support/OpticsFixtures.h"

namespace gem {
namespace {

// CDiamQuality over a stone, a scene and a viewer of the test's, with the
// reference brilliant, set up as the estimator's light-return step sets it.
struct Driver {
  fixtures::DocumentStone stone;
  std::unique_ptr<DIAMOND> reference = CreateReferenceBrilliant(fixtures::Registry());
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(62155);
  Eyes eyes;
  std::unique_ptr<Scene> scene = CreateScene();
  // Declared last, so it is destroyed before the stone, scene and viewer whose pointers it was
  // given.
  CDiamQuality quality;

  explicit Driver(std::unique_ptr<DIAMOND> cut, int threads = 1, int depth = 2) : stone(std::move(cut)) {
    eyes.distance = 600.0;
    eyes.SetSeparation(66.0);
    // The lighting is told the same viewing distance as the viewer has; UseDarkZoneSetUp changes
    // the two together as well, to 400.
    lighting->SetObserverDistance(600.0);
    scene->SetDisplayMode(kColourDisplayMode);
    scene->SetTraceMode(kZoneTrace);
    scene->SetFacetImageDepth(depth);
    scene->SetMaxRaySegments(25);
    scene->SetLighting(lighting.get());
    stone.body->SetFacetMasks(true, false);
    quality.Attach(stone.body.get(), scene.get(), &eyes);
    quality.SetReference(reference.get(), ReferenceFrameOf(*reference));
    quality.SetViewThreadCount(threads);
  }
  ~Driver() { quality.Attach(nullptr, nullptr, nullptr); }

  // The dark-zone step's lighting and viewer.
  void UseDarkZoneSetUp() {
    // The assignment frees the lighting the scene was given before, so SetLighting must follow
    // before anything is traced.
    lighting = LoadLightingPresetObject(62162);
    lighting->SetLightIsObserver(kObserverLight, true);
    for (int i = kFirstFollowerLight; i <= kLastFollowerLight; ++i) lighting->SetLightFollowsObserver(i, true);
    lighting->SetObserverDistance(400.0);
    eyes.distance = 400.0;
    eyes.SetSeparation(66.0);
    scene->SetLighting(lighting.get());
    stone.body->SetOffSideValue(1.0);
  }
};

struct StoneState {
  Frame placement;
  // Kept as pointers because the same model must be back in place, not an equal one.
  const POLYHEDRON* source;
  const POLYHEDRON* current;
  std::uint8_t side, checkerboard;
  // Copied out of the body, since a view into it would follow its changes and compare equal in any
  // case.
  std::vector<StoneFacetRecord> records;
  double index589;
  int depth, segments;

  static StoneState Of(const Driver& d) {
    const StoneBody& b = *d.stone.body;
    return {b.placement,
            b.SourcePolyhedron(),
            b.CurrentPolyhedron(),
            b.GetSideMask(),
            b.GetCheckerboard(),
            {b.FacetRecords().begin(), b.FacetRecords().end()},
            b.Material()->GetRefractiveIndex(589, false),
            d.scene->GetFacetImageDepth(),
            d.scene->GetMaxRaySegments()};
  }
};

// The rotations are compared exactly: a placement turned back by the inverse rotation could differ
// in the last bits and would fail, while a saved one put back passes.
void ExpectSameState(const StoneState& a, const StoneState& b) {
  EXPECT_EQ(a.placement.rotation.w, b.placement.rotation.w);
  EXPECT_EQ(a.placement.rotation.x, b.placement.rotation.x);
  EXPECT_EQ(a.placement.rotation.y, b.placement.rotation.y);
  EXPECT_EQ(a.placement.rotation.z, b.placement.rotation.z);
  EXPECT_EQ(a.source, b.source);
  EXPECT_EQ(a.current, b.current);
  EXPECT_EQ(a.side, b.side);
  EXPECT_EQ(a.checkerboard, b.checkerboard);
  ASSERT_EQ(a.records.size(), b.records.size());
  for (std::size_t f = 0; f < a.records.size(); ++f) {
    EXPECT_EQ(a.records[f].enabled, b.records[f].enabled) << f;
    EXPECT_EQ(a.records[f].value, b.records[f].value) << f;
  }
  EXPECT_EQ(a.index589, b.index589);
  EXPECT_EQ(a.depth, b.depth);
  EXPECT_EQ(a.segments, b.segments);
}

void ExpectSameResult(const EvaluationResult& a, const EvaluationResult& b) {
  EXPECT_EQ(a.meanLuminance, b.meanLuminance);
  EXPECT_EQ(a.viewValue, b.viewValue);
  EXPECT_EQ(a.zoneArea, b.zoneArea);
  EXPECT_EQ(a.darkZoneFactor, b.darkZoneFactor);
}

// These parameters ask for results relative to the reference; a default AnalysisParams does not,
// which a later test relies on.
AnalysisParams RatioParams() {
  AnalysisParams p = StepAnalysisParams(kLightReturnMono);
  return p;
}

TEST(EvaluationDriver, TheReferenceAgainstItselfIsExactlyOneInEveryMode) {
  for (int threads : {1, fixtures::AllCores()}) {
    for (int mode : {kSingleView, kTiltedViews}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, mode " << mode);
      Driver d(CreateReferenceBrilliant(fixtures::Registry()), threads);
      // The stone is the same cut in the same place as the reference, so both traces give the same
      // numbers and x / x is exactly 1. The mean sums fifteen weighted ones and divides by the
      // weights, which may round, hence the looser comparison.
      d.stone.body->placement = ReferenceFrameOf(*d.reference);
      EvaluationResult first, mean;
      ASSERT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, mode));
      EXPECT_EQ(first.meanLuminance, 1.0);
      EXPECT_EQ(first.viewValue, 1.0);
      EXPECT_DOUBLE_EQ(mean.meanLuminance, 1.0);
      EXPECT_DOUBLE_EQ(mean.viewValue, 1.0);
      EXPECT_EQ(d.quality.ReferenceResults().size(), mode == kSingleView ? 1u : 15u);
      if (mode == kSingleView) ExpectSameResult(first, mean);
    }
  }
  // The dark-zone ratio of equal values is exp(0).
  Driver d(CreateReferenceBrilliant(fixtures::Registry()));
  d.UseDarkZoneSetUp();
  EvaluationResult first, mean;
  ASSERT_TRUE(d.quality.Evaluate(Frame(), StepAnalysisParams(kDarkZoneMono), first, mean, kSingleView));
  EXPECT_EQ(first.viewValue, 1.0);
  EXPECT_GT(first.darkZoneFactor, 0.0);
}

TEST(EvaluationDriver, TheMeanWeighsEachTiltedViewByItsCosine) {
  Driver d(fixtures::Brilliant(42.0));
  EvaluationResult first, mean;
  ASSERT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kTiltedViews));
  ASSERT_EQ(d.quality.ReferenceResults().size(), 15u);

  // Each view again, against the reference results the evaluation left.
  const Frame saved = d.stone.body->placement;
  double sum = 0.0, weights = 0.0;
  for (int i = 0; i < kTiltedViewCount; ++i) {
    // Each view starts from the saved placement, not from the view before, so the tilts do not add
    // up.
    d.stone.body->placement = ComposeFrames(TiltedViewFrame(i), saved);
    EvaluationResult view;
    ASSERT_TRUE(d.quality.AnalyseAndNormalise(Frame(), RatioParams(), i, view));
    if (i == 0) ExpectSameResult(view, first);
    sum += TiltedViewWeight(i) * view.viewValue;
    weights += TiltedViewWeight(i);
  }
  d.stone.body->placement = saved;
  // Equal weights of 1 would give 15. Cosines are at most 1, and 14.3537749 / 15 is about 0.957
  // for the average view.
  EXPECT_NEAR(weights, 14.3537749, 1e-7);
  EXPECT_DOUBLE_EQ(mean.viewValue, sum / weights);
  // A mean equal to the first view would suggest that the tilted views were ignored.
  EXPECT_NE(mean.viewValue, first.viewValue);
  EXPECT_LT(mean.viewValue, 1.0);
}

TEST(EvaluationDriver, ResultsDoNotDependOnTheThreadCount) {
  struct Case {
    const char* name;
    int step;
    int eyeMode;
  };
  const Case cases[] = {
      {"light return", kLightReturnMono, kCentreEye},
      {"stereo light return", kLightReturnStereo, kBothEyes},
      {"dark zone", kDarkZoneMono, kCentreEye},
  };
  for (const Case& c : cases) {
    for (int mode : {kSingleView, kTiltedViews}) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
      EvaluationResult first[2], mean[2];
      std::vector<EvaluationResult> references[2];
      for (int run = 0; run < 2; ++run) {
        // Each run has a driver of its own, so the second cannot reuse reference results held by
        // the first.
        Driver d(fixtures::Brilliant(43.0), run == 0 ? 1 : fixtures::AllCores());
        if (c.step == kDarkZoneMono) d.UseDarkZoneSetUp();
        d.eyes.eyeMode = c.eyeMode;
        AnalysisParams p = StepAnalysisParams(c.step);
        p.skipTable = c.step == kDarkZoneMono;
        ASSERT_TRUE(d.quality.Evaluate(Frame(), p, first[run], mean[run], mode));
        // Copied because the driver that holds the results ends with this pass of the loop.
        references[run].assign(d.quality.ReferenceResults().begin(), d.quality.ReferenceResults().end());
      }
      // Exact equality: sums taken in an order that depends on the threads could differ in the
      // last bits and would fail here.
      ExpectSameResult(first[0], first[1]);
      ExpectSameResult(mean[0], mean[1]);
      ASSERT_EQ(references[0].size(), references[1].size());
      for (std::size_t i = 0; i < references[0].size(); ++i) ExpectSameResult(references[0][i], references[1][i]);
    }
  }
}

TEST(EvaluationDriver, EveryChangeToTheStoneIsUndoneAlsoAfterAStop) {
  for (int threads : {1, fixtures::AllCores()}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    Driver d(fixtures::Brilliant(42.0), threads);
    // A checkerboard the reference is evaluated without.
    d.stone.body->SetFacetMasks(false, true);
    const StoneState before = StoneState::Of(d);
    EvaluationResult first, mean;
    ASSERT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kTiltedViews));
    ExpectSameState(StoneState::Of(d), before);

    // A stop requested from another thread once the evaluation is under
    // way (the reference's third view).
    d.quality.FreeTiltResults();
    const std::uint64_t started = d.quality.ViewsStarted();
    std::thread stopper([&] {
      while (d.quality.ViewsStarted() < started + 3) std::this_thread::yield();
      d.quality.RequestStop();
    });
    // The mark -7 is put in both the outputs and their copies; equality afterwards shows that a
    // stopped evaluation writes nothing to its outputs.
    EvaluationResult untouchedFirst = first, untouchedMean = mean;
    first.viewValue = mean.viewValue = -7.0;
    untouchedFirst.viewValue = untouchedMean.viewValue = -7.0;
    EXPECT_FALSE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kTiltedViews));
    stopper.join();
    ExpectSameState(StoneState::Of(d), before);
    ExpectSameResult(first, untouchedFirst);
    ExpectSameResult(mean, untouchedMean);
    EXPECT_LT(d.quality.ReferenceResults().size(), 15u);
    // Nothing is begun while the request stands.
    const std::uint64_t atStop = d.quality.ViewsStarted();
    // The request is not cleared by the evaluation it stopped, so even a single view is refused
    // and the count of views stays put.
    EXPECT_FALSE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
    EXPECT_EQ(d.quality.ViewsStarted(), atStop);
  }
}

TEST(EvaluationDriver, AnIdealReflectorIsComparedWithAReferenceOfNaturalDiamond) {
  // The natural-diamond stone's reference, traced as the ideal reflector's
  // reference is traced (depth 4, 30 segments in a single view).
  Driver natural(fixtures::Brilliant(42.0), 1, 4);
  natural.scene->SetMaxRaySegments(30);
  EvaluationResult first, mean;
  ASSERT_TRUE(natural.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));

  for (int threads : {1, fixtures::AllCores()}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    CIsotropicCrystal mirror;
    mirror.SetIdealReflectorSpectra();
    Driver ideal(fixtures::Brilliant(42.0), threads);
    ideal.stone.material = mirror;
    ideal.scene->SetFacetImageDepth(2);
    ASSERT_TRUE(ideal.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
    ASSERT_EQ(ideal.quality.ReferenceResults().size(), 1u);
    // The mirror's driver starts with depth 2 and 25 segments, so equal results show that it
    // changed material and settings for the reference trace by itself.
    ExpectSameResult(ideal.quality.ReferenceResults()[0], natural.quality.ReferenceResults()[0]);
    // The stone is an ideal reflector again, traced with no facet images
    // and one segment from then on.
    EXPECT_TRUE(IsIdealReflector(ideal.stone.body->Material(), 0.01));
    // Unlike the placement and masks in the test above, these two are not put back: depth goes
    // from 2 to 0 and segments from 25 to 1.
    EXPECT_EQ(ideal.scene->GetFacetImageDepth(), 0);
    EXPECT_EQ(ideal.scene->GetMaxRaySegments(), 1);
  }
}

// A view that fails (its pass threw) fails its evaluation, and every
// evaluation after it fails at once, however well it would go, until the
// failure is forgotten: an estimate made of what follows would not be
// whole.
TEST(EvaluationDriver, AFailedViewFailsEveryEvaluationUntilForgotten) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    Driver d(fixtures::Brilliant(), threads);
    optics_test::FailingSky failing(100);
    d.scene->SetLighting(&failing);
    EvaluationResult first, mean;
    EXPECT_FALSE(d.quality.EvaluationFailed());
    EXPECT_FALSE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
    EXPECT_TRUE(d.quality.EvaluationFailed());
    // With the driver's own lighting back in place, the next failure can only come from the
    // remembered one.
    d.scene->SetLighting(d.lighting.get());
    EXPECT_FALSE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
    d.quality.ForgetEvaluationFailure();
    EXPECT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
    EXPECT_FALSE(d.quality.EvaluationFailed());
  }
}

TEST(EvaluationDriver, WhatCannotBeNormalisedIsNotComputed) {
  for (int threads : {1, fixtures::AllCores()}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    Driver d(fixtures::Brilliant(42.0), threads);
    d.quality.SetReference(nullptr, Frame());
    EvaluationResult first, mean;
    // A mark that a refused evaluation must leave in place.
    first.viewValue = 3.0;
    EXPECT_FALSE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kTiltedViews));
    EXPECT_EQ(first.viewValue, 3.0);
    // Without normalisation there is nothing to compare with.
    EXPECT_TRUE(d.quality.Evaluate(Frame(), AnalysisParams{}, first, mean, kSingleView));
    EXPECT_GT(first.viewValue, 0.0);

    // A stone without a facet model traces nothing.
    Driver empty(fixtures::Brilliant(), threads);
    // This driver has its reference, so the lack of a model is the one reason left to fail.
    empty.stone.body->SetPolyhedron(nullptr);
    EXPECT_FALSE(empty.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
  }
}

TEST(EvaluationDriver, HeldReferenceResultsOfTheOtherModeAreMadeAgain) {
  Driver d(fixtures::Brilliant(42.0));
  EvaluationResult first, mean, freshFirst, freshMean;
  ASSERT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kSingleView));
  ASSERT_EQ(d.quality.ReferenceResults().size(), 1u);
  // The single result held does not fit fifteen views, so the reference is traced anew without
  // FreeTiltResults being called. The mean must match one made after freeing.
  ASSERT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), first, mean, kTiltedViews));
  EXPECT_EQ(d.quality.ReferenceResults().size(), 15u);
  d.quality.FreeTiltResults();
  ASSERT_TRUE(d.quality.Evaluate(Frame(), RatioParams(), freshFirst, freshMean, kTiltedViews));
  ExpectSameResult(mean, freshMean);
}

TEST(EvaluationDriver, PlannedEvaluationsGiveWhatEvaluateGivesInTurn) {
  // In turn on one thread: one view (its reference traced), the same again
  // (the reference results held are reused), then fifteen tilted views
  // against a reference made anew.
  Driver inTurn(fixtures::Brilliant(42.0));
  // Index 0 is the first single view, 1 its repeat and 2 the tilted evaluation, in both sets of
  // arrays.
  EvaluationResult first[3], mean[3];
  ASSERT_TRUE(inTurn.quality.Evaluate(Frame(), RatioParams(), first[0], mean[0], kSingleView));
  ASSERT_TRUE(inTurn.quality.Evaluate(Frame(), RatioParams(), first[1], mean[1], kSingleView));
  inTurn.quality.FreeTiltResults();
  ASSERT_TRUE(inTurn.quality.Evaluate(Frame(), RatioParams(), first[2], mean[2], kTiltedViews));

  // The same planned ahead and traced side by side, after the first.
  Driver planned(fixtures::Brilliant(42.0), fixtures::AllCores());
  EvaluationResult pFirst[3], pMean[3];
  ASSERT_TRUE(planned.quality.Evaluate(Frame(), RatioParams(), pFirst[0], pMean[0], kSingleView));
  // The calls go in a fixed order: begin, plan, start, take each result, end. The evaluation
  // before them leaves the reference result that the first plan reuses.
  ASSERT_TRUE(planned.quality.BeginPlannedEvaluations());
  const std::optional<int> again = planned.quality.PlanEvaluation(Frame(), RatioParams(), kSingleView);
  // Frees the held results for the plans that follow, so that the tilted plan traces a new
  // reference. The first plan must keep what it needs, as its result is taken later.
  planned.quality.FreeTiltResults();
  const std::optional<int> tilted = planned.quality.PlanEvaluation(Frame(), RatioParams(), kTiltedViews);
  // A third would reuse reference results that are not traced yet: it is
  // not planned.
  EXPECT_FALSE(planned.quality.PlanEvaluation(Frame(), RatioParams(), kTiltedViews));
  ASSERT_TRUE(again && tilted);
  ASSERT_TRUE(planned.quality.StartPlannedEvaluations());
  // Taking a result also sets the reference results shown to those of that evaluation: 1 after the
  // repeat, 15 after the tilted one, just as Evaluate would leave them.
  ASSERT_TRUE(planned.quality.TakePlannedEvaluation(*again, pFirst[1], pMean[1]));
  EXPECT_EQ(planned.quality.ReferenceResults().size(), 1u);
  ASSERT_TRUE(planned.quality.TakePlannedEvaluation(*tilted, pFirst[2], pMean[2]));
  ASSERT_EQ(planned.quality.ReferenceResults().size(), 15u);
  for (std::size_t i = 0; i < 15; ++i)
    ExpectSameResult(planned.quality.ReferenceResults()[i], inTurn.quality.ReferenceResults()[i]);
  planned.quality.EndPlannedEvaluations();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ExpectSameResult(first[k], pFirst[k]);
    ExpectSameResult(mean[k], pMean[k]);
  }
}

}  // namespace
}  // namespace gem
