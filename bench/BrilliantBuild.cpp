// The cost of building the round brilliant from its parameters: the write
// sequence of a new document's stone, then the rebuild (vertices, girdle
// trimming, facet planes, the build rule, volume and mass).

#include "cuts/Brilliant.h"
#include "cuts/ParameterVocabulary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace gem {

namespace {

void SetStandardProportions(BRILLIANT& cut) {
  constexpr double kDegree = std::numbers::pi / 180.0;
  const std::pair<int, double> writes[] = {{kParamCrownAngle, 34.5 * kDegree},
                                           {kParamPavilionAngle, 40.75 * kDegree},
                                           {kParamCrownHeight, 0.1615},
                                           {kParamGirdleAtValleys, 0.01},
                                           {kParamTable, 0.57},
                                           {kParamDiameter, 6.0}};
  for (auto [id, value] : writes) cut.SetParameter(id, &value);
}

void BM_BrilliantRecalculate(benchmark::State& state) {
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  for (auto _ : state) {
    SetStandardProportions(cut);
    cut.Recalculate();
    benchmark::DoNotOptimize(cut.Mass());
  }
}
BENCHMARK(BM_BrilliantRecalculate);

// A new stone from its block: the topology with its edge table, then the
// build, as the registry's clone does it.
void BM_BrilliantConstructAndBuild(benchmark::State& state) {
  const BRILLIANT prototype;
  for (auto _ : state) {
    const std::unique_ptr<DIAMOND> cut = prototype.MakeClone();
    benchmark::DoNotOptimize(cut->Mass());
  }
}
BENCHMARK(BM_BrilliantConstructAndBuild);

void BM_BrilliantIsCorrect(benchmark::State& state) {
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  SetStandardProportions(cut);
  for (auto _ : state) benchmark::DoNotOptimize(cut.IsCorrect());
}
BENCHMARK(BM_BrilliantIsCorrect);

// The build rule alone, which every rebuild applies to its stone.
void BM_BrilliantBuildRule(benchmark::State& state) {
  BRILLIANT cut(BRILLIANT::kDefaultBlock);
  SetStandardProportions(cut);
  cut.Recalculate();
  for (auto _ : state) benchmark::DoNotOptimize(cut.CheckBuiltStone());
}
BENCHMARK(BM_BrilliantBuildRule);

}  // namespace

}  // namespace gem
