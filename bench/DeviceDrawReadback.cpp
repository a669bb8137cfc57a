// The cost of a picture on this machine's OpenGL without its trace: a layer
// of many filled zones drawn off screen for a 1600 x 1200 window (at twice
// the size, averaged 2 x 2 down), read back; the rebuild that records the
// layer and compiles it while drawing; the redraw from the compiled list;
// and the parts on their own (read-back, average, in the bitmap's layout
// and in the framebuffer's own).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "optics/device/BitmapLayout.h"
#include "optics/device/GLDevice.h"
#include "optics/device/OffscreenGLContext.h"
#include "optics/device/Picture.h"
#include "optics/device/SupersampledRender.h"

namespace {

using namespace gem;

constexpr int kWindowWidth = 1600;
constexpr int kWindowHeight = 1200;
constexpr double kHalfExtent = 5.0;  // the picture view's default camera
constexpr unsigned kLayerList = 1;

// A stone-like layer: a disc of radius 4.5 cut into rings and sectors, one
// filled zone a cell, coloured by its place; about `zones` zones.
struct Layer {
  struct Zone {
    float points[4][2];
    float colour[3];
  };
  std::vector<Zone> zones;

  explicit Layer(int count) {
    const int rings = static_cast<int>(std::sqrt(count / 8.0)) + 1;
    const int sectors = count / rings;
    const double radius = 4.5;
    for (int ring = 0; ring < rings; ++ring) {
      const double r0 = radius * ring / rings, r1 = radius * (ring + 1) / rings;
      for (int s = 0; s < sectors; ++s) {
        const double a0 = 6.283185307179586 * s / sectors, a1 = 6.283185307179586 * (s + 1) / sectors;
        Zone z{};
        const double corners[4][2] = {{r0, a0}, {r1, a0}, {r1, a1}, {r0, a1}};
        for (int i = 0; i < 4; ++i) {
          z.points[i][0] = static_cast<float>(corners[i][0] * std::cos(corners[i][1]));
          z.points[i][1] = static_cast<float>(corners[i][0] * std::sin(corners[i][1]));
        }
        z.colour[0] = static_cast<float>(0.5 + 0.5 * std::sin(7.0 * a0 + ring));
        z.colour[1] = static_cast<float>(ring) / static_cast<float>(rings);
        z.colour[2] = static_cast<float>(0.5 + 0.5 * std::cos(5.0 * a0));
        zones.push_back(z);
      }
    }
  }

  // As the scene draws its traced layer: from the last zone to the first.
  void Draw(GraphicInterface& device) const {
    device.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    device.ClearColorBuffer();
    device.ClearDepthBuffer();
    device.DisableCullFace();
    device.DisableDepthTest();
    for (auto z = zones.rbegin(); z != zones.rend(); ++z) {
      device.BeginQuads();
      device.Color(z->colour[0], z->colour[1], z->colour[2]);
      for (int i = 3; i >= 0; --i) device.Vertex2(z->points[i][0], z->points[i][1]);
      device.End();
    }
  }
};

std::vector<std::uint8_t> WindowPixels() {
  return std::vector<std::uint8_t>(BitmapBytes(kWindowWidth, kWindowHeight));
}

void SetCounters(benchmark::State& state, std::size_t zones) {
  state.counters["zones"] = static_cast<double>(zones);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Frames for the 1600 x 1200 window: drawn by draw at 3200 x 2400, read
// back and averaged down.
void RunAveragedFrames(benchmark::State& state, const Layer& layer, const std::function<void()>& draw) {
  OffscreenGLContext large;
  auto shown = WindowPixels();
  for (auto _ : state) {
    if (!RenderAveraged2x2(large, kWindowWidth, kWindowHeight, kHalfExtent, draw, shown.data())) {
      state.SkipWithError("no off-screen context");
      break;
    }
    benchmark::DoNotOptimize(shown.data());
  }
  SetCounters(state, layer.zones.size());
}

// Every frame in immediate mode.
void BM_DrawImmediateReadBackAverage(benchmark::State& state) {
  const Layer layer(static_cast<int>(state.range(0)));
  GLDevice device;
  RunAveragedFrames(state, layer, [&] { layer.Draw(device); });
}
BENCHMARK(BM_DrawImmediateReadBackAverage)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The rebuild of a changed picture: record into a Picture framed by list 1
// and replay it onto the device, which compiles and draws it.
void BM_RecordCompileReadBackAverage(benchmark::State& state) {
  const Layer layer(static_cast<int>(state.range(0)));
  GLDevice device;
  RunAveragedFrames(state, layer, [&] {
    Picture picture;
    picture.NewListCompileExecute(kLayerList);
    layer.Draw(picture);
    picture.EndList();
    picture.Replay(device);
  });
}
BENCHMARK(BM_RecordCompileReadBackAverage)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The redraw of an unchanged picture: list 1 only (compiled in the first
// frame, outside the timing).
void BM_CallListReadBackAverage(benchmark::State& state) {
  const Layer layer(static_cast<int>(state.range(0)));
  GLDevice device;
  bool compiled = false;
  RunAveragedFrames(state, layer, [&] {
    if (!compiled) {
      state.PauseTiming();
      device.NewListCompile(kLayerList);
      layer.Draw(device);
      device.EndList();
      compiled = true;
      state.ResumeTiming();
    }
    CallDisplayList(kLayerList);
  });
}
BENCHMARK(BM_CallListReadBackAverage)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same layer at the window's own size with no averaging (the context
// the view uses while the stone is turned is the window's size).
void BM_DrawImmediateReadBackWindowSize(benchmark::State& state) {
  const Layer layer(static_cast<int>(state.range(0)));
  OffscreenGLContext context;
  GLDevice device;
  if (!context.Create(kWindowWidth, kWindowHeight)) {
    state.SkipWithError("no off-screen context");
    return;
  }
  for (auto _ : state) {
    context.MakeCurrent(kHalfExtent);
    layer.Draw(device);
    context.ReadBack();
    benchmark::DoNotOptimize(context.Pixels());
  }
  SetCounters(state, layer.zones.size());
}
BENCHMARK(BM_DrawImmediateReadBackWindowSize)->Arg(20000)->Unit(benchmark::kMillisecond);

// The parts: clearing and reading back 3200 x 2400 (0: into the bitmap's
// layout; 1: in the framebuffer's own order, as the averaged pictures are
// read back), and the averages alone.
void BM_ClearAndReadBackOnly(benchmark::State& state) {
  OffscreenGLContext large;
  GLDevice device;
  if (!large.Create(2 * kWindowWidth, 2 * kWindowHeight) || !large.MakeCurrent(kHalfExtent)) {
    state.SkipWithError("no off-screen context");
    return;
  }
  const bool native = state.range(0) != 0;
  for (auto _ : state) {
    device.ClearColorBuffer();
    if (native) {
      benchmark::DoNotOptimize(large.ReadBackNative());
    } else {
      large.ReadBack();
      benchmark::DoNotOptimize(large.Pixels());
    }
  }
}
BENCHMARK(BM_ClearAndReadBackOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AverageDown2x2FromNativeOnly(benchmark::State& state) {
  std::vector<std::uint8_t> large(NativeRowBytes(2 * kWindowWidth) * 2 * kWindowHeight, 100);
  auto shown = WindowPixels();
  for (auto _ : state) {
    AverageDown2x2FromNative(large.data(), kWindowWidth, kWindowHeight, shown.data());
    benchmark::DoNotOptimize(shown.data());
  }
}
BENCHMARK(BM_AverageDown2x2FromNativeOnly)->Unit(benchmark::kMillisecond);

void BM_AverageDown2x2Only(benchmark::State& state) {
  std::vector<std::uint8_t> large(BitmapBytes(2 * kWindowWidth, 2 * kWindowHeight), 100);
  auto shown = WindowPixels();
  for (auto _ : state) {
    AverageDown2x2(large.data(), kWindowWidth, kWindowHeight, shown.data());
    benchmark::DoNotOptimize(shown.data());
  }
}
BENCHMARK(BM_AverageDown2x2Only)->Unit(benchmark::kMillisecond);

// Recording and replaying onto nothing: the Picture's own cost per zone.
void BM_RecordAndReplayOnly(benchmark::State& state) {
  const Layer layer(static_cast<int>(state.range(0)));
  struct Nothing final : GraphicInterface {
    void ClearColor(float, float, float, float) override {}
    void ClearColorBuffer() override {}
    void ClearDepthBuffer() override {}
    void DisableCullFace() override {}
    void DisableDepthTest() override {}
    void BeginQuads() override {}
    void Color(float, float, float) override {}
    void Vertex2(float, float) override {}
    void End() override {}
  } nothing;
  for (auto _ : state) {
    Picture picture;
    layer.Draw(picture);
    picture.Replay(nothing);
  }
  SetCounters(state, layer.zones.size());
}
BENCHMARK(BM_RecordAndReplayOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
