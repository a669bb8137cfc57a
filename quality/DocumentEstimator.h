#pragma once
// DocumentEstimator: what the document needs of its cut-quality estimator,
// declared here, beside the estimator (CalcGemPerformance.h), so that the
// estimator implements it itself; it asks nothing of the document but the
// stone and the viewer it copies (EstimatorSubject).
//
// Ownership is shared between the document and the estimator's worker: the
// document holds one share and the worker takes another for as long as it
// runs (the implementation keeps it, e.g. through shared_from_this), so
// neither frees the estimator under the other. Releasing the document's
// share while the worker runs therefore never blocks for long and never
// frees memory the worker uses.
//
// The document calls everything on the user-interface thread.

#include <functional>
#include <memory>

#include "geometry/Frame.h"
#include "optics/Eyes.h"
#include "optics/StoneBody.h"
#include "quality/QualityResult.h"

namespace gem {

// What the estimator takes from the document when it is attached. It copies
// what it keeps: the stone (with clones of its polyhedron and material) and
// the viewer; nothing here outlives the call.
struct EstimatorSubject {
  const StoneBody* stone = nullptr;
  const Eyes* eyes = nullptr;
  // The cut's default placement: where the estimator places its copy.
  Frame stoneFrame;
  // A view is shown: the worker's progress is to be posted to the main
  // window (command 32780).
  bool notifyMainWindow = false;
};

class DocumentEstimator {
public:
  virtual ~DocumentEstimator() = default;

  virtual void SetDocument(const EstimatorSubject& subject) = 0;
  // Starts the worker unless it runs; whether it was started.
  virtual bool StartEstimation() = 0;
  // Asks the worker to stop; with wait, returns once it has stopped (or was
  // given up on: it then ends on its own and frees its share).
  virtual void StopEstimation(bool wait) = 0;
  virtual bool IsRunning() const = 0;
  virtual int GetProgress() const = 0;
  virtual void SetProgress(int percent) = 0;

  // Copies of the results, read and written whole: a reader never sees a
  // result half replaced.
  virtual QualityResult GetResult(int measure, int result) const = 0;
  virtual void SetResult(int measure, int result, const QualityResult& value) = 0;

  // What the cut-quality form shows besides the results: a stop has been
  // asked for (the run is ending), the last run was interrupted or failed.
  // An estimator that is never stopped and never fails may keep the
  // defaults.
  virtual bool IsStopRequested() const { return false; }
  virtual bool WasInterrupted() const { return false; }
  // The last run failed (a part of it threw: out of memory): its results
  // are those it had made, not a whole estimate.
  virtual bool HasFailed() const { return false; }
  // Whether the worker's progress goes to the main window (command 32780);
  // the shell turns it on once the main window exists.
  virtual void SetNotifyMainWindow(bool on) { (void)on; }
  // The release gave up waiting for the worker, which then ends on its own
  // and frees its share (ReleaseEstimatorShare, EstimatorRelease.h).
  virtual void LeaveToEndAlone() {}
};

using EstimatorFactory = std::function<std::shared_ptr<DocumentEstimator>()>;

}  // namespace gem
