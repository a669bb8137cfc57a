/*
 * Pins the fixed plan of an estimation without running one: the progress shown before each step,
 * the lighting, viewer and trace depth of each step and pass, and the analysis parameters. The
 * functions under test are called with plain step and pass numbers and their results compared
 * field by field, so a change to any listed setting must be made here too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "quality/EstimationSteps.h"
#include "quality/QualityResult.h"

namespace gem {
namespace {

// The first pass fills 0 to 25 and the second 25 to 100, each in eight parts rounded down: step 3
// gives 25 x 3 / 8 = 9 in the first pass and 25 + 75 x 3 / 8 = 53 in the second.
TEST(EstimationSteps, ProgressRunsInEighthsOfTwoPasses) {
  std::vector<int> progress;
  for (int pass = 0; pass < kEstimationPassCount; ++pass)
    for (int step = 0; step < kEstimationStepCount; ++step) progress.push_back(StepProgress(pass, step));
  progress.push_back(kProgressComplete);
  EXPECT_EQ(progress, (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 25, 34, 43, 53, 62, 71, 81, 90, 100}));
}

// An empty result means there is no setup for that pair. This holds for steps 3 to 6 as sampled
// here, for step 7 in the second pass, and for a step or pass out of range.
TEST(EstimationSteps, EachStepHasItsLightingViewerAndTraceDepth) {
  const struct {
    int step, pass;
    std::optional<StepSetup> want;
  } cases[] = {
      {0, 0, StepSetup{62155, 600.0, 0, false, false, 4, 30}},
      {0, 1, StepSetup{62155, 600.0, 0, false, false, 2, 25}},
      {1, 0, StepSetup{62155, 600.0, 9, false, false, 4, 30}},
      {1, 1, StepSetup{62155, 600.0, 9, false, false, 2, 25}},
      {2, 0, StepSetup{62162, 400.0, 0, true, true, 4, 30}},
      {2, 1, StepSetup{62162, 400.0, 0, true, true, 3, 25}},
      {3, 0, std::nullopt},
      {4, 1, std::nullopt},
      {5, 0, std::nullopt},
      {6, 1, std::nullopt},
      {7, 0, StepSetup{62154, 600.0, 0, true, false, 2, 2}},
      {7, 1, std::nullopt},
      {8, 0, std::nullopt},
      {0, 2, std::nullopt},
      {-1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << ", pass " << c.pass);
    const std::optional<StepSetup> got = EstimationStepSetup(c.step, c.pass);
    // This has to be an ASSERT: if only one side held a setup, going on would dereference an empty
    // optional.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->lightingStringId, c.want->lightingStringId);
    EXPECT_EQ(got->viewingDistance, c.want->viewingDistance);
    EXPECT_EQ(got->eyeMode, c.want->eyeMode);
    EXPECT_EQ(got->darkZone, c.want->darkZone);
    EXPECT_EQ(got->observerLights, c.want->observerLights);
    EXPECT_EQ(got->facetImageDepth, c.want->facetImageDepth);
    EXPECT_EQ(got->maxRaySegments, c.want->maxRaySegments);
  }
  EXPECT_EQ(kEstimationEyeSeparation, 66.0);
  EXPECT_DOUBLE_EQ(kFishEyeTurnAngle, 5.0 * 3.14159265358979323846 / 180.0);
}

// Comparisons are exact because the parameters are assigned constants, not computed. The darkZone
// column checks two flags, as the analysis and its normalisation are switched on together.
TEST(EstimationSteps, StepParametersDifferFromTheDefaultsWhereTheStepNeedsIt) {
  const struct {
    int step;
    double lightnessExponent, contrastWeight, adaptationLevel, adaptationBlend;
    bool byRatio, darkZone, tableOnly;
  } cases[] = {
      {kLightReturnMono, 0.45, 0.65, 0.1, 0.9, true, false, false},
      {kLightReturnStereo, 0.45, 0.65, 0.1, 0.9, true, false, false},
      {kDarkZoneMono, 0.45, 0.65, 0.5, 0.9, false, true, false},
      {kFishEye, 0.5, 0.0, 0.5, 0.9, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const AnalysisParams p = StepAnalysisParams(c.step);
    EXPECT_EQ(p.lightnessExponent, c.lightnessExponent);
    EXPECT_EQ(p.contrastWeight, c.contrastWeight);
    EXPECT_EQ(p.adaptationLevel, c.adaptationLevel);
    EXPECT_EQ(p.adaptationBlend, c.adaptationBlend);
    EXPECT_EQ(p.whiteFraction, 0.70462);
    EXPECT_EQ(p.normaliseByRatio, c.byRatio);
    EXPECT_EQ(p.darkZoneAnalysis, c.darkZone);
    EXPECT_EQ(p.normaliseDarkZone, c.darkZone);
    EXPECT_EQ(p.tableOnly, c.tableOnly);
    EXPECT_FALSE(p.skipTable);
    EXPECT_EQ(p.contrastExponent, AnalysisParams{}.contrastExponent);
    EXPECT_EQ(p.clusterLightnessStep, AnalysisParams{}.clusterLightnessStep);
  }
  // The fish eye looks at the table alone, fully adapted to level 0.1.
  const AnalysisParams f = FishEyeAnalysisParams();
  // The kFishEye row above has blend 0.9, level 0.5 and no table restriction; this set differs in
  // those three and agrees on exponent and contrast weight.
  EXPECT_EQ(f.adaptationBlend, 1.0);
  EXPECT_EQ(f.adaptationLevel, 0.1);
  EXPECT_TRUE(f.tableOnly);
  EXPECT_EQ(f.lightnessExponent, 0.5);
  EXPECT_EQ(f.contrastWeight, 0.0);
  EXPECT_FALSE(f.normaliseByRatio || f.normaliseDarkZone);
}

}  // namespace
}  // namespace gem
