/*
 * Evaluates a stone in one view or in a set of tilted views and, when the parameters normalise,
 * divides out a reference cut traced with the same stone object. Evaluate either traces in turn in
 * the attached scene or, with several view threads, plans, starts, takes and ends one evaluation
 * on the stations; both paths meet in NormaliseView and CombineTiltedViews. The reference is
 * traced by turning the stone into it and back, so EnterReference and LeaveReference must stay
 * paired. The held reference results are shared state: their number tells whether they fit the
 * mode asked for.
 */
#include "quality/DiamQuality.h"

#include <algorithm>
#include <array>

#include "optics/IsotropicCrystal.h"
#include "quality/ReferenceNormalisation.h"
#include "quality/TiltedViews.h"

namespace gem {

namespace {

// A stone of a material this close to the ideal reflector is compared with
// a reference of natural diamond (an ideal reflector sheds no light back).
// (Its dark-zone and fish-eye steps are skipped only from a closer
// tolerance on: EstimationStepRun.cpp.)
constexpr double kNaturalDiamondReferenceTolerance = 0.1;

// The depth and ray segments the reference of an ideal-reflector stone is
// traced with, and what the stone gets afterwards.
constexpr int kSingleViewReferenceDepth = 4;
constexpr int kTiltedReferenceDepth = 2;
constexpr int kTiltedDarkZoneReferenceDepth = 3;
constexpr int kSingleViewReferenceSegments = 30;
constexpr int kTiltedReferenceSegments = 25;
constexpr int kIdealReflectorDepth = 0;
constexpr int kIdealReflectorSegments = 1;

// Either flag alone makes reference results necessary; with neither, the traced values are left as
// they are.
bool Normalises(const AnalysisParams& params) { return params.normaliseByRatio || params.normaliseDarkZone; }

int ViewCountOf(int mode) { return mode == kTiltedViews ? kTiltedViewCount : 1; }

// The stone's placement in each view: as it stands for a single view,
// turned by the tilt after its own placement for the tilted views.
Frame PlacementOfView(int view, int viewCount, const Frame& base) {
  return viewCount == 1 ? base : ComposeFrames(TiltedViewFrame(view), base);
}

}  // namespace

CDiamQuality::CDiamQuality() = default;

CDiamQuality::~CDiamQuality() { FreeTiltResults(); }

void CDiamQuality::Attach(StoneBody* stone, Scene* scene, Eyes* eyes) {
  // The scene being left holds a pointer to this object's stop flag, which has to be taken back
  // while the scene is still known here.
  if (scene_ && scene_ != scene) scene_->SetStopFlag(nullptr);
  stone_ = stone;
  scene_ = scene;
  eyes_ = eyes;
  if (!scene_) return;
  scene_->SetStoneBody(stone_);
  scene_->SetEyes(eyes_);
  scene_->SetStopFlag(&stopRequested_);
}

void CDiamQuality::SetReference(POLYHEDRON* referenceCut, const Frame& referenceFrame) {
  referenceCut_ = referenceCut;
  referenceFrame_ = referenceFrame;
  // Held results were traced with the earlier cut and placement, and their number alone would not
  // show that.
  FreeTiltResults();
}

// Empty results match no view count, so the next normalising evaluation traces the reference
// again. Resetting the holder lets a normalising evaluation be planned again.
void CDiamQuality::FreeTiltResults() {
  referenceResults_.clear();
  plannedReferenceHolder_ = -1;
}

void CDiamQuality::SetViewThreadCount(int count) {
  count = std::max(1, count);
  if (count == viewThreadCount_) return;
  viewThreadCount_ = count;
  // The stations are built for a fixed thread count; BeginPlannedEvaluations makes new ones with
  // the new count.
  stations_.reset();
}

ViewOutcome CDiamQuality::AnalyseView(const Frame& viewFrame, const AnalysisParams& params,
                                      EvaluationResult& result) {
  // No view is begun once a stop is requested.
  if (StopRequested()) {
    result.Clear();
    return ViewOutcome::kStopped;
  }
  // Counted before the trace, so a view that is then stopped or fails is counted too.
  viewsStarted_.fetch_add(1);
  const ViewOutcome outcome = AnalyseViewInScene(*scene_, viewFrame, params, result);
  if (outcome == ViewOutcome::kFailed) evaluationFailed_ = true;
  return outcome;
}

bool CDiamQuality::Evaluate(const Frame& viewFrame, const AnalysisParams& params, EvaluationResult& first,
                            EvaluationResult& mean, int mode) {
  // A stone without a facet model has nothing to evaluate.
  if (!stone_ || !scene_ || !stone_->CurrentPolyhedron() || StopRequested() || evaluationFailed_) return false;
  const int viewCount = ViewCountOf(mode);
  // An empty optional means the stations could not take the evaluation, and it is then traced in
  // turn below. A value, even false, is the final answer.
  if (viewThreadCount_ > 1)
    if (const std::optional<bool> computed = EvaluateOnStations(viewFrame, params, mode, first, mean))
      return *computed;

  // Results held from an evaluation in the other mode have the wrong
  // number of views: the reference is evaluated again.
  if (Normalises(params) && referenceResults_.size() != static_cast<std::size_t>(viewCount)) {
    FreeTiltResults();
    if (!EvaluateReference(viewFrame, params, viewCount)) {
      // Partial results would be taken for whole ones by the next call.
      FreeTiltResults();
      return false;
    }
  }
  // Taken after the reference evaluation, which has put the stone's own placement back by now.
  const Frame saved = stone_->placement;
  if (StopRequested()) return false;

  // The values are built in locals so that first and mean stay untouched when a view fails or a
  // stop arrives late.
  EvaluationResult viewZero, weightedMean;
  bool computed = false;
  if (mode == kTiltedViews) {
    std::vector<EvaluationResult> views;
    computed = AnalyseTiltedViews(viewFrame, params, saved, views) &&
               CombineTiltedViews(params, views, viewZero, weightedMean);
  } else {
    computed = AnalyseAndNormalise(viewFrame, params, 0, viewZero);
    weightedMean.CopyFrom(viewZero);
  }
  // Comes before the return below, so the placement is restored on failure as well.
  stone_->placement = saved;
  if (!computed || StopRequested()) return false;
  first.CopyFrom(viewZero);
  mean.CopyFrom(weightedMean);
  return true;
}

// Turns the stone into the reference and returns what LeaveReference needs to undo it. The
// reflector test has to precede the change of spectra, since afterwards the material no longer
// shows what it was. The facet masks keep their side setting and lose the checkerboard. For a
// reflector stone with dark-zone analysis, tilted views get depth 3 and 25 segments, a single view
// depth 4 and 30 segments.
CDiamQuality::StoneBeforeReference CDiamQuality::EnterReference(const AnalysisParams& params, int viewCount) {
  StoneBeforeReference kept;
  kept.placement = stone_->placement;
  // The stone's own model: its source (a copy sorted for drawing is never
  // the one to go back to).
  kept.polyhedron = stone_->SourcePolyhedron();
  kept.checkerboard = stone_->GetCheckerboard() != 0;
  kept.idealReflector = IsIdealReflector(stone_->Material(), kNaturalDiamondReferenceTolerance);
  if (kept.idealReflector) {
    stone_->Material()->SetNaturalDiamondSpectra();
    const int tiltedDepth = params.darkZoneAnalysis ? kTiltedDarkZoneReferenceDepth : kTiltedReferenceDepth;
    scene_->SetFacetImageDepth(viewCount == 1 ? kSingleViewReferenceDepth : tiltedDepth);
    scene_->SetMaxRaySegments(viewCount == 1 ? kSingleViewReferenceSegments : kTiltedReferenceSegments);
  }
  stone_->SetFacetMasks(stone_->GetSideMask() != 0, false);
  stone_->SetPolyhedron(referenceCut_);
  stone_->placement = referenceFrame_;
  return kept;
}

// Goes by the kept flag, not by the material, which is natural diamond at this point. Depth and
// segments are set to the fixed reflector values; the scene's earlier ones are not recorded.
void CDiamQuality::LeaveReference(const StoneBeforeReference& kept) {
  if (kept.idealReflector) {
    stone_->Material()->SetIdealReflectorSpectra();
    scene_->SetFacetImageDepth(kIdealReflectorDepth);
    scene_->SetMaxRaySegments(kIdealReflectorSegments);
  }
  stone_->SetFacetMasks(stone_->GetSideMask() != 0, kept.checkerboard);
  stone_->SetPolyhedron(kept.polyhedron);
  stone_->placement = kept.placement;
}

bool CDiamQuality::EvaluateReference(const Frame& viewFrame, const AnalysisParams& params, int viewCount) {
  // Checked before EnterReference, which uses the material without testing it, so nothing has to
  // be undone here.
  if (!referenceCut_ || !stone_->Material()) return false;
  const StoneBeforeReference kept = EnterReference(params, viewCount);
  bool analysed = false;
  if (viewCount == 1) {
    referenceResults_.assign(1, EvaluationResult{});
    analysed = AnalyseView(viewFrame, params, referenceResults_[0]) == ViewOutcome::kAnalysed;
  } else {
    analysed = AnalyseTiltedViews(viewFrame, params, referenceFrame_, referenceResults_);
  }
  // Runs whether or not the views were analysed, so the stone does not stay set up as the
  // reference.
  LeaveReference(kept);
  return analysed && !StopRequested();
}

bool CDiamQuality::AnalyseAndNormalise(const Frame& viewFrame, const AnalysisParams& params, int view,
                                       EvaluationResult& result) {
  if (AnalyseView(viewFrame, params, result) != ViewOutcome::kAnalysed) return false;
  return NormaliseView(params, view, result);
}

bool CDiamQuality::NormaliseView(const AnalysisParams& params, int view, EvaluationResult& result) const {
  // Having nothing to normalise with counts as success, and the result keeps its traced values.
  if (referenceResults_.empty() || !Normalises(params)) return true;
  if (view < 0 || static_cast<std::size_t>(view) >= referenceResults_.size()) return false;
  return NormaliseAgainstReference(result, referenceResults_[view], params);
}

// Each view is normalised before it is weighted, so the mean is one of ratios, not a ratio of
// means. With weights 1 and 0.5 and values 0.8 and 1.1, the sum 1.35 divided by 1.5 gives 0.9. The
// span must hold at least kTiltedViewCount views.
bool CDiamQuality::CombineTiltedViews(const AnalysisParams& params, std::span<const EvaluationResult> views,
                                      EvaluationResult& first, EvaluationResult& mean) const {
  mean.Clear();
  double weights = 0.0;
  for (int i = 0; i < kTiltedViewCount; ++i) {
    EvaluationResult view = views[i];
    if (!NormaliseView(params, i, view)) return false;
    // Taken after normalising but before Scale, so first is free of the view's weight.
    if (i == 0) first.CopyFrom(view);
    const double w = TiltedViewWeight(i);
    weights += w;
    view.Scale(w);
    mean.Add(view);
  }
  if (weights != 0.0) mean.Scale(1.0 / weights);
  return true;
}

bool CDiamQuality::AnalyseTiltedViews(const Frame& viewFrame, const AnalysisParams& params, const Frame& base,
                                      std::vector<EvaluationResult>& results) {
  // The results have their full number from the start, so after an early end their size does not
  // show that views are missing; the caller must go by the return value.
  results.assign(kTiltedViewCount, EvaluationResult{});
  const Frame kept = stone_->placement;
  bool analysed = true;
  for (int i = 0; i < kTiltedViewCount && analysed; ++i) {
    stone_->placement = PlacementOfView(i, kTiltedViewCount, base);
    analysed = AnalyseView(viewFrame, params, results[i]) == ViewOutcome::kAnalysed && !StopRequested();
  }
  stone_->placement = kept;
  return analysed;
}

bool CDiamQuality::BeginPlannedEvaluations() {
  if (!stations_) stations_ = std::make_unique<ViewStations>(viewThreadCount_);
  if (stations_->Running()) return false;
  stations_->ClearStates();
  planned_.clear();
  plannedViews_.clear();
  plannedReferenceHolder_ = -1;
  return true;
}

// Copies the scene into one or two states and queues the views to trace in them; nothing is traced
// yet. The stone is back as it was on return, so the caller may change the scene and plan the next
// evaluation.
std::optional<int> CDiamQuality::PlanEvaluation(const Frame& viewFrame, const AnalysisParams& params, int mode) {
  if (!stations_ || stations_->Running()) return std::nullopt;
  PlannedEvaluation planned;
  planned.params = params;
  planned.viewCount = ViewCountOf(mode);
  const int number = static_cast<int>(planned_.size());
  const bool normalises = Normalises(params);
  // Reference results that an evaluation planned before this one would
  // leave held are not known yet: such a plan is not made.
  if (normalises && plannedReferenceHolder_ >= 0) return std::nullopt;
  // One held result from a single view does not serve fifteen tilted views, so the sizes must
  // agree, as in Evaluate.
  const bool needsReference =
      normalises && referenceResults_.size() != static_cast<std::size_t>(planned.viewCount);
  // What Evaluate would turn down comes out "not computed", leaving the
  // reference results as Evaluate would.
  const bool nothingToEvaluate = !stone_ || !scene_ || !stone_->CurrentPolyhedron() || StopRequested();
  if (nothingToEvaluate || (needsReference && (!referenceCut_ || !stone_->Material()))) {
    if (!nothingToEvaluate) FreeTiltResults();
    planned.fails = true;
    planned.heldReference = referenceResults_;
    planned_.push_back(std::move(planned));
    return number;
  }
  // The states to trace in: the stone set up as the reference (when its
  // results are needed), then the stone as it is.
  int referenceState = -1;
  if (needsReference) {
    FreeTiltResults();
    const StoneBeforeReference kept = EnterReference(params, planned.viewCount);
    // The state has to be added between entering and leaving, while the stone is set up as the
    // reference. Its success is tested only after LeaveReference, so a failure leaves the stone
    // restored.
    referenceState = stations_->AddState(*scene_);
    LeaveReference(kept);
    if (referenceState < 0) return std::nullopt;
  } else {
    planned.heldReference = referenceResults_;
  }
  const int stoneState = stations_->AddState(*scene_);
  if (stoneState < 0) return std::nullopt;

  // The reference's views come first, then the stone's, in the same view order. With fifteen views
  // starting at 0, the reference has 0 to 14 and the stone 15 to 29.
  planned.firstView = plannedViews_.size();
  planned.tracesReference = needsReference;
  for (int i = 0; needsReference && i < planned.viewCount; ++i)
    plannedViews_.push_back(
        {referenceState, PlacementOfView(i, planned.viewCount, referenceFrame_), viewFrame, params});
  for (int i = 0; i < planned.viewCount; ++i)
    plannedViews_.push_back(
        {stoneState, PlacementOfView(i, planned.viewCount, stone_->placement), viewFrame, params});
  // From here on another normalising evaluation is refused, because the results it might reuse are
  // not traced yet.
  if (needsReference) plannedReferenceHolder_ = number;
  planned_.push_back(std::move(planned));
  return number;
}

bool CDiamQuality::StartPlannedEvaluations() {
  if (!stations_ || planned_.empty()) return false;
  // Only the views are handed over; planned_ stays, as taking an evaluation needs its view range
  // and parameters.
  return stations_->Start(std::move(plannedViews_), &stopRequested_, viewsStarted_);
}

bool CDiamQuality::TakePlannedEvaluation(int number, EvaluationResult& first, EvaluationResult& mean) {
  if (!stations_ || !stations_->Running() || number < 0 || static_cast<std::size_t>(number) >= planned_.size())
    return false;
  const PlannedEvaluation& planned = planned_[number];
  if (planned.fails) {
    referenceResults_ = planned.heldReference;
    return false;
  }
  // A traced reference doubles the range, so fifteen tilted views make 30 to wait for. Views of
  // other planned evaluations are not waited for.
  const std::size_t views = static_cast<std::size_t>(planned.viewCount) * (planned.tracesReference ? 2 : 1);
  stations_->WaitFor(planned.firstView, views);
  // The reference results are those of this evaluation from here on, as
  // after Evaluate.
  if (planned.tracesReference) FreeTiltResults();
  else referenceResults_ = planned.heldReference;
  // Reference views are checked along with the stone's: one that was not analysed makes the whole
  // evaluation "not computed".
  for (std::size_t v = planned.firstView; v < planned.firstView + views; ++v) {
    const ViewOutcome outcome = stations_->Outcome(v);
    if (outcome == ViewOutcome::kFailed) evaluationFailed_ = true;
    if (outcome != ViewOutcome::kAnalysed) return false;
  }
  if (StopRequested()) return false;
  return CombinePlannedViews(planned, first, mean);
}

bool CDiamQuality::CombinePlannedViews(const PlannedEvaluation& planned, EvaluationResult& first,
                                       EvaluationResult& mean) {
  const std::size_t n = static_cast<std::size_t>(planned.viewCount);
  std::size_t v = planned.firstView;
  // The reference results must be in place before any stone view is combined, since NormaliseView
  // reads them from the member. The index v then stands at the first stone view.
  if (planned.tracesReference) {
    referenceResults_.clear();
    for (std::size_t i = 0; i < n; ++i) referenceResults_.push_back(stations_->Result(v++));
  }
  std::vector<EvaluationResult> stoneViews;
  for (std::size_t i = 0; i < n; ++i) stoneViews.push_back(stations_->Result(v++));
  EvaluationResult viewZero, weightedMean;
  if (n == 1) {
    viewZero = stoneViews[0];
    if (!NormaliseView(planned.params, 0, viewZero)) return false;
    weightedMean.CopyFrom(viewZero);
  } else if (!CombineTiltedViews(planned.params, stoneViews, viewZero, weightedMean)) {
    return false;
  }
  first.CopyFrom(viewZero);
  mean.CopyFrom(weightedMean);
  return true;
}

// Also used for a plan that was never started, as when EvaluateOnStations could not plan its
// evaluation.
void CDiamQuality::EndPlannedEvaluations() {
  if (stations_) stations_->Finish();
  planned_.clear();
  plannedViews_.clear();
  plannedReferenceHolder_ = -1;
}

std::optional<bool> CDiamQuality::EvaluateOnStations(const Frame& viewFrame, const AnalysisParams& params,
                                                     int mode, EvaluationResult& first, EvaluationResult& mean) {
  // A plan already running is left alone and the caller traces in turn; one that was planned but
  // not started is forgotten.
  if (!BeginPlannedEvaluations()) return std::nullopt;
  const std::optional<int> planned = PlanEvaluation(viewFrame, params, mode);
  if (!planned) {
    EndPlannedEvaluations();
    return std::nullopt;
  }
  const bool computed = StartPlannedEvaluations() && TakePlannedEvaluation(*planned, first, mean);
  // Reached after a failed start or take too, so the stations are finished before Evaluate
  // returns.
  EndPlannedEvaluations();
  return computed;
}

}  // namespace gem
