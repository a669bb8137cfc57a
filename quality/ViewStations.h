#pragma once
// Views of the stone analysed side by side. The views of an evaluation (the
// reference's and the stone's, each eye of a stereo view) are independent of
// each other, but a traced view changes the scene it is traced in (the
// lighting's directions, the stone's placement), so each thread works at a
// station of its own: a scene with the same settings and its own copies of
// the stone, the lighting and the viewer.
//
// The states to trace in are taken from the estimator's scene as it stands
// (AddState), as often as it is set up differently (the reference, then the
// stone); the views then name their state. A view analysed at a station has
// exactly the values it has in the estimator's scene, and each result goes
// to its own slot, so the sums over the views come out the same for any
// thread count.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/Frame.h"
#include "optics/Scene.h"
#include "quality/AnalysisParams.h"
#include "quality/EvaluationResult.h"
#include "quality/ViewAnalysis.h"

namespace gem {

// Copies what a traced view reads of a scene's settings (display mode,
// trace mode, depth, segments, spectral sampling, dispersion, perspective)
// and its colour settings; not the lighting, stone or viewer.
void CopySceneSettings(const Scene& from, Scene& to);

class ViewStations {
public:
  // One view: the state it is traced in and the stone's placement.
  struct View {
    int state = 0;
    Frame placement;
  };

  // The views are shared by at most threadCount threads, the calling
  // thread among them (at least 1).
  explicit ViewStations(int threadCount);
  ~ViewStations();
  ViewStations(const ViewStations&) = delete;
  ViewStations& operator=(const ViewStations&) = delete;

  int ThreadCount() const { return threadCount_; }

  // Forgets the states taken so far.
  void ClearStates();
  // Takes a copy of the scene as it stands: its settings, stone, lighting
  // and viewer. Returns the state's number, or -1 when the scene cannot be
  // copied (no stone, material or facet model, or a lighting of another
  // kind than the lighting environment): the caller then traces itself.
  int AddState(const Scene& scene);

  // Traces and analyses the views (seen through viewFrame) on up to
  // ThreadCount() threads; results[i] and outcomes[i] belong to views[i]. A
  // view not begun when `stop` is set gets kStopped, and the stations' ray
  // passes end early once it is set. Every view begun counts in
  // viewsStarted. False, with nothing analysed, for a view of an unknown
  // state or spans of unequal sizes.
  bool Analyse(std::span<const View> views, const Frame& viewFrame, const AnalysisParams& params,
               const std::atomic<bool>* stop, std::atomic<std::uint64_t>& viewsStarted,
               std::span<EvaluationResult> results, std::span<ViewOutcome> outcomes);

private:
  struct Station;
  struct Trace;
  // Runs task(thread, index) for every index below count, on the threads.
  template <typename Task>
  void RunOnThreads(std::size_t count, const Task& task);
  // Thread t's station for a state, made from the state's copy when first
  // asked for (on thread t itself).
  Station* StationFor(int thread, int state, const std::atomic<bool>* stop);

  int threadCount_;
  // The states as taken; only read while the views are traced.
  std::vector<std::unique_ptr<Station>> states_;
  // stations_[thread][state]; their scenes are kept from one call to the
  // next, their copies made anew.
  std::vector<std::vector<std::unique_ptr<Station>>> stations_;
};

// Lowers the calling thread's scheduling priority a little, as the
// estimator's threads run: the user-interface thread stays responsive.
void LowerCurrentThreadPriority();

}  // namespace gem
