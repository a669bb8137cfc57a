#pragma once
// CCalcGemPerformance: the cut-quality estimator. It estimates the stone of
// a document on a worker thread against the reference brilliant, in two
// passes of eight steps: the first pass looks at the stone once, deeply
// traced; the second at fifteen tilted views. Steps 0, 1 and 2 give the
// light return (mono and stereo) and the dark zone in both passes, step 7
// the fish eye in the first; the others do nothing. Each value is a ratio to
// the reference and graded in thirteen bands (GradeBands.h).
//
// Ownership is shared: the document holds the estimator through a
// shared_ptr, as its DocumentEstimator (DocumentEstimator.h), and a running
// worker holds another share, so neither frees it under the other. A worker
// is never killed: a stop request is noticed within one traced view, and a
// worker that has not stopped by the time the document lets go of its share
// runs on and frees the estimator when it ends. The program waits for
// outstanding workers before it exits (EstimationWorkers.h).
//
// The user-interface thread reads the flags, the progress and copies of the
// results while the worker runs; the results are replaced whole, under a
// lock. Before each step and at the end the worker posts command 32780 to
// its notify target (platform/PostCommand.h), and the receiver then reads
// what it needs.

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "cuts/CutRegistry.h"
#include "cuts/Diamond.h"
#include "optics/TestLight.h"
#include "platform/PostCommand.h"
#include "quality/DiamQuality.h"
#include "quality/DocumentEstimator.h"
#include "quality/EstimationSteps.h"
#include "quality/QualityResult.h"

namespace gem {

// Posted by the worker before each step and at the end.
inline constexpr int kEstimateProgressCommand = 32780;

class CCalcGemPerformance : public CDiamQuality,
                            public DocumentEstimator,
                            public std::enable_shared_from_this<CCalcGemPerformance> {
public:
  // How long StopEstimation(true) waits for the worker (60 polls of a
  // second).
  static constexpr std::chrono::milliseconds kStopWait{60000};

  // A new estimator with a scene and viewer of its own and the reference
  // brilliant made by the registry (none without a registry: nothing can
  // then be normalised). Null when memory runs out.
  static std::shared_ptr<CCalcGemPerformance> Create(const CutRegistry* registry = ApplicationCutRegistry());
  ~CCalcGemPerformance() override;

  // Attaches a copy of the document's stone (its own facet model and
  // material) and viewer; stoneFrame is the cut's default placement, where
  // the copy is evaluated. The reference is made as wide as the stone's
  // narrowest width. A notify target other than none replaces the current
  // one. Refused (false) while the worker runs.
  bool SetDocument(const StoneBody& stone, const Eyes& eyes, const Frame& stoneFrame,
                   NotifyTarget notify = kNoNotifyTarget);
  // The same for the document's subject: without a stone nothing is
  // attached, without a viewer the default one is; notifyMainWindow makes
  // the main window the notify target.
  void SetDocument(const EstimatorSubject& subject) override;

  // Starts the worker unless it runs. False when it runs already, no stone
  // is attached, the estimator is not held by a shared_ptr or no thread can
  // be made.
  bool StartEstimation() override;
  // Asks the worker to stop. Without wait: returns at once and the request
  // stays (the worker posts nothing more). With wait: waits up to kStopWait
  // for the worker to end; the estimate counts as interrupted. A worker
  // that has not ended by then keeps its stop request and runs on alone.
  void StopEstimation(bool wait) override;
  void StopEstimationWithin(std::chrono::milliseconds limit);
  // The release (ReleaseEstimatorShare, EstimatorRelease.h) gave up
  // waiting: the worker frees the estimator when it ends.
  void LeaveToEndAlone() override { deleteWhenDone_.store(true); }

  bool IsRunning() const override { return running_.load(std::memory_order_acquire); }
  bool IsStopRequested() const override { return StopRequested(); }
  bool WasInterrupted() const override { return interrupted_.load(); }
  // The last run ended early because a part of it threw (out of memory, on
  // the worker or on a view's thread): the results keep what it had made,
  // the first pass's still "so far...".
  bool HasFailed() const override { return failed_.load(); }
  // Set by ReleaseEstimatorShare when it left a running worker to end alone.
  bool DeletesItselfWhenDone() const { return deleteWhenDone_.load(); }
  // Percent done, 0 to 100.
  int GetProgress() const override { return progress_.load(); }
  // The document presets it (100) for its built-in default stone.
  void SetProgress(int percent) override { progress_.store(percent); }

  // Copies of the results, read and written whole; an index out of range
  // reads a fresh result and writes nothing.
  QualityResult GetResult(int measure, int result) const override;
  void SetResult(int measure, int result, const QualityResult& value) override;
  QualityMeasure GetMeasure(int measure) const;

  void SetNotifyTarget(NotifyTarget target) { notifyTarget_.store(target); }
  void SetNotifyMainWindow(bool on) override { SetNotifyTarget(on ? kMainWindowTarget : kNoNotifyTarget); }
  NotifyTarget GetNotifyTarget() const { return notifyTarget_.load(); }

  // What the worker estimates with, for inspection while it does not run.
  const Scene* GetScene() const { return ownScene_.get(); }
  const Eyes& GetEyes() const { return ownEyes_; }
  const StoneBody* GetStone() const { return ownStone_.get(); }
  const DIAMOND* GetReferenceCut() const { return reference_.get(); }
  const Frame& GetStoneFrame() const { return stoneFrame_; }

protected:
  explicit CCalcGemPerformance(const CutRegistry* registry);

  // One step of one pass; steps without work in that pass do nothing.
  virtual void RunEstimationStep(int step, int pass);

  // Writes a value into a result under the results' lock; provisional
  // values carry the text "so far..." in place of their grade. Values that
  // are not finite numbers are not written.
  void SetMeasureValue(int measure, int result, double value, bool provisional);

private:
  // The worker's body: two passes of eight steps, progress, posts.
  void EstimationThreadProc();
  // The passes; false when an evaluation failed, which ends them.
  bool RunPasses();
  void PostProgress() const;
  void MarkFinished();

  // The steps (EstimationStepRun.cpp). With more than one view thread the
  // first step of a pass plans the pass: a dry run of its steps records the
  // evaluations they make (answered with placeholders, no measure written),
  // the views of all of them are traced side by side from then on, and each
  // step takes its evaluations from the plan in turn. (The second pass is
  // planned only when the first has its values: they are shown, "so
  // far...", while it runs.)
  enum class StepEvaluations { kNow, kDryRun, kFromPlan };
  void RunStep(int step, int pass);
  void PlanPass(int pass);
  void EndPlan();
  // The step's next evaluation of the stone at its current placement.
  bool EvaluateInStep(const AnalysisParams& params, int mode, EvaluationResult& first, EvaluationResult& mean);
  bool LoadStepLighting(const StepSetup& setup);
  void DropLighting();
  void SetUpStoneForStep(bool darkZone);
  void RunCrownStep(int step, int pass, AnalysisParams params);
  // One evaluation of a crown step: the view value and traced area of the
  // pass (view 0 in the first, the tilted views' mean in the second).
  bool EvaluateCrownPart(const AnalysisParams& params, int pass, double& value, double& area);
  void RunFishEyeStep();

  std::unique_ptr<Scene> ownScene_;
  Eyes ownEyes_;
  std::unique_ptr<POLYHEDRON> ownStoneModel_;  // only when the document's stone was sorted for drawing
  std::unique_ptr<StoneBody> ownStone_;
  std::unique_ptr<TestLight> lighting_;
  std::unique_ptr<DIAMOND> reference_;
  Frame stoneFrame_;

  // The worker's own: how the steps evaluate, the pass planned (-1: none),
  // the step running and its evaluations so far, and the planned evaluation
  // of each (pass, step, evaluation).
  StepEvaluations stepEvaluations_ = StepEvaluations::kNow;
  int plannedPass_ = -1;
  int stepPass_ = 0, stepNumber_ = 0, stepEvaluationCount_ = 0;
  bool planComplete_ = true;
  std::map<std::array<int, 3>, int> plannedEvaluations_;

  std::atomic<bool> running_{false};
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> deleteWhenDone_{false};
  std::atomic<int> progress_{0};
  std::atomic<NotifyTarget> notifyTarget_{kNoNotifyTarget};
  // The worker's end, for StopEstimation to wait on.
  std::mutex runLock_;
  std::condition_variable finished_;

  mutable std::mutex resultsLock_;
  std::array<QualityMeasure, kQualityMeasureCount> measures_;
};

}  // namespace gem
