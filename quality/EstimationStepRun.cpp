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

// The dark-zone and fish-eye steps are skipped for a stone of a material
// this close to the ideal reflector: it sheds no light back towards the
// observer. (Its reference is made of natural diamond from a wider
// tolerance on: DiamQuality.cpp.)
constexpr double kNoDarkZoneReflectorTolerance = 0.01;
// Light that facets facing away from the table (or edge-on to it) shed in
// the dark-zone and fish-eye steps.
constexpr double kOffSideValue = 1.0;
constexpr double kEdgeOnValue = 1.0;

StepRule RuleOf(int step) { return step == kDarkZoneMono ? StepRule::kDarkZone : StepRule::kLightReturn; }

}  // namespace

void CCalcGemPerformance::RunEstimationStep(int step, int pass) {
  if (ViewThreadCount() > 1 && plannedPass_ != pass) PlanPass(pass);
  RunStep(step, pass);
}

void CCalcGemPerformance::PlanPass(int pass) {
  EndPlan();
  plannedPass_ = pass;
  if (!BeginPlannedEvaluations()) return;
  planComplete_ = true;
  stepEvaluations_ = StepEvaluations::kDryRun;
  for (int step = 0; step < kEstimationStepCount; ++step) RunStep(step, pass);
  // A plan with an evaluation missing is of no use: the pass's steps then
  // evaluate in turn.
  if (planComplete_ && StartPlannedEvaluations()) {
    stepEvaluations_ = StepEvaluations::kFromPlan;
  } else {
    stepEvaluations_ = StepEvaluations::kNow;
    EndPlannedEvaluations();
  }
}

void CCalcGemPerformance::EndPlan() {
  EndPlannedEvaluations();
  stepEvaluations_ = StepEvaluations::kNow;
  plannedEvaluations_.clear();
  plannedPass_ = -1;
}

bool CCalcGemPerformance::EvaluateInStep(const AnalysisParams& params, int mode, EvaluationResult& first,
                                         EvaluationResult& mean) {
  const std::array<int, 3> key = {stepPass_, stepNumber_, stepEvaluationCount_++};
  switch (stepEvaluations_) {
    case StepEvaluations::kDryRun: {
      const std::optional<int> planned = PlanEvaluation(Frame(), params, mode);
      if (planned) plannedEvaluations_[key] = *planned;
      else planComplete_ = false;
      first.Clear();
      mean.Clear();
      return true;
    }
    case StepEvaluations::kFromPlan: {
      const auto planned = plannedEvaluations_.find(key);
      return planned != plannedEvaluations_.end() && TakePlannedEvaluation(planned->second, first, mean);
    }
    case StepEvaluations::kNow: break;
  }
  return Evaluate(Frame(), params, first, mean, mode);
}

void CCalcGemPerformance::RunStep(int step, int pass) {
  stepPass_ = pass;
  stepNumber_ = step;
  stepEvaluationCount_ = 0;
  const std::optional<StepSetup> setup = EstimationStepSetup(step, pass);
  if (!setup || !ownStone_ || !ownScene_) return;
  if (setup->darkZone && IsIdealReflector(ownStone_->Material(), kNoDarkZoneReflectorTolerance)) return;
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

bool CCalcGemPerformance::EvaluateCrownPart(const AnalysisParams& params, int pass, double& value, double& area) {
  // Each against a reference evaluated anew with the same parameters.
  FreeTiltResults();
  EvaluationResult first, mean;
  if (!EvaluateInStep(params, pass, first, mean)) {
    if (StopRequested()) DropLighting();
    return false;
  }
  const EvaluationResult& kept = pass == 0 ? first : mean;
  value = kept.viewValue;
  area = kept.zoneArea;
  return true;
}

void CCalcGemPerformance::RunCrownStep(int step, int pass, AnalysisParams params) {
  // The whole crown (for the dark zone: all but the table), then the table
  // alone.
  CrownEvaluations e;
  params.tableOnly = false;
  params.skipTable = step == kDarkZoneMono;
  if (!EvaluateCrownPart(params, pass, e.wholeCrownValue, e.wholeCrownArea)) return;
  SetMeasureValue(step, WholeCrownResultIndex(pass), e.wholeCrownValue, false);
  params.tableOnly = true;
  if (!EvaluateCrownPart(params, pass, e.tableValue, e.tableArea)) return;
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
  EvaluationResult first, mean;
  std::optional<double> f1, f2;
  if (EvaluateInStep(params, kSingleView, first, mean)) f1 = first.meanLuminance;
  ownStone_->placement =
      ComposeFrames(Frame(Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, kFishEyeTurnAngle)), ownStone_->placement);
  if (f1 && !StopRequested() && EvaluateInStep(params, kSingleView, first, mean)) f2 = first.meanLuminance;
  if (f1 && f2 && !StopRequested()) SetMeasureValue(kFishEye, kOverallResult, FishEyeValue(*f1, *f2), false);
  ownStone_->SetFacetMasks(keptSideMask, keptCheckerboard);
}

}  // namespace gem
