// The HDR picture of the default brilliant face up at 800 x 600 under the
// program's Office lighting (as its lighting command sets it up), paths
// followed to the energy cut-off, on every processor: the time to the first
// full frame after the stone changed (the environment kept, as while the
// stone is turned), the same with the environment made anew (after a change
// of lighting), and one refining pass. Rays are viewing rays, one per pixel
// and pass (each followed inside the stone at one group of the spectral
// samples, neighbouring pixels at the others).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrRenderer.h"
#include "hdrlib/HdrSceneObject.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/hdrlib/HdrTestSupport.h"

namespace {

using namespace gem;
using gem::hdr::HdrLibraryObject;
using gem::hdr::HdrRendererImpl;
using gem::hdr::HdrSceneObject;
using gem::hdr::HdrSettings;

constexpr int kWidth = 800, kHeight = 600;

// The program's default brilliant under its Office lighting command.
struct Frame : hdr_test::HdrFrame {
  Frame() : hdr_test::HdrFrame(kCmdLightingOffice, kWidth, kHeight) {}
};

void SetRayCounters(benchmark::State& state, double raysPerIteration) {
  state.counters["rays/s"] =
      benchmark::Counter(raysPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HdrFirstFrame(benchmark::State& state) {
  Frame frame;
  const bool newEnvironment = state.range(0) != 0;
  frame.renderer->LimitPassesPerRender(1);
  frame.NewFrame();
  frame.renderer->Render(1.0, frame.pixels.data());  // the environment once
  for (auto _ : state) {
    if (newEnvironment) frame.data.GetSceneObject()->Update();
    frame.NewFrame();
    benchmark::DoNotOptimize(frame.renderer->Render(1.0, frame.pixels.data()));
  }
  SetRayCounters(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(BM_HdrFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame on one worker: the work a frame takes, whatever else the
// machine runs meanwhile (the time on all cores is this over the cores that
// are free).
void BM_HdrFirstFrameOneWorker(benchmark::State& state) {
  Frame frame;
  HdrSceneObject* scene = HdrSceneObject::FromInterface(frame.data.GetSceneObject());
  HdrSettings settings = scene->Settings();
  settings.threads = 1;
  scene->SetSettings(settings);
  frame.renderer->LimitPassesPerRender(1);
  frame.NewFrame();
  frame.renderer->Render(1.0, frame.pixels.data());
  for (auto _ : state) {
    frame.NewFrame();
    benchmark::DoNotOptimize(frame.renderer->Render(1.0, frame.pixels.data()));
  }
  SetRayCounters(state, static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(BM_HdrFirstFrameOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HdrRefiningPass(benchmark::State& state) {
  Frame frame;
  frame.renderer->LimitPassesPerRender(1);
  frame.NewFrame();
  frame.renderer->Render(1.0, frame.pixels.data());
  double rays = 0.0;
  for (auto _ : state) {
    if (frame.renderer->PassesDone() >= 16) {
      state.PauseTiming();
      frame.NewFrame();
      frame.renderer->Render(1.0, frame.pixels.data());
      state.ResumeTiming();
    }
    frame.renderer->Render(1.0, frame.pixels.data());
  }
  rays = static_cast<double>(kWidth) * kHeight;
  SetRayCounters(state, rays);
}
BENCHMARK(BM_HdrRefiningPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
