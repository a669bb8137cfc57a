// The steps of an estimate: each sets up the estimator's scene, stone and
// viewer for its measure, evaluates the stone against the reference and
// turns the evaluations into the measure's results.

#include <optional>

#include "optics/IsotropicCrystal.h"
#include "optics/LightingPresets.h"
#include "quality/CalcGemPerformance.h"
#include "quality/StepCombination.h"

namespace gem {

namespace {

// The dark-zone and fish-eye steps cannot look at an ideal reflector: it
// sheds no light back towards the observer.
constexpr double kIdealReflectorTolerance = 0.01;
// Light that facets facing away from the table (or edge-on to it) shed in
// the dark-zone and fish-eye steps.
constexpr double kOffSideValue = 1.0;
constexpr double kEdgeOnValue = 1.0;

StepRule RuleOf(int step) { return step == kDarkZoneMono ? StepRule::kDarkZone : StepRule::kLightReturn; }

}  // namespace

void CCalcGemPerformance::RunEstimationStep(int step, int pass) {
  const std::optional<StepSetup> setup = EstimationStepSetup(step, pass);
  if (!setup || !ownStone_ || !ownScene_) return;
  if (setup->darkZone && IsIdealReflector(ownStone_->Material(), kIdealReflectorTolerance)) return;
  const int keptDepth = ownScene_->GetFacetImageDepth();
  const int keptSegments = ownScene_->GetMaxRaySegments();
  ownStone_->placement = stoneFrame_;
  if (!LoadStepLighting(*setup)) return;

  ownEyes_.distance = setup->viewingDistance;
  ownEyes_.SetSeparation(kEstimationEyeSeparation);
  SetUpStoneForStep(setup->darkZone);
  ownScene_->SetFacetImageDepth(setup->facetImageDepth);
  ownScene_->SetMaxRaySegments(setup->maxRaySegments);
  ownEyes_.eyeMode = setup->eyeMode;

  if (step == kFishEye) RunFishEyeStep();
  else RunCrownStep(step, pass, StepAnalysisParams(step));
  ownScene_->SetFacetImageDepth(keptDepth);
  ownScene_->SetMaxRaySegments(keptSegments);
}

bool CCalcGemPerformance::LoadStepLighting(const StepSetup& setup) {
  // The new lighting is made before the old one goes, so that a preset
  // that yields none leaves the scene with a lighting that still exists.
  std::unique_ptr<TestLight> lighting = LoadLightingPresetObject(setup.lightingStringId);
  if (!lighting) return false;
  if (setup.observerLights) {
    lighting->SetLightIsObserver(kObserverLight, true);
    for (int i = kFirstFollowerLight; i <= kLastFollowerLight; ++i) lighting->SetLightFollowsObserver(i, true);
  }
  lighting->SetObserverDistance(setup.viewingDistance);
  ownScene_->SetLighting(lighting.get());
  lighting_ = std::move(lighting);
  return true;
}

void CCalcGemPerformance::DropLighting() {
  ownScene_->SetLighting(nullptr);
  lighting_.reset();
}

void CCalcGemPerformance::SetUpStoneForStep(bool darkZone) {
  ownStone_->ResetFacetRecords();
  ownStone_->SetFacetMasks(true, ownStone_->GetCheckerboard() != 0);
  if (darkZone) ownStone_->SetOffSideValue(kOffSideValue);
}

void CCalcGemPerformance::RunCrownStep(int step, int pass, AnalysisParams params) {
  const Frame view;
  EvaluationResult first, mean;
  const EvaluationResult& kept = pass == 0 ? first : mean;
  CrownEvaluations e;

  // The whole crown (for the dark zone: all but the table), then the table
  // alone; each against a reference evaluated with the same parameters.
  params.tableOnly = false;
  params.skipTable = step == kDarkZoneMono;
  FreeTiltResults();
  if (!Evaluate(view, params, first, mean, pass)) {
    if (StopRequested()) DropLighting();
    return;
  }
  e.wholeCrownValue = kept.viewValue;
  e.wholeCrownArea = kept.zoneArea;
  SetMeasureValue(step, WholeCrownResultIndex(pass), e.wholeCrownValue, false);

  params.tableOnly = true;
  FreeTiltResults();
  if (!Evaluate(view, params, first, mean, pass)) {
    if (StopRequested()) DropLighting();
    return;
  }
  e.tableValue = kept.viewValue;
  e.tableArea = kept.zoneArea;
  SetMeasureValue(step, TableOnlyResultIndex(pass), e.tableValue, false);

  const std::optional<double> g = CombineCrownAndTable(RuleOf(step), e);
  if (!g) return;
  if (pass == 0) {
    SetMeasureValue(step, kOverallResult, *g, true);
    return;
  }
  // The overall value joins both passes; without a first-pass value there
  // is nothing to join.
  const QualityResult firstPass = GetResult(step, kOverallResult);
  if (firstPass.state != kComputed) return;
  if (const std::optional<double> overall = CombinePasses(RuleOf(step), *g, firstPass.value))
    SetMeasureValue(step, kOverallResult, *overall, false);
}

void CCalcGemPerformance::RunFishEyeStep() {
  const bool keptSideMask = ownStone_->GetSideMask() != 0;
  const bool keptCheckerboard = ownStone_->GetCheckerboard() != 0;
  // Light only from the facets edge-on to the table (the girdle): a table
  // that mirrors the girdle shows it as a ring, the fish eye.
  ownStone_->ResetFacetRecords();
  ownStone_->SetEdgeOnValue(kEdgeOnValue);
  const AnalysisParams params = FishEyeAnalysisParams();
  const Frame view;
  EvaluationResult first, mean;
  std::optional<double> f1, f2;
  if (Evaluate(view, params, first, mean, kSingleView)) f1 = first.meanLuminance;
  ownStone_->placement =
      ComposeFrames(Frame(Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, kFishEyeTurnAngle)), ownStone_->placement);
  if (f1 && !StopRequested() && Evaluate(view, params, first, mean, kSingleView)) f2 = first.meanLuminance;
  if (f1 && f2 && !StopRequested()) SetMeasureValue(kFishEye, kOverallResult, FishEyeValue(*f1, *f2), false);
  ownStone_->SetFacetMasks(keptSideMask, keptCheckerboard);
}

}  // namespace gem
