#pragma once
// DocumentEstimator: what the document needs of its cut-quality estimator.
// The estimator itself lives below the document (it cannot see CGemDoc);
// an adapter in this folder implements this interface over it and makes
// DefaultEstimatorFactory (EstimatorHook.cpp) return its factory.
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
  // Starts the worker unless it runs.
  virtual void StartEstimation() = 0;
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
};

using EstimatorFactory = std::function<std::shared_ptr<DocumentEstimator>()>;

// The estimator the program's documents make; empty while the program has
// none (a document then estimates nothing and shows no results).
EstimatorFactory DefaultEstimatorFactory();

// Lets go of the document's share: a running worker is asked to stop and
// given three polls of 333 ms; one that still runs keeps its own share and
// frees the estimator when it ends. The pointer is empty afterwards.
void ReleaseEstimator(std::shared_ptr<DocumentEstimator>& estimator);

}  // namespace gem
