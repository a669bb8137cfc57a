#include "quality/DiamQuality.h"

#include <algorithm>
#include <array>
#include <optional>

#include "optics/IsotropicCrystal.h"
#include "quality/ReferenceNormalisation.h"
#include "quality/TiltedViews.h"
#include "quality/ViewStations.h"

namespace gem {

namespace {

// A stone of a material this close to the ideal reflector is compared with
// a reference of natural diamond (an ideal reflector sheds no light back).
constexpr double kIdealReflectorTolerance = 0.1;

// The depth and ray segments the reference of an ideal-reflector stone is
// traced with, and what the stone gets afterwards.
constexpr int kSingleViewReferenceDepth = 4;
constexpr int kTiltedReferenceDepth = 2;
constexpr int kTiltedDarkZoneReferenceDepth = 3;
constexpr int kSingleViewReferenceSegments = 30;
constexpr int kTiltedReferenceSegments = 25;
constexpr int kIdealReflectorDepth = 0;
constexpr int kIdealReflectorSegments = 1;

bool Normalises(const AnalysisParams& params) { return params.normaliseByRatio || params.normaliseDarkZone; }

int ViewCountOf(int mode) { return mode == kTiltedViews ? kTiltedViewCount : 1; }

std::array<Frame, kTiltedViewCount> TiltedPlacements(const Frame& base) {
  std::array<Frame, kTiltedViewCount> placements;
  for (int i = 0; i < kTiltedViewCount; ++i) placements[i] = ComposeFrames(TiltedViewFrame(i), base);
  return placements;
}

}  // namespace

CDiamQuality::CDiamQuality() = default;

CDiamQuality::~CDiamQuality() { FreeTiltResults(); }

void CDiamQuality::Attach(StoneBody* stone, Scene* scene, Eyes* eyes) {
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
  FreeTiltResults();
}

void CDiamQuality::FreeTiltResults() { referenceResults_.clear(); }

void CDiamQuality::SetViewThreadCount(int count) {
  count = std::max(1, count);
  if (count == viewThreadCount_) return;
  viewThreadCount_ = count;
  stations_.reset();
}

ViewOutcome CDiamQuality::AnalyseView(const Frame& viewFrame, const AnalysisParams& params,
                                      EvaluationResult& result) {
  viewsStarted_.fetch_add(1);
  return AnalyseViewInScene(*scene_, viewFrame, params, result);
}

bool CDiamQuality::Evaluate(const Frame& viewFrame, const AnalysisParams& params, EvaluationResult& first,
                            EvaluationResult& mean, int mode) {
  if (!stone_ || !scene_) return false;
  const int viewCount = ViewCountOf(mode);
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
  const Frame saved = stone_->placement;
  if (StopRequested()) return false;

  EvaluationResult viewZero, weightedMean;
  bool computed = false;
  if (mode == kTiltedViews) {
    computed = EvaluateTilted(viewFrame, params, saved, viewZero, weightedMean);
  } else {
    computed = AnalyseAndNormalise(viewFrame, params, 0, viewZero);
    weightedMean.CopyFrom(viewZero);
  }
  stone_->placement = saved;
  if (!computed || StopRequested()) return false;
  first.CopyFrom(viewZero);
  mean.CopyFrom(weightedMean);
  return true;
}

bool CDiamQuality::EvaluateReference(const Frame& viewFrame, const AnalysisParams& params, int viewCount) {
  CIsotropicCrystal* material = stone_->Material();
  if (!referenceCut_ || !material) return false;
  const Frame saved = stone_->placement;
  // The stone's own model: its source (a copy sorted for drawing is never
  // the one to go back to).
  POLYHEDRON* keptPolyhedron = stone_->SourcePolyhedron();
  const bool keptCheckerboard = stone_->GetCheckerboard() != 0;
  const bool ideal = IsIdealReflector(material, kIdealReflectorTolerance);
  if (ideal) {
    material->SetNaturalDiamondSpectra();
    const int tiltedDepth = params.darkZoneAnalysis ? kTiltedDarkZoneReferenceDepth : kTiltedReferenceDepth;
    scene_->SetFacetImageDepth(viewCount == 1 ? kSingleViewReferenceDepth : tiltedDepth);
    scene_->SetMaxRaySegments(viewCount == 1 ? kSingleViewReferenceSegments : kTiltedReferenceSegments);
  }
  stone_->SetFacetMasks(stone_->GetSideMask() != 0, false);
  stone_->SetPolyhedron(referenceCut_);
  stone_->placement = referenceFrame_;

  bool analysed = false;
  if (viewCount == 1) {
    referenceResults_.assign(1, EvaluationResult{});
    analysed = AnalyseView(viewFrame, params, referenceResults_[0]) == ViewOutcome::kAnalysed;
  } else {
    analysed = AnalyseTiltedViews(viewFrame, params, referenceFrame_, referenceResults_);
  }

  if (ideal) {
    material->SetIdealReflectorSpectra();
    scene_->SetFacetImageDepth(kIdealReflectorDepth);
    scene_->SetMaxRaySegments(kIdealReflectorSegments);
  }
  stone_->SetFacetMasks(stone_->GetSideMask() != 0, keptCheckerboard);
  stone_->SetPolyhedron(keptPolyhedron);
  stone_->placement = saved;
  return analysed && !StopRequested();
}

bool CDiamQuality::AnalyseAndNormalise(const Frame& viewFrame, const AnalysisParams& params, int view,
                                       EvaluationResult& result) {
  if (AnalyseView(viewFrame, params, result) != ViewOutcome::kAnalysed) return false;
  return NormaliseView(params, view, result);
}

bool CDiamQuality::NormaliseView(const AnalysisParams& params, int view, EvaluationResult& result) const {
  if (referenceResults_.empty() || !Normalises(params)) return true;
  if (view < 0 || static_cast<std::size_t>(view) >= referenceResults_.size()) return false;
  return NormaliseAgainstReference(result, referenceResults_[view], params);
}

bool CDiamQuality::EvaluateTilted(const Frame& viewFrame, const AnalysisParams& params, const Frame& saved,
                                  EvaluationResult& first, EvaluationResult& mean) {
  std::vector<EvaluationResult> views;
  if (!AnalyseTiltedViews(viewFrame, params, saved, views)) return false;
  // Normalised and summed in view order, whatever thread analysed a view.
  mean.Clear();
  double weights = 0.0;
  for (int i = 0; i < kTiltedViewCount; ++i) {
    EvaluationResult view = views[i];
    if (!NormaliseView(params, i, view)) return false;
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
  const auto placements = TiltedPlacements(base);
  results.assign(kTiltedViewCount, EvaluationResult{});
  if (viewThreadCount_ > 1) {
    if (!stations_) stations_ = std::make_unique<ViewStations>(viewThreadCount_);
    std::array<ViewOutcome, kTiltedViewCount> outcomes{};
    if (stations_->Analyse(*scene_, placements, viewFrame, params, &stopRequested_, viewsStarted_, results,
                           outcomes))
      return !StopRequested() && std::all_of(outcomes.begin(), outcomes.end(),
                                             [](ViewOutcome o) { return o == ViewOutcome::kAnalysed; });
    // The scene could not be copied: the views are analysed here, in turn.
  }
  const Frame kept = stone_->placement;
  bool analysed = true;
  for (int i = 0; i < kTiltedViewCount && analysed; ++i) {
    stone_->placement = placements[i];
    analysed = AnalyseView(viewFrame, params, results[i]) == ViewOutcome::kAnalysed && !StopRequested();
  }
  stone_->placement = kept;
  return analysed;
}

}  // namespace gem
