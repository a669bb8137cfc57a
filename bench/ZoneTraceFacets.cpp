// The zone trace of stones with many facets beside the default brilliant's:
// the picture pass of a user cut of n facets (planes tangent to an
// ellipsoid, tests/support/ManyFacetStones.h) under the office lighting,
// face up, as the program's picture view traces it. The goal: 1,000 facets within
// twice the brilliant's time, 16,000 within ten times.

#include <benchmark/benchmark.h>

#include <memory>

#include "document/DocumentCommands.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/SceneFixtures.h"

namespace {

using namespace gem;
using optics_test::PictureScene;
using optics_test::Preset;

void Trace(benchmark::State& state, PictureScene& picture) {
  ZonePool pool;
  for (auto _ : state) {
    picture.Trace(pool);
    benchmark::DoNotOptimize(pool.count);
  }
  state.counters["zones"] = pool.count;
}

void BM_ZoneTraceBrilliant(benchmark::State& state) {
  PictureScene picture(Preset(static_cast<int>(state.range(0))));
  Trace(state, picture);
}
BENCHMARK(BM_ZoneTraceBrilliant)->Arg(kCmdLightingOffice)->Arg(kCmdLightingDisco)->Unit(benchmark::kMillisecond);

void BM_ZoneTraceUserCut(benchmark::State& state) {
  PictureScene picture(Preset(kCmdLightingOffice), EllipsoidUserCut(static_cast<int>(state.range(0))));
  Trace(state, picture);
  state.counters["facets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ZoneTraceUserCut)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
