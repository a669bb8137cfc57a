#include "quality/ViewStations.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "optics/PathRadiance.h"
#include "optics/TestLight.h"

namespace gem {

namespace {

// How much lower than normal the estimator's threads run (nice steps).
constexpr int kLowerPriorityBy = 5;
constexpr int kLowestPriority = 19;

bool SameFacetRecords(const StoneBody& a, const StoneBody& b) {
  const auto ra = a.FacetRecords(), rb = b.FacetRecords();
  if (ra.size() != rb.size()) return false;
  for (std::size_t f = 0; f < ra.size(); ++f)
    if (ra[f].enabled != rb[f].enabled || ra[f].value != rb[f].value) return false;
  return true;
}

// A copy of the stone with its own facet model and material and the same
// masks, values and placement; null when its facet records would differ.
std::unique_ptr<StoneBody> CopyStone(const StoneBody& stone) {
  auto copy = std::make_unique<StoneBody>(stone, true);
  copy->SetOffSideValue(stone.GetOffSideValue());
  copy->SetEdgeOnValue(stone.GetEdgeOnValue());
  copy->SetFacetMasks(stone.GetSideMask() != 0, stone.GetCheckerboard() != 0);
  copy->RebuildRecords();
  if (!SameFacetRecords(stone, *copy)) return nullptr;
  return copy;
}

}  // namespace

struct ViewStations::Station {
  std::unique_ptr<Scene> scene = CreateScene();
  std::unique_ptr<StoneBody> stone;
  std::unique_ptr<TestLight> lighting;
  Eyes eyes;
  // The states this station's copies were taken from.
  std::uint64_t generation = 0;

  // Copies of what a view reads of the scene, replacing the last ones.
  bool CopyFrom(const Scene& from, const std::atomic<bool>* stop) {
    if (!scene) return false;
    const StoneBody* fromStone = from.GetStoneBody();
    const auto* fromLighting = dynamic_cast<const TestLight*>(from.GetLighting());
    if (!fromStone || !fromStone->CurrentPolyhedron() || !fromStone->Material() || !fromLighting) return false;
    scene->SetStoneBody(nullptr);
    scene->SetLighting(nullptr);
    stone = CopyStone(*fromStone);
    if (!stone) return false;
    lighting = std::make_unique<TestLight>(*fromLighting);
    eyes = from.GetEyes() ? *from.GetEyes() : Eyes{};
    CopySceneSettings(from, *scene);
    scene->SetStoneBody(stone.get());
    scene->SetLighting(lighting.get());
    scene->SetEyes(&eyes);
    scene->SetStopFlag(stop);
    return true;
  }
};

// The pictures one view's eyes traced.
struct ViewStations::Trace {
  ZonePool pictures[2];
  ViewOutcome outcomes[2] = {ViewOutcome::kAnalysed, ViewOutcome::kAnalysed};
  int eyeCount = 1;
  std::optional<double> whiteLevel;
};

void CopySceneSettings(const Scene& from, Scene& to) {
  if (from.GetFlags() & kColourDisplayFlag) to.SetDisplayMode(kColourDisplayMode);
  else if (from.GetFlags() & kGreyDisplayFlag) to.SetDisplayMode(kGreyDisplayMode);
  to.SetTraceMode(from.GetTraceMode());
  to.SetFacetImageDepth(from.GetFacetImageDepth());
  to.SetMaxRaySegments(from.GetMaxRaySegments());
  to.SetSpectralSampling(from.GetSpectralMode());
  to.SetNoDispersion(from.GetNoDispersion());
  to.SetSampleOptions(from.GetSampleOptions());
  to.SetPerspective(from.GetPerspective());
  to.SetDisplayMatrix(from.GetDisplayMatrix());
  to.SetDisplayTransformKind(from.GetDisplayTransformKind());
  to.SetAdaptationKind(from.GetAdaptationKind());
  to.SetUseCat97(from.GetUseCat97());
  to.SetGamma(from.GetGamma());
  to.SetZoneExpansion(from.GetZoneExpansion());
}

ViewStations::ViewStations(int threadCount)
    : threadCount_(std::max(1, threadCount)), stations_(static_cast<std::size_t>(threadCount_)) {}

ViewStations::~ViewStations() = default;

void ViewStations::ClearStates() { states_.clear(); }

int ViewStations::AddState(const Scene& scene) {
  try {
    auto state = std::make_unique<Station>();
    if (!state->CopyFrom(scene, nullptr)) return -1;
    // A new state makes every station's copies out of date.
    static std::atomic<std::uint64_t> generations{0};
    state->generation = generations.fetch_add(1) + 1;
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

ViewStations::Station* ViewStations::StationFor(int thread, int state, const std::atomic<bool>* stop) {
  auto& mine = stations_[static_cast<std::size_t>(thread)];
  if (mine.size() <= static_cast<std::size_t>(state)) mine.resize(state + 1);
  std::unique_ptr<Station>& station = mine[state];
  if (!station) station = std::make_unique<Station>();
  const Station& from = *states_[state];
  if (station->generation != from.generation) {
    station->generation = 0;
    if (!station->CopyFrom(*from.scene, stop)) return nullptr;
    station->generation = from.generation;
  }
  return station.get();
}

template <typename Task>
void ViewStations::RunOnThreads(std::size_t count, const Task& task) {
  const int threads = static_cast<int>(std::min<std::size_t>(threadCount_, count));
  std::atomic<std::size_t> next{0};
  auto work = [&](int thread) {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) task(thread, i);
  };
  // The helpers run at the priority of the calling thread (Linux threads
  // inherit it).
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(threads > 0 ? threads - 1 : 0);
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
  } catch (const std::exception&) {
    // Fewer helpers: the tasks left are taken by the others.
  }
  work(0);
  for (std::thread& helper : helpers) helper.join();
}

bool ViewStations::Analyse(std::span<const View> views, const Frame& viewFrame, const AnalysisParams& params,
                           const std::atomic<bool>* stop, std::atomic<std::uint64_t>& viewsStarted,
                           std::span<EvaluationResult> results, std::span<ViewOutcome> outcomes) {
  const std::size_t n = views.size();
  if (results.size() != n || outcomes.size() != n) return false;
  for (const View& v : views)
    if (v.state < 0 || static_cast<std::size_t>(v.state) >= states_.size()) return false;

  // First every eye of every view is traced, each on whichever thread is
  // free; then the views are analysed from their pictures.
  std::vector<Trace> traces(n);
  struct EyeTask {
    std::size_t view;
    int eye;
  };
  std::vector<EyeTask> tasks;
  for (std::size_t v = 0; v < n; ++v) {
    const Scene& scene = *states_[views[v].state]->scene;
    traces[v].eyeCount = EyeCountOf(scene);
    traces[v].whiteLevel = WhiteLevelOf(scene, params);
    if (traces[v].whiteLevel && *traces[v].whiteLevel != 0.0)
      for (int e = 0; e < traces[v].eyeCount; ++e) tasks.push_back({v, e});
  }

  RunOnThreads(tasks.size(), [&](int thread, std::size_t k) {
    const EyeTask& task = tasks[k];
    Trace& trace = traces[task.view];
    ViewOutcome& outcome = trace.outcomes[task.eye];
    if (stop && stop->load()) {
      outcome = ViewOutcome::kStopped;
      return;
    }
    if (task.eye == 0) viewsStarted.fetch_add(1);
    try {
      Station* station = StationFor(thread, views[task.view].state, stop);
      if (!station) {
        outcome = ViewOutcome::kIncomplete;
        return;
      }
      station->stone->placement = views[task.view].placement;
      outcome = OutcomeOf(TraceEye(*station->scene, viewFrame, params, EyeSideOf(*station->scene, task.eye),
                                   trace.pictures[task.eye]));
    } catch (const std::exception&) {
      // Out of memory in a zone page: this view has no values.
      outcome = ViewOutcome::kIncomplete;
    }
  });

  RunOnThreads(n, [&](int, std::size_t v) {
    Trace& trace = traces[v];
    results[v].Clear();
    if (!trace.whiteLevel) {
      outcomes[v] = ViewOutcome::kIncomplete;
      return;
    }
    for (int e = 0; e < trace.eyeCount; ++e) {
      if (trace.outcomes[e] != ViewOutcome::kAnalysed) {
        outcomes[v] = trace.outcomes[e];
        return;
      }
    }
    if (*trace.whiteLevel == 0.0) {
      outcomes[v] = ViewOutcome::kAnalysed;
      return;
    }
    try {
      outcomes[v] = AnalyseEyePictures(trace.pictures[0], trace.eyeCount == 2 ? &trace.pictures[1] : nullptr,
                                       params, *trace.whiteLevel, results[v]);
    } catch (const std::exception&) {
      outcomes[v] = ViewOutcome::kIncomplete;
    }
  });
  return true;
}

void LowerCurrentThreadPriority() {
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  // Failing to lower it only costs responsiveness.
  (void)setpriority(PRIO_PROCESS, thread, std::min(nice + kLowerPriorityBy, kLowestPriority));
}

}  // namespace gem
