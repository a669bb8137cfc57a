#include "quality/ViewStations.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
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

  // The station's copies of what the view reads, replacing the last ones.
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

ViewStations::ViewStations(int threadCount) : threadCount_(std::max(1, threadCount)) {}

ViewStations::~ViewStations() = default;

bool ViewStations::PrepareStations(const Scene& scene, int count, const std::atomic<bool>* stop) {
  try {
    while (static_cast<int>(stations_.size()) < count) stations_.push_back(std::make_unique<Station>());
    for (int s = 0; s < count; ++s)
      if (!stations_[s]->CopyFrom(scene, stop)) return false;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ViewStations::Analyse(const Scene& scene, std::span<const Frame> placements, const Frame& viewFrame,
                           const AnalysisParams& params, const std::atomic<bool>* stop,
                           std::atomic<std::uint64_t>& viewsStarted, std::span<EvaluationResult> results,
                           std::span<ViewOutcome> outcomes) {
  const std::size_t n = placements.size();
  if (results.size() < n || outcomes.size() < n) return false;
  const int count = static_cast<int>(std::min<std::size_t>(threadCount_, n));
  if (count == 0) return true;
  if (!PrepareStations(scene, count, stop)) return false;

  // Every thread takes the next view not yet taken until none is left.
  std::atomic<std::size_t> next{0};
  auto work = [&](Station& station) {
    for (std::size_t i; (i = next.fetch_add(1)) < n;) {
      if (stop && stop->load()) {
        outcomes[i] = ViewOutcome::kStopped;
        continue;
      }
      viewsStarted.fetch_add(1);
      try {
        station.stone->placement = placements[i];
        outcomes[i] = AnalyseViewInScene(*station.scene, viewFrame, params, results[i]);
      } catch (const std::exception&) {
        // Out of memory in a zone page: this view has no values.
        outcomes[i] = ViewOutcome::kIncomplete;
      }
    }
  };
  // The helpers run at the priority of the calling thread (Linux threads
  // inherit it).
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(count - 1);
    for (int s = 1; s < count; ++s) helpers.emplace_back(work, std::ref(*stations_[s]));
  } catch (const std::exception&) {
    // Fewer helpers: the views left are taken by the others.
  }
  work(*stations_[0]);
  for (std::thread& helper : helpers) helper.join();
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
