// Stones of many facets against the default brilliant: the whole cut-quality
// estimate (both passes, views shared by every core), the analysis of its
// pictures (stereo overlay, dark-zone clustering) and one HDR frame of
// 400 x 300 on one worker, of user cuts of 250, 1,000, 4,000 and 16,000
// facets (tests/support/ManyFacetStones.h) and of the brilliant (argument 0). Each
// figure is also given as a ratio to the brilliant's in the same run
// ("perBrilliant"); the goals are 2 for 1,000 facets and 10 (estimate) or 3
// (HDR frame) for 16,000.
//
// Run the brilliant with the sizes wanted in one filter, e.g.
//   --benchmark_filter='WholeEstimate/(0|1000)/'

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cuts/UserDiamond.h"
#include "geometry/ImageZoneIntersection.h"
#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrRenderer.h"
#include "hdrlib/HdrSceneObject.h"
#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"
#include "quality/CalcGemPerformance.h"
#include "quality/EstimationSteps.h"
#include "quality/EstimationWorkers.h"
#include "quality/ViewAnalysis.h"
#include "tests/hdrlib/HdrTestSupport.h"
#include "tests/quality/EstimateFixtures.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/SceneFixtures.h"

namespace {

using namespace gem;

constexpr int kBrilliant = 0;
// The default brilliant, then ellipsoids of ever more facets, in ms of the clock.
void AtEveryStoneSize(benchmark::internal::Benchmark* b) {
  for (int facets : {kBrilliant, 250, 1000, 4000, 16000}) b->Arg(facets);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}
constexpr int kHdrWidth = 400, kHdrHeight = 300;
constexpr double kHdrHalfExtent = 3.6;
constexpr int kLightReturnLighting = 62155;
constexpr double kStepViewingDistance = 600.0;

using fixtures::AllCores;
using fixtures::Registry;

// The stone of n facets as a document holds it: a user cut made from the
// ellipsoid stone at its own placement, or (n = 0) the document's brilliant.
fixtures::DocumentStone StoneOf(int facets) {
  if (facets == kBrilliant)
    return fixtures::DocumentStone(optics_test::DocumentBrilliant(), optics_test::DocumentMaterial());
  return fixtures::DocumentStone(EllipsoidUserCut(facets), optics_test::DocumentMaterial());
}

// Seconds per iteration of each benchmark's brilliant, for the ratios of the
// stones that follow it in the run.
std::map<std::string, double>& BrilliantSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void SetRatioToBrilliant(benchmark::State& state, const std::string& family, double secondsPerIteration) {
  state.counters["facets"] = static_cast<double>(state.range(0));
  if (state.range(0) == kBrilliant) BrilliantSeconds()[family] = secondsPerIteration;
  const auto brilliant = BrilliantSeconds().find(family);
  if (brilliant != BrilliantSeconds().end() && brilliant->second > 0.0)
    state.counters["perBrilliant"] = secondsPerIteration / brilliant->second;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WholeEstimate(benchmark::State& state) {
  const fixtures::DocumentStone stone = StoneOf(static_cast<int>(state.range(0)));
  std::shared_ptr<CCalcGemPerformance> estimator;
  double seconds = 0.0;
  for (auto _ : state) {
    estimator = CCalcGemPerformance::Create(&Registry());
    estimator->SetViewThreadCount(AllCores());
    estimator->SetDocument(*stone.body, stone.eyes, stone.frame);
    const auto start = std::chrono::steady_clock::now();
    estimator->StartEstimation();
    while (estimator->IsRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    seconds += SecondsSince(start);
  }
  WaitForEstimationWorkers();
  state.counters["views"] = static_cast<double>(estimator->ViewsStarted());
  SetRatioToBrilliant(state, "estimate", seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WholeEstimate)->Apply(AtEveryStoneSize)->Iterations(1);

// The analysis of traced pictures, which grows with their zones: the overlay
// of the two eyes' pictures of the stereo step and the dark-zone clustering
// of one picture, each of the stone face up as the first pass traces it
// (depth 4, 30 segments, the viewer 600 mm away under the light-return
// lighting).
struct TracedPictures {
  optics_test::PictureScene picture;
  ZonePool left, right, centre;

  explicit TracedPictures(int facets)
      : picture(LoadLightingPresetObject(kLightReturnLighting),
                facets == kBrilliant ? nullptr : EllipsoidStone(facets)) {
    picture.eyes->distance = kStepViewingDistance;
    picture.eyes->SetSeparation(kEstimationEyeSeparation);
    picture.eyes->eyeMode = kBothEyes;
    const AnalysisParams params;
    TraceEye(*picture.scene, Frame(), params, EyeSide::kLeft, left);
    TraceEye(*picture.scene, Frame(), params, EyeSide::kRight, right);
    TraceEye(*picture.scene, Frame(), params, EyeSide::kCentre, centre);
  }
};

void BM_StereoOverlay(benchmark::State& state) {
  const TracedPictures pictures(static_cast<int>(state.range(0)));
  double seconds = 0.0;
  std::uint32_t overlaps = 0;
  for (auto _ : state) {
    ZonePool out;
    const auto start = std::chrono::steady_clock::now();
    IntersectImageZones(pictures.left, pictures.right, out, AnalysisParams().adaptationLevel, false);
    seconds += SecondsSince(start);
    overlaps = out.count;
  }
  state.counters["zones"] = pictures.left.count;
  state.counters["overlaps"] = overlaps;
  SetRatioToBrilliant(state, "overlay", seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StereoOverlay)->Apply(AtEveryStoneSize);

void BM_DarkZoneClustering(benchmark::State& state) {
  const TracedPictures pictures(static_cast<int>(state.range(0)));
  AnalysisParams params;
  params.darkZoneAnalysis = true;
  double seconds = 0.0;
  for (auto _ : state) {
    EvaluationResult result;
    const auto start = std::chrono::steady_clock::now();
    AnalyseTracedZones(pictures.centre, params, 1.0, result);
    seconds += SecondsSince(start);
    benchmark::DoNotOptimize(result.viewValue);
  }
  state.counters["zones"] = pictures.centre.count;
  SetRatioToBrilliant(state, "clustering", seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DarkZoneClustering)->Apply(AtEveryStoneSize);

// One HDR frame of the stone face up under the office lighting, rendered by
// one worker of our HDR library.
struct HdrFrame {
  optics_test::PictureScene picture;
  hdr_test::SceneDocument document{picture};
  CHDRData data{&document, &hdr::HdrLibraryObject::Instance()};
  hdr::HdrRendererImpl* renderer =
      static_cast<hdr::HdrRendererImpl*>(hdr::HdrLibraryObject::Instance().CreateRenderer());
  std::vector<std::uint8_t> pixels =
      std::vector<std::uint8_t>(static_cast<std::size_t>(kHdrWidth) * kHdrHeight * 3);

  explicit HdrFrame(int facets)
      : picture(optics_test::Preset(kCmdLightingOffice),
                facets == kBrilliant ? nullptr : EllipsoidUserCut(facets)) {
    data.SetRenderer(renderer);
    data.SetValueA(kHdrHalfExtent);
    data.SetViewingDistance(picture.eyes->distance);
    data.SetCameraA(ToSimilarity(picture.body->placement));
    hdr::HdrSceneObject* scene = hdr::HdrSceneObject::FromInterface(data.GetSceneObject());
    hdr::HdrSettings settings = scene->Settings();
    settings.threads = 1;
    scene->SetSettings(settings);
    renderer->LimitPassesPerRender(1);
    renderer->Begin(kHdrWidth, kHdrHeight);
    Render();  // the environment once
  }
  ~HdrFrame() {
    data.SetRenderer(nullptr);
    renderer->Release();
  }
  bool Render() {
    renderer->Command(kHdrCommandStartFrame, 0, 0);
    renderer->Command(kHdrCommandSpectralMode, picture.scene->GetSpectralMode(), 0);
    renderer->Command(kHdrCommandEndFrame, 0, 0);
    return renderer->Render(1.0, pixels.data());
  }
};

void BM_HdrFrameOneWorker(benchmark::State& state) {
  HdrFrame frame(static_cast<int>(state.range(0)));
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(frame.Render());
    seconds += SecondsSince(start);
  }
  SetRatioToBrilliant(state, "hdr", seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HdrFrameOneWorker)->Apply(AtEveryStoneSize);

}  // namespace
