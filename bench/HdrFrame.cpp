// The HDR picture of the default brilliant face up at 800 x 600 under the
// program's Office lighting (as its lighting command sets it up), paths
// followed to the energy cut-off, on every processor: the time to the first
// full frame after the stone changed (the environment kept, as while the
// stone is turned), the same with the environment made anew (after a change
// of lighting), and one refining pass. Rays are viewing rays, one per pixel
// and pass (each followed inside the stone at one group of the spectral
// samples, neighbouring pixels at the others). Beside them, the search for
// the facet a path inside the stone leaves through, both ways it is made.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrRenderer.h"
#include "hdrlib/HdrSceneObject.h"
#include "hdrlib/StoneTracer.h"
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

// The processor time of the whole process so far (every thread), seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Five refining passes at 400 x 300 after a first frame, on every
// processor (0) or on one worker (1, the work itself, whatever else the
// machine runs): the time and the processor time of every thread they
// take (cpu_s: seconds of processor time per five passes).
void BM_HdrFiveRefiningPasses400x300(benchmark::State& state) {
  constexpr int kSmallWidth = 400, kSmallHeight = 300, kPasses = 5;
  hdr_test::HdrFrame frame(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  HdrSceneObject* scene = HdrSceneObject::FromInterface(frame.data.GetSceneObject());
  HdrSettings settings = scene->Settings();
  settings.threads = static_cast<int>(state.range(0));
  scene->SetSettings(settings);
  double cpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    frame.renderer->LimitPassesPerRender(1);
    frame.NewFrame();
    frame.renderer->Render(1.0, frame.pixels.data());
    frame.renderer->LimitPassesPerRender(kPasses);
    const double before = ProcessCpuSeconds();
    state.ResumeTiming();
    frame.renderer->Render(1.0, frame.pixels.data());
    state.PauseTiming();
    cpu += ProcessCpuSeconds() - before;
    state.ResumeTiming();
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HdrFiveRefiningPasses400x300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The flat search for the facet a path leaves through, in the default
// brilliant: a batch of planes at a time (0), or four planes at once in
// vector lanes (1, where the processor has AVX2). The segments are those of
// the reflection paths of rays through the picture plane, walked once.
void BM_HdrExitSearch(benchmark::State& state) {
  Frame frame;
  frame.renderer->LimitPassesPerRender(1);
  frame.NewFrame();
  frame.renderer->Render(1.0, frame.pixels.data());
  gem::hdr::TracerSettings settings;
  settings.searchLanes = state.range(0) != 0;
  const gem::hdr::EnvironmentMap none;
  const gem::hdr::StoneTracer tracer(*frame.data.GetPolyhedron(), ToFrame(frame.data.GetCameraA()),
                                     std::vector<double>{2.42}, none, settings);
  if (settings.searchLanes && !tracer.SearchesLanes()) {
    state.SkipWithError("the processor has no AVX2");
    return;
  }
  std::vector<hdr_test::InsideSegment> segments;
  const gem::hdr::PictureCamera& camera = frame.renderer->Camera();
  constexpr int kStep = 8, kBounces = 24;
  for (int y = 0; y < camera.height; y += kStep) {
    for (int x = 0; x < camera.width; x += kStep) {
      Vec3 o, v;
      camera.Ray(camera.PlanePoint(x + 0.5, y + 0.5), o, v);
      gem::hdr::StoneHit hit;
      // Inside along the viewing ray, unrefracted.
      if (tracer.Enter(o, v, hit)) hdr_test::AppendMirroredSegments(tracer, hit, v, kBounces, segments);
    }
  }
  for (auto _ : state) {
    for (const hdr_test::InsideSegment& s : segments) {
      double distance = 0.0;
      benchmark::DoNotOptimize(tracer.NextFacet(s.p, s.t, s.from, distance));
      benchmark::DoNotOptimize(distance);
    }
  }
  state.counters["searches/s"] = benchmark::Counter(
      static_cast<double>(segments.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HdrExitSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
