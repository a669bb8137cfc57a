/*
 * Turns a step and pass number into the fixed values an estimate runs with: lighting, distances,
 * eye mode, tracing limits, analysis parameters and progress. The functions keep no state, so the
 * dry run that plans a pass and the steps that later collect its evaluations get the same set-up.
 * The estimator asks for the set-up first and leaves the step when there is none.
 */
#include "quality/EstimationSteps.h"

#include "quality/QualityResult.h"

namespace gem {

namespace {

constexpr int kLightReturnLighting = 62155;
constexpr int kDarkZoneLighting = 62162;
constexpr int kFishEyeLighting = 62154;

constexpr double kViewingDistance = 600.0;
constexpr double kDarkZoneViewingDistance = 400.0;
constexpr int kStereoEyeMode = 9;
constexpr int kCentreEyeMode = 0;

// Progress counters: 25 per step in the first pass, 75 in the second, each
// shown in eighths.
constexpr int kFirstPassCounterStep = 25;
constexpr int kSecondPassCounterStep = 75;
constexpr int kSecondPassStart = 25;

bool IsDarkZoneOrFishEye(int step) { return step == kDarkZoneMono || step == kFishEye; }

int LightingOf(int step) {
  if (step == kDarkZoneMono) return kDarkZoneLighting;
  if (step == kFishEye) return kFishEyeLighting;
  return kLightReturnLighting;
}

// The first pass traces one view deeply; the second traces fifteen views
// less deeply, the dark zone one image order deeper than the light return.
int FacetImageDepthOf(int step, int pass) {
  if (step == kFishEye) return 2;
  if (pass == 0) return 4;
  return step == kDarkZoneMono ? 3 : 2;
}

int MaxRaySegmentsOf(int step, int pass) {
  if (step == kFishEye) return 2;
  return pass == 0 ? 30 : 25;
}

}  // namespace

int StepProgress(int pass, int step) {
  // Multiplied before dividing: step 3 gives 75 / 8 = 9, while 3 / 8 first would give 0 for steps
  // 0 to 7.
  if (pass == 0) return kFirstPassCounterStep * step / 8;
  return kSecondPassStart + kSecondPassCounterStep * step / 8;
}

std::optional<StepSetup> EstimationStepSetup(int step, int pass) {
  const bool evaluates = step == kLightReturnMono || step == kLightReturnStereo || step == kDarkZoneMono ||
                         (step == kFishEye && pass == 0);
  // The pass is checked here because the first three steps accept any pass above.
  if (!evaluates || pass < 0 || pass >= kEstimationPassCount) return std::nullopt;
  StepSetup setup;
  setup.lightingStringId = LightingOf(step);
  setup.viewingDistance = step == kDarkZoneMono ? kDarkZoneViewingDistance : kViewingDistance;
  setup.eyeMode = step == kLightReturnStereo ? kStereoEyeMode : kCentreEyeMode;
  // Also set for the fish eye, so that the estimator skips both steps for a nearly ideal
  // reflector.
  setup.darkZone = IsDarkZoneOrFishEye(step);
  setup.observerLights = step == kDarkZoneMono;
  setup.facetImageDepth = FacetImageDepthOf(step, pass);
  setup.maxRaySegments = MaxRaySegmentsOf(step, pass);
  return setup;
}

AnalysisParams StepAnalysisParams(int step) {
  AnalysisParams p;
  const bool darkZone = IsDarkZoneOrFishEye(step);
  p.lightnessExponent = step == kFishEye ? 0.5 : 0.45;
  p.contrastWeight = step == kFishEye ? 0.0 : 0.65;
  p.whiteFraction = 0.70462;
  p.adaptationLevel = darkZone ? 0.5 : 0.1;
  p.adaptationBlend = 0.9;
  // The fish eye sets none of these three flags: its result comes from the mean luminances of two
  // views.
  p.normaliseByRatio = step == kLightReturnMono || step == kLightReturnStereo;
  p.darkZoneAnalysis = step == kDarkZoneMono;
  p.normaliseDarkZone = step == kDarkZoneMono;
  return p;
}

AnalysisParams FishEyeAnalysisParams() {
  AnalysisParams p = StepAnalysisParams(kFishEye);
  p.adaptationBlend = 1.0;
  // Replaces the 0.5 that the fish eye shares with the dark zone.
  p.adaptationLevel = 0.1;
  p.tableOnly = true;
  return p;
}

}  // namespace gem
