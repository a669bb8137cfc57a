#pragma once
// Views of the stone analysed side by side. The tilted views of an
// evaluation are independent of each other, but a traced view changes the
// scene it is traced in (the lighting's directions, the stone's placement),
// so each thread works at a station of its own: a scene with the same trace
// settings and its own copies of the stone, the lighting and the viewer,
// taken from the estimator's scene as it stands when the views are asked
// for. A view analysed at a station has exactly the values it has in the
// estimator's scene, and each result goes to its own slot, so whatever the
// sums over the views are, they come out the same for any thread count.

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
  // The views are shared by at most threadCount threads, the calling
  // thread among them (at least 1).
  explicit ViewStations(int threadCount);
  ~ViewStations();
  ViewStations(const ViewStations&) = delete;
  ViewStations& operator=(const ViewStations&) = delete;

  int ThreadCount() const { return threadCount_; }

  // Analyses the stone of `scene` once per placement (the stone's placement
  // set to it, seen through viewFrame): results[i] and outcomes[i] belong
  // to placements[i]. A view not begun when `stop` is set gets kStopped;
  // every view begun counts in viewsStarted. The scene itself is only read.
  // False, with nothing analysed, when the scene cannot be copied (no
  // stone, material or facet model, or a lighting of another kind than the
  // lighting environment): the caller then analyses the views itself.
  bool Analyse(const Scene& scene, std::span<const Frame> placements, const Frame& viewFrame,
               const AnalysisParams& params, const std::atomic<bool>* stop,
               std::atomic<std::uint64_t>& viewsStarted, std::span<EvaluationResult> results,
               std::span<ViewOutcome> outcomes);

private:
  struct Station;
  // Sets up stations 0 .. count - 1 as copies of the scene.
  bool PrepareStations(const Scene& scene, int count, const std::atomic<bool>* stop);

  int threadCount_;
  // Kept from one call to the next: only their copies are made anew.
  std::vector<std::unique_ptr<Station>> stations_;
};

// Lowers the calling thread's scheduling priority a little, as the
// estimator's threads run: the user-interface thread stays responsive.
void LowerCurrentThreadPriority();

}  // namespace gem
