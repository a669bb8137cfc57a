// Radiance queries of the preset lightings: the lighting answers once per
// ray leaving the stone and per sample wavelength, so its cost per query
// sits inside the picture pass and the estimate.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "optics/LightingPresets.h"
#include "platform/strings/LightingPresetIds.h"

namespace gem {
namespace {

// Rays leaving a stone of radius 3 in directions spread over the sphere.
struct Rays {
  std::vector<Vec3> points, directions;

  explicit Rays(int n) {
    for (int i = 0; i < n; ++i) {
      const double z = 1.0 - 2.0 * (i + 0.5) / n;
      const double r = std::sqrt(1.0 - z * z);
      const double phi = 2.399963229728653 * i;  // the golden angle
      const Vec3 d{r * std::cos(phi), r * std::sin(phi), z};
      directions.push_back(d);
      points.push_back(3.0 * d);
    }
  }
};

void RadianceOfPreset(benchmark::State& state) {
  const auto lighting = gem::LoadLightingPresetObject(static_cast<int>(state.range(0)));
  const Rays rays(4096);
  const int samples = gem::SpectralSampleCount(gem::kSamples20);
  std::size_t i = 0;
  for (auto _ : state) {
    double sum = 0.0;
    for (int s = 0; s < samples; ++s) {
      sum += lighting->GetRadiance(gem::kSamples20, gem::kWavelengths20[s], rays.points[i], rays.directions[i]);
    }
    benchmark::DoNotOptimize(sum);
    i = (i + 1) % rays.points.size();
  }
  state.SetItemsProcessed(state.iterations() * samples);
}

}  // namespace

BENCHMARK(RadianceOfPreset)
    ->ArgName("preset")
    ->Arg(gem::kOfficeLightingText)
    ->Arg(gem::kDiscoLightingText)
    ->Arg(gem::kIdealScopeLightingText)
    ->Arg(gem::kDarkZoneLightingText);

}  // namespace gem
