// The picture a user looks at: the default brilliant face up, traced into
// image zones for a 1600 x 1200 window (the ray pass does not depend on the
// window size), and the whole picture: trace, draw off screen at twice the
// size, read back and average down.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "optics/device/BitmapLayout.h"
#include "optics/device/SupersampledRender.h"
#include "platform/Cores.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/SceneFixtures.h"

namespace {

using namespace gem;
using optics_test::PictureScene;
using optics_test::Preset;

constexpr int kWindowWidth = 1600;
constexpr int kWindowHeight = 1200;
constexpr double kHalfExtent = 3.6;  // the 6 mm stone with a margin

void SetZoneCounters(benchmark::State& state, std::uint32_t zones) {
  state.counters["zones"] = zones;
  state.counters["zones/s"] = benchmark::Counter(
      static_cast<double>(zones) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Threads the zone trace shares its work among: one core, and every core
// of the machine, as the picture view traces.
const int kAllCores = AvailableCores();

void BM_PicturePass(benchmark::State& state) {
  PictureScene picture(Preset(static_cast<int>(state.range(0))));
  picture.scene->SetTraceThreads(static_cast<int>(state.range(1)));
  ZonePool pool;
  for (auto _ : state) {
    picture.Trace(pool);
    benchmark::DoNotOptimize(pool.count);
  }
  SetZoneCounters(state, pool.count);
  // The area-weighted mean luminance Y of the zones (1 = the lighting's
  // equal-energy white).
  state.counters["meanY"] = optics_test::SumZones(pool).meanY;
}
BENCHMARK(BM_PicturePass)
    ->ArgsProduct({{kCmdLightingOffice, kCmdLightingDisco}, {1, kAllCores}})
    ->ArgNames({"lighting", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Trace, record the layer, compile list 1 while drawing, read back and
// average: what a change of the view costs.
void BM_TraceDrawReadback(benchmark::State& state) {
  PictureScene picture(Preset(kCmdLightingOffice));
  picture.scene->SetTraceThreads(static_cast<int>(state.range(0)));
  OffscreenGLContext gl;
  std::vector<std::uint8_t> pixels(BitmapBytes(kWindowWidth, kWindowHeight));
  ZonePool pool;
  DrawContext context;
  context.zonePool = &pool;
  for (auto _ : state) {
    if (!RenderAveraged2x2(
            gl, kWindowWidth, kWindowHeight, kHalfExtent, [&] { picture.scene->Draw(context); }, pixels.data())) {
      state.SkipWithError("no off-screen OpenGL context");
      break;
    }
  }
  SetZoneCounters(state, pool.count);
}
BENCHMARK(BM_TraceDrawReadback)
    ->Arg(1)
    ->Arg(kAllCores)
    ->ArgName("threads")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor of the drawing side in memory alone, beside the figure above: a
// framebuffer of 2 x 2 times the window cleared, copied out and averaged
// down, with no OpenGL.
void BM_ClearCopyAverageFloor(benchmark::State& state) {
  constexpr std::uint8_t kClearByte = 0xFF;
  const std::size_t bytes = NativeRowBytes(2 * kWindowWidth) * 2 * kWindowHeight;
  std::vector<std::uint8_t> framebuffer(bytes), copy(bytes);
  std::vector<std::uint8_t> pixels(BitmapBytes(kWindowWidth, kWindowHeight));
  for (auto _ : state) {
    std::fill(framebuffer.begin(), framebuffer.end(), kClearByte);
    benchmark::ClobberMemory();
    std::memcpy(copy.data(), framebuffer.data(), bytes);
    AverageDown2x2FromNative(copy.data(), kWindowWidth, kWindowHeight, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ClearCopyAverageFloor)->Unit(benchmark::kMillisecond);

// A redraw that changed nothing: list 1 replayed, read back and averaged.
void BM_RedrawFromList(benchmark::State& state) {
  PictureScene picture(Preset(kCmdLightingOffice));
  OffscreenGLContext gl;
  std::vector<std::uint8_t> pixels(BitmapBytes(kWindowWidth, kWindowHeight));
  DrawContext context;
  auto draw = [&] { picture.scene->Draw(context); };
  if (!RenderAveraged2x2(gl, kWindowWidth, kWindowHeight, kHalfExtent, draw, pixels.data())) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  context.flags &= ~DrawContext::kRebuildList;
  for (auto _ : state) RenderAveraged2x2(gl, kWindowWidth, kWindowHeight, kHalfExtent, draw, pixels.data());
}
BENCHMARK(BM_RedrawFromList)->Unit(benchmark::kMillisecond);

}  // namespace
