#include "quality/ViewStations.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>

#include "optics/PathRadiance.h"
#include "optics/TestLight.h"
#include "platform/ThreadPool.h"

namespace gem {

namespace {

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

// The pictures one view's eyes traced, until the view is analysed.
struct ViewStations::Trace {
  std::unique_ptr<ZonePool> pictures[2];
  ViewOutcome outcomes[2] = {ViewOutcome::kAnalysed, ViewOutcome::kAnalysed};
  int eyeCount = 1;
  std::optional<double> whiteLevel;
  std::atomic<int> eyesLeft{0};
};

struct ViewStations::Run {
  std::vector<View> views;
  std::unique_ptr<Trace[]> traces;
  std::vector<EvaluationResult> results;
  std::vector<ViewOutcome> outcomes;
  std::vector<EyeTask> tasks;
  std::atomic<std::size_t> nextTask{0};
  const std::atomic<bool>* stop = nullptr;
  std::atomic<std::uint64_t>* viewsStarted = nullptr;

  // analysed[v] is set under the lock once views[v] has its values.
  mutable std::mutex lock;
  std::condition_variable viewAnalysed;
  std::vector<char> analysed;

  // A view failed: the views not yet begun end at once.
  std::atomic<bool> failed{false};

  // The helpers, on threads of the pool of the starting thread (they run
  // at its priority).
  JobGroup helpers{ThreadPool::OfCallingThread()};

  bool Stopped() const { return stop && stop->load(); }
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

ViewStations::~ViewStations() { Finish(); }

void ViewStations::ClearStates() {
  if (!Running()) states_.clear();
}

int ViewStations::AddState(const Scene& scene) {
  if (Running()) return -1;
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
  std::unique_ptr<Station>& station = stations_[static_cast<std::size_t>(thread)];
  if (!station) station = std::make_unique<Station>();
  // A station without a scene had no memory for one: the view fails.
  if (!station->scene) throw std::bad_alloc();
  const Station& from = *states_[state];
  if (station->generation != from.generation) {
    station->generation = 0;
    if (!station->CopyFrom(*from.scene, stop)) return nullptr;
    station->generation = from.generation;
  }
  return station.get();
}

bool ViewStations::Start(std::vector<View> views, const std::atomic<bool>* stop,
                         std::atomic<std::uint64_t>& viewsStarted) {
  if (Running()) return false;
  for (const View& v : views)
    if (v.state < 0 || static_cast<std::size_t>(v.state) >= states_.size()) return false;
  const std::size_t n = views.size();
  auto run = std::make_unique<Run>();
  run->views = std::move(views);
  run->traces = std::make_unique<Trace[]>(n);
  run->results.resize(n);
  run->outcomes.assign(n, ViewOutcome::kIncomplete);
  run->analysed.assign(n, 0);
  run->stop = stop;
  run->viewsStarted = &viewsStarted;
  for (std::size_t v = 0; v < n; ++v) {
    const Scene& scene = *states_[run->views[v].state]->scene;
    Trace& trace = run->traces[v];
    trace.eyeCount = EyeCountOf(scene);
    trace.whiteLevel = WhiteLevelOf(scene, run->views[v].params);
    const bool traced = trace.whiteLevel && *trace.whiteLevel != 0.0;
    trace.eyesLeft.store(traced ? trace.eyeCount : 0);
    for (int e = 0; traced && e < trace.eyeCount; ++e) run->tasks.push_back({v, e});
  }
  run_ = std::move(run);
  // Views with nothing to trace have their values at once.
  for (std::size_t v = 0; v < n; ++v)
    if (run_->traces[v].eyesLeft.load() == 0) {
      AnalyseTracedView(v);
      MarkAnalysed(v);
    }
  const int helpers = static_cast<int>(std::min<std::size_t>(threadCount_, run_->tasks.size())) - 1;
  for (int t = 1; t <= helpers; ++t)
    if (!run_->helpers.Post([this, t] { RunTasksOnHelper(t); })) break;  // the others take the tasks left
  return true;
}

void ViewStations::RunTasksOnHelper(int thread) {
  for (std::size_t k; (k = run_->nextTask.fetch_add(1)) < run_->tasks.size();) RunTask(thread, k);
}

void ViewStations::RunTask(int thread, std::size_t task) {
  const EyeTask& eye = run_->tasks[task];
  TraceViewEye(thread, eye);
  // The last eye's thread sees the other eye's picture (acquire) and
  // analyses the view.
  if (run_->traces[eye.view].eyesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    AnalyseTracedView(eye.view);
    MarkAnalysed(eye.view);
  }
}

void ViewStations::TraceViewEye(int thread, const EyeTask& task) {
  Trace& trace = run_->traces[task.view];
  ViewOutcome& outcome = trace.outcomes[task.eye];
  if (run_->Stopped()) {
    outcome = ViewOutcome::kStopped;
    return;
  }
  if (run_->failed.load()) {
    outcome = ViewOutcome::kFailed;
    return;
  }
  if (task.eye == 0) run_->viewsStarted->fetch_add(1);
  const View& view = run_->views[task.view];
  try {
    Station* station = StationFor(thread, view.state, run_->stop);
    if (!station) {
      outcome = ViewOutcome::kIncomplete;
      return;
    }
    station->stone->placement = view.placement;
    trace.pictures[task.eye] = std::make_unique<ZonePool>();
    outcome = OutcomeOf(TraceEye(*station->scene, view.viewFrame, view.params,
                                 EyeSideOf(*station->scene, task.eye), *trace.pictures[task.eye]));
  } catch (...) {
    // Out of memory in a copy or a zone page.
    outcome = ViewOutcome::kFailed;
  }
  if (outcome == ViewOutcome::kFailed) run_->failed.store(true);
}

void ViewStations::AnalyseTracedView(std::size_t v) {
  Trace& trace = run_->traces[v];
  EvaluationResult& result = run_->results[v];
  ViewOutcome& outcome = run_->outcomes[v];
  result.Clear();
  outcome = trace.whiteLevel ? ViewOutcome::kAnalysed : ViewOutcome::kIncomplete;
  // The first eye that was not traced whole decides.
  for (int e = 0; e < trace.eyeCount && outcome == ViewOutcome::kAnalysed; ++e) outcome = trace.outcomes[e];
  if (outcome == ViewOutcome::kAnalysed && *trace.whiteLevel != 0.0) {
    try {
      outcome = AnalyseEyePictures(*trace.pictures[0], trace.eyeCount == 2 ? trace.pictures[1].get() : nullptr,
                                   run_->views[v].params, *trace.whiteLevel, result);
    } catch (...) {
      outcome = ViewOutcome::kFailed;
      run_->failed.store(true);
    }
  }
  // The pictures are not needed any more.
  for (auto& picture : trace.pictures) picture.reset();
}

void ViewStations::MarkAnalysed(std::size_t view) {
  {
    std::lock_guard<std::mutex> guard(run_->lock);
    run_->analysed[view] = 1;
  }
  run_->viewAnalysed.notify_all();
}

bool ViewStations::AllAnalysed(std::size_t first, std::size_t count) const {
  for (std::size_t v = first; v < first + count && v < run_->analysed.size(); ++v)
    if (!run_->analysed[v]) return false;
  return true;
}

void ViewStations::WaitFor(std::size_t first, std::size_t count) {
  if (!run_) return;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(run_->lock);
      if (AllAnalysed(first, count)) return;
    }
    const std::size_t k = run_->nextTask.fetch_add(1);
    if (k < run_->tasks.size()) {
      RunTask(0, k);
      continue;
    }
    // Every task is taken: the views wanted are being traced elsewhere.
    std::unique_lock<std::mutex> guard(run_->lock);
    run_->viewAnalysed.wait(guard, [&] { return AllAnalysed(first, count); });
    return;
  }
}

const EvaluationResult& ViewStations::Result(std::size_t view) const { return run_->results[view]; }

ViewOutcome ViewStations::Outcome(std::size_t view) const { return run_->outcomes[view]; }

void ViewStations::Finish() {
  if (!run_) return;
  for (std::size_t k; (k = run_->nextTask.fetch_add(1)) < run_->tasks.size();) RunTask(0, k);
  // A helper's task catches what its view throws: the view fails.
  static_cast<void>(run_->helpers.Wait());
  run_.reset();
}

}  // namespace gem
