// One whole cut-quality estimate of the stone a new document shows (the
// default brilliant: crown 34.5, pavilion 40.75 degrees, table 0.57, 6 mm,
// natural diamond at index 2.42): both passes of all steps on the
// estimator's worker, with its views shared by 1 thread or by every core.
// The goal is under 0.5 s on all cores.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "document/GemDocument.h"
#include "geometry/SceneConverters.h"
#include "quality/CalcGemPerformance.h"
#include "quality/EstimationWorkers.h"
#include "tests/quality/EstimateFixtures.h"

namespace {

using namespace gem;

using fixtures::AllCores;
using fixtures::Registry;

void BM_WholeEstimate(benchmark::State& state) {
  DocumentServices services;
  services.cutRegistry = const_cast<CutRegistry*>(&Registry());
  CGemDoc document(services);
  const Frame stoneFrame = ToFrame(document.GetCutModel()->GetPlacement());
  std::shared_ptr<CCalcGemPerformance> estimator;
  for (auto _ : state) {
    estimator = CCalcGemPerformance::Create(&Registry());
    estimator->SetViewThreadCount(static_cast<int>(state.range(0)));
    estimator->SetDocument(*document.GetStoneBody(), *document.GetEyes(), stoneFrame);
    estimator->StartEstimation();
    while (estimator->IsRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  WaitForEstimationWorkers();
  state.counters["threads"] = static_cast<double>(state.range(0));
  state.counters["views"] = static_cast<double>(estimator->ViewsStarted());
  // The values, to compare with the stored estimate of this stone (1.0,
  // 0.99, 0.97 and 1).
  state.counters["lightReturnMono"] = estimator->GetResult(kLightReturnMono, kOverallResult).value;
  state.counters["lightReturnStereo"] = estimator->GetResult(kLightReturnStereo, kOverallResult).value;
  state.counters["darkZoneMono"] = estimator->GetResult(kDarkZoneMono, kOverallResult).value;
  state.counters["fishEye"] = estimator->GetResult(kFishEye, kOverallResult).value;
}
BENCHMARK(BM_WholeEstimate)->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
