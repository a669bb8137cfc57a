#include "app/GroundColour.h"

#include <algorithm>

#include "optics/Scene.h"
#include "optics/SpectralMatching.h"
#include "optics/SpectralSampling.h"
#include "optics/TestLight.h"

namespace gem {
namespace {

// The lighting is asked from just outside the stone's centre, as the HDR
// library's environment asks it, so that a lighting that tests the start
// point sees it on the right side.
constexpr double kQueryStart = 0.001;
constexpr double kByteScale = 255.0;
// The search for an intensity: halvings of the interval, and how far up
// the intensity is sought at most.
constexpr int kSearchSteps = 60;
constexpr double kLargestIntensity = 1e6;

// The largest display component of the ground, times 255, not truncated.
double GroundLevel(Scene& scene, TestLight& lighting) {
  const Vec3 rgb = scene.ColourToDisplay(GroundXyz(lighting, scene));
  return std::max({rgb.x, rgb.y, rgb.z}) * kByteScale;
}

}  // namespace

Vec3 GroundXyz(IOVLighting& lighting, const Scene& scene) {
  const int mode = scene.GetSpectralMode();
  const int samples = std::max(SpectralSampleCount(mode), 1);
  const std::uint32_t* wavelengths = scene.GetWavelengths();
  const double(*table)[3] = MatchingTable(mode);
  const Vec3 sums = MatchingSums(mode);
  const double ambient = lighting.GetAmbient();
  Vec3 xyz{0.0, 0.0, 0.0};
  for (int s = 0; s < samples; ++s) {
    const std::uint32_t wavelength = wavelengths ? wavelengths[s] : 0u;
    const double radiance =
        lighting.GetRadiance(mode, wavelength, kQueryStart * kBehindTheStone, kBehindTheStone) + ambient;
    const Vec3 matching =
        table ? Vec3{table[s][0] / sums.x, table[s][1] / sums.y, table[s][2] / sums.z} : Vec3{1.0, 1.0, 1.0};
    xyz = xyz + radiance * matching;
  }
  return xyz;
}

std::uint32_t GroundColour(Scene& scene, TestLight& lighting) {
  const Vec3 rgb = scene.ColourToDisplay(GroundXyz(lighting, scene));
  std::uint32_t colour = 0;
  const double components[3] = {rgb.x, rgb.y, rgb.z};
  for (int i = 0; i < 3; ++i) {
    // Rounded, as the HDR picture rounds its pixels, so that a white the
    // display shows a hair below 1 is white; NaN counts as 0.
    const double byte = components[i] * kByteScale + 0.5;
    const std::uint32_t value = byte >= kByteScale ? 255u : byte > 0.0 ? static_cast<std::uint32_t>(byte) : 0u;
    colour |= value << (8 * i);
  }
  return colour;
}

void ShowGroundAs(Scene& scene, TestLight& lighting, int light, int byte) {
  const double aim = std::min(static_cast<double>(byte), kByteScale);
  // The ground brightens with the light's intensity: the least intensity
  // that reaches the aim, found by halving an interval that holds it.
  double low = 0.0, high = 1.0;
  const auto levelAt = [&](double intensity) {
    lighting.SetLightIntensity(light, intensity);
    return GroundLevel(scene, lighting);
  };
  while (levelAt(high) < aim && high < kLargestIntensity) {
    low = high;
    high *= 2.0;
  }
  for (int step = 0; step < kSearchSteps; ++step) {
    const double middle = 0.5 * (low + high);
    (levelAt(middle) < aim ? low : high) = middle;
  }
  lighting.SetLightIntensity(light, high);
}

}  // namespace gem
