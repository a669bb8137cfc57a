#pragma once
// CDiamQuality: the evaluation machinery under the cut-quality estimator.
// It evaluates the stone, as the scene is set up, in one view or in the
// fifteen slightly tilted views (TiltedViews.h), and expresses each view's
// values as ratios to the same view of the reference brilliant.
//
// The stone, scene, viewer and reference cut are the estimator's: it
// creates and deletes them and attaches them here. CDiamQuality owns only
// the reference results of its last reference evaluation. The tilted views
// may be analysed on several threads (ViewStations.h); the results do not
// depend on the thread count.
//
// Everything runs on the estimator's worker thread except the stop request,
// which any thread may make.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/Frame.h"
#include "geometry/Polyhedron.h"
#include "optics/Eyes.h"
#include "optics/Scene.h"
#include "optics/StoneBody.h"
#include "quality/AnalysisParams.h"
#include "quality/EvaluationResult.h"
#include "quality/ViewAnalysis.h"
#include "quality/ViewStations.h"

namespace gem {

// One evaluation planned ahead (DiamQuality.cpp).
struct PlannedEvaluation {
  AnalysisParams params;
  int viewCount = 1;
  // Can only come out "not computed": no stone or facet model, a stop
  // request, or no reference to normalise with.
  bool fails = false;
  // Its first viewCount views are the reference's, traced for it.
  bool tracesReference = false;
  std::size_t firstView = 0;
  // Otherwise the reference results held when it was planned.
  std::vector<EvaluationResult> heldReference;
};

enum EvaluationMode : int {
  kSingleView = 0,   // the stone as placed
  kTiltedViews = 1,  // the fifteen tilted views and their weighted mean
};

class CDiamQuality {
public:
  CDiamQuality();
  virtual ~CDiamQuality();
  CDiamQuality(const CDiamQuality&) = delete;
  CDiamQuality& operator=(const CDiamQuality&) = delete;

  // The objects the evaluation works on; the scene gets the viewer, the
  // stone and the stop flag. All stay the caller's.
  void Attach(StoneBody* stone, Scene* scene, Eyes* eyes);
  // The reference brilliant (its facet model; none: nothing can be
  // normalised) and the placement it is evaluated in.
  void SetReference(POLYHEDRON* referenceCut, const Frame& referenceFrame);

  // Evaluates the stone as the scene is set up. With normaliseByRatio or
  // normaliseDarkZone the reference is evaluated first, the same way, unless
  // results of the same mode are held (FreeTiltResults drops them), and
  // every view is expressed against the reference's view. kSingleView: first
  // = mean = the view. kTiltedViews: first = view 0, mean = the weighted
  // mean of the fifteen normalised views.
  //
  // True when first and mean hold the values. False, with both untouched,
  // after a stop request, when normalising without a reference cut, when a
  // view could not be traced whole or normalised (its reference has no
  // dark-zone factor): the values are then "not computed"; and when a view
  // failed (EvaluationFailed). Every change to the stone (placement, facet
  // model, masks, material) is undone before the call returns, also after
  // a stop.
  bool Evaluate(const Frame& viewFrame, const AnalysisParams& params, EvaluationResult& first,
                EvaluationResult& mean, int mode);
  // Analyses the stone as placed and normalises the result against
  // reference view `view` when reference results are held.
  bool AnalyseAndNormalise(const Frame& viewFrame, const AnalysisParams& params, int view,
                           EvaluationResult& result);
  // Drops the reference results, so that the next normalised evaluation
  // evaluates the reference anew with its own parameters and lighting.
  void FreeTiltResults();
  // Evaluations planned ahead and traced side by side, all of them on the
  // view threads at once (with more than one). Each is planned from the
  // scene as it stands, as Evaluate would make it (the reference's views
  // with it, or the reference results held then), and taken later with
  // exactly the values Evaluate would give. Begin forgets an earlier plan
  // (false while one runs); Plan gives the evaluation's number, or none
  // when the scene cannot be copied (the plan is then of no use); Start
  // begins the traces (false: nothing planned or no view threads); Take
  // waits for one evaluation's views and is Evaluate's result (first and
  // mean untouched when false); End waits for the threads (quickly after a
  // stop request) and forgets the plan.
  bool BeginPlannedEvaluations();
  std::optional<int> PlanEvaluation(const Frame& viewFrame, const AnalysisParams& params, int mode);
  bool StartPlannedEvaluations();
  bool TakePlannedEvaluation(int planned, EvaluationResult& first, EvaluationResult& mean);
  void EndPlannedEvaluations();

  // One view of the stone as placed, in the estimator's scene (ViewAnalysis.h);
  // kStopped, with nothing traced, once a stop is requested.
  ViewOutcome AnalyseView(const Frame& viewFrame, const AnalysisParams& params, EvaluationResult& result);

  // A view of an evaluation failed (a part of its trace or analysis threw:
  // out of memory). That evaluation gave false, and every later one gives
  // false at once until the failure is forgotten: nothing evaluated from
  // here on would make a whole estimate.
  bool EvaluationFailed() const { return evaluationFailed_; }
  void ForgetEvaluationFailure() { evaluationFailed_ = false; }

  // Asks a running evaluation to stop: no further view is begun, and a ray
  // pass in progress ends early. Any thread.
  void RequestStop() { stopRequested_.store(true); }
  void ClearStopRequest() { stopRequested_.store(false); }
  bool StopRequested() const { return stopRequested_.load(); }

  // How many threads share the tilted views (1: the calling thread alone;
  // the default).
  void SetViewThreadCount(int count);
  int ViewThreadCount() const { return viewThreadCount_; }

  // The reference's results of the last reference evaluation (empty after
  // FreeTiltResults).
  std::span<const EvaluationResult> ReferenceResults() const { return referenceResults_; }
  // Views begun so far (each eye pair counts once), for progress checks.
  std::uint64_t ViewsStarted() const { return viewsStarted_.load(); }

protected:
  StoneBody* stone_ = nullptr;
  Scene* scene_ = nullptr;
  Eyes* eyes_ = nullptr;
  POLYHEDRON* referenceCut_ = nullptr;
  Frame referenceFrame_;

private:
  // What the stone had before it was set up as the reference.
  struct StoneBeforeReference {
    Frame placement;
    POLYHEDRON* polyhedron = nullptr;
    bool checkerboard = false;
    bool idealReflector = false;
  };
  // The stone becomes the reference brilliant at its own placement (of
  // natural diamond when the stone is an ideal reflector), and back.
  StoneBeforeReference EnterReference(const AnalysisParams& params, int viewCount);
  void LeaveReference(const StoneBeforeReference& kept);

  bool EvaluateReference(const Frame& viewFrame, const AnalysisParams& params, int viewCount);
  // The view's values against reference view `view`, when reference
  // results are held and the parameters normalise.
  bool NormaliseView(const AnalysisParams& params, int view, EvaluationResult& result) const;
  // first = view 0 and mean = the weighted mean of the normalised views,
  // summed in view order.
  bool CombineTiltedViews(const AnalysisParams& params, std::span<const EvaluationResult> views,
                          EvaluationResult& first, EvaluationResult& mean) const;
  // The views of the stone at the tilted placements about `base`, in view
  // order, traced here in turn; false when one could not be analysed or a
  // stop came.
  bool AnalyseTiltedViews(const Frame& viewFrame, const AnalysisParams& params, const Frame& base,
                          std::vector<EvaluationResult>& results);
  // The whole evaluation with its views shared by the threads: none when the
  // scene cannot be copied or a plan runs (the caller then evaluates in
  // turn), else whether first and mean were computed.
  std::optional<bool> EvaluateOnStations(const Frame& viewFrame, const AnalysisParams& params, int mode,
                                         EvaluationResult& first, EvaluationResult& mean);
  // first and mean from a planned evaluation's traced views.
  bool CombinePlannedViews(const PlannedEvaluation& planned, EvaluationResult& first, EvaluationResult& mean);

  std::vector<EvaluationResult> referenceResults_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<std::uint64_t> viewsStarted_{0};
  bool evaluationFailed_ = false;  // the evaluating thread's own
  int viewThreadCount_ = 1;
  std::unique_ptr<ViewStations> stations_;
  // The evaluations planned, and the views they trace (until started).
  std::vector<PlannedEvaluation> planned_;
  std::vector<ViewStations::View> plannedViews_;
  // The planned evaluation whose reference results the next one would
  // reuse; -1 when none (FreeTiltResults).
  int plannedReferenceHolder_ = -1;
};

}  // namespace gem
