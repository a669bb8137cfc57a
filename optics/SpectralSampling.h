#pragma once
// The spectral samplings shared by the material, the lighting and the scene.
//
// A spectral mode picks one of five tables of a spectrum; a wavelength is an
// unsigned number of nanometres, and 0 stands for "no particular wavelength"
// (the material's mean values, a spectral factor of 1.0 in the lighting).

#include <array>
#include <cstdint>

namespace gem {

enum SpectralMode : int {
  kSingleValue = 0,  // one value for all light
  kRgbChannels = 1,  // three channels: B 435, G 545, R 700 nm
  kSamples20 = 2,    // 380 to 760 nm in steps of 20
  kSamples39 = 3,    // 380 to 760 nm in steps of 10
  kSamples77 = 4,    // 380 to 760 nm in steps of 5
};

constexpr int kSpectralModeCount = 5;
constexpr std::uint32_t kMeanWavelength = 0;

constexpr std::uint32_t kFirstSampleWavelength = 380;
constexpr std::uint32_t kLastSampleWavelength = 760;

// Sample counts of the five modes, in mode order.
constexpr std::array<int, kSpectralModeCount> kSpectralSampleCounts{1, 3, 20, 39, 77};

constexpr bool IsSpectralMode(int mode) { return mode >= kSingleValue && mode <= kSamples77; }

constexpr int SpectralSampleCount(int mode) {
  return IsSpectralMode(mode) ? kSpectralSampleCounts[static_cast<std::size_t>(mode)] : 0;
}

// The B, G and R channel wavelengths of the three-channel mode.
constexpr std::array<std::uint32_t, 3> kRgbChannelWavelengths{435, 545, 700};

// Step in nanometres of the three regular grids (0 for the other modes).
constexpr std::uint32_t SpectralGridStep(int mode) {
  switch (mode) {
    case kSamples20: return 20;
    case kSamples39: return 10;
    case kSamples77: return 5;
    default: return 0;
  }
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> MakeWavelengthGrid(std::uint32_t step) {
  std::array<std::uint32_t, N> grid{};
  for (std::size_t i = 0; i < N; ++i) grid[i] = kFirstSampleWavelength + static_cast<std::uint32_t>(i) * step;
  return grid;
}

constexpr auto kWavelengths20 = MakeWavelengthGrid<20>(20);
constexpr auto kWavelengths39 = MakeWavelengthGrid<39>(10);
constexpr auto kWavelengths77 = MakeWavelengthGrid<77>(5);

static_assert(kWavelengths20.back() == kLastSampleWavelength);
static_assert(kWavelengths39.back() == kLastSampleWavelength);
static_assert(kWavelengths77.back() == kLastSampleWavelength);

// The sample wavelengths of a mode (null for mode 0 and unknown modes).
constexpr const std::uint32_t* SpectralWavelengths(int mode) {
  switch (mode) {
    case kRgbChannels: return kRgbChannelWavelengths.data();
    case kSamples20: return kWavelengths20.data();
    case kSamples39: return kWavelengths39.data();
    case kSamples77: return kWavelengths77.data();
    default: return nullptr;
  }
}

}  // namespace gem
