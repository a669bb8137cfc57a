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
// stone, for as many evaluations as are planned); the views then name their
// state. A view analysed at a station has exactly the values it has in the
// estimator's scene, and each result goes to its own slot, so the sums over
// the views come out the same for any thread count.
//
// Each view is traced eye by eye, every eye on whichever thread is free, and
// analysed by the thread that traced its last eye: a stereo view's overlay
// of its two pictures runs beside the other views' traces rather than after
// all of them. The views run in the background once started; the caller
// waits for the ones it needs and traces meanwhile.

#include <atomic>
#include <cstdint>
#include <memory>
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
  // One view: the state it is traced in, the stone's placement, the frame it
  // is seen through and what it is analysed with.
  struct View {
    int state = 0;
    Frame placement;
    Frame viewFrame;
    AnalysisParams params;
  };

  // The views are shared by at most threadCount threads, the waiting thread
  // among them (at least 1).
  explicit ViewStations(int threadCount);
  // Waits for the views begun.
  ~ViewStations();
  ViewStations(const ViewStations&) = delete;
  ViewStations& operator=(const ViewStations&) = delete;

  int ThreadCount() const { return threadCount_; }

  // Forgets the states taken so far; not while views run.
  void ClearStates();
  // Takes a copy of the scene as it stands: its settings, stone, lighting
  // and viewer. Returns the state's number, or -1 when the scene cannot be
  // copied (no stone, material or facet model, or a lighting of another
  // kind than the lighting environment) or views run: the caller then
  // traces itself.
  int AddState(const Scene& scene);

  // Begins tracing and analysing the views in the background, on up to
  // ThreadCount() - 1 threads of the calling thread's pool. A view not
  // begun when `stop` is set gets kStopped, and the stations' ray passes end
  // early once it is set. A view whose trace or analysis throws gets
  // kFailed, and so does every view not begun after it. Every view begun
  // counts in viewsStarted, which must outlive the run. False, with nothing
  // begun, for a view of an unknown state or while views run.
  bool Start(std::vector<View> views, const std::atomic<bool>* stop, std::atomic<std::uint64_t>& viewsStarted);
  bool Running() const { return run_ != nullptr; }
  // Waits until views first to first + count - 1 of the run are analysed,
  // tracing others on the calling thread meanwhile. The calling thread is
  // the same from Start to Finish.
  void WaitFor(std::size_t first, std::size_t count);
  // A view's values and how its trace went, once it is analysed.
  const EvaluationResult& Result(std::size_t view) const;
  ViewOutcome Outcome(std::size_t view) const;
  // Traces what is left (quickly after a stop or a failed view), waits for
  // the threads and forgets the run.
  void Finish();

private:
  struct Station;
  struct Trace;
  struct Run;
  // One eye of one view.
  struct EyeTask {
    std::size_t view;
    int eye;
  };

  // The two phases of a view: each eye traced into a picture of its own, then
  // the view analysed from its pictures.
  void TraceViewEye(int thread, const EyeTask& task);
  void AnalyseTracedView(std::size_t view);
  // Traces one eye; the thread that traced a view's last eye analyses it.
  void RunTask(int thread, std::size_t task);
  void MarkAnalysed(std::size_t view);
  bool AllAnalysed(std::size_t first, std::size_t count) const;
  void RunTasksOnHelper(int thread);
  // Thread t's station for a state, made from the state's copy when first
  // asked for (on thread t itself).
  Station* StationFor(int thread, int state, const std::atomic<bool>* stop);

  int threadCount_;
  // The states as taken; only read while the views are traced.
  std::vector<std::unique_ptr<Station>> states_;
  // One station per thread (0: the waiting thread); its scene is kept from
  // one view to the next, its copies made anew when the state changes.
  std::vector<std::unique_ptr<Station>> stations_;
  std::unique_ptr<Run> run_;
};

}  // namespace gem
