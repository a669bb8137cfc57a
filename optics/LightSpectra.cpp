/*
 * Holds the spectra a light can have, each at five samplings, and finds the sample for a
 * wavelength. Equal energy and the line and band colours are computed at compile time into static
 * stores, while the illuminants point at ready-made arrays. Callers get a SpectrumTables of
 * pointers into that storage, so copies of it are cheap and share the samples. A lookup first
 * turns mode and wavelength into a slot, which does not depend on the spectrum, and then reads the
 * factor there.
 */
#include "optics/LightSpectra.h"

#include <cmath>

#include "optics/SpectralTables.h"

namespace gem {
namespace {

// One spectrum at the five samplings, as static storage that tables point
// into.
struct SpectrumStore {
  double t1[1];
  double t3[3];
  double t20[20];
  double t39[39];
  double t77[77];

  // The result points into this object, so call it only on a store with static lifetime; a
  // temporary's tables would dangle.
  SpectrumTables Tables() const { return {{t1, t3, t20, t39, t77}}; }
};

// The line wavelengths of kinds 1..7 with their values 1 / ybar (0.5 / ybar
// for each of the two lines of kind 5), so that each kind has the luminance
// of equal energy; 0 marks an unused second line.
struct LineColour {
  std::uint32_t wavelengths[2];
  double value[2];
};
// Row k serves kind kFirstColourKind + k, so the order of the rows must not change; the same holds
// for the bands.
constexpr LineColour kLineColours[kColourKindCount] = {
    {{620, 0}, {2.6246719, 0.0}}, {{600, 0}, {1.5847861, 0.0}},         {{580, 0}, {1.1494253, 0.0}},
    {{540, 0}, {1.0482180, 0.0}}, {{480, 500}, {3.5966048, 1.5479876}}, {{460, 0}, {16.6666667, 0.0}},
    {{420, 0}, {250.0, 0.0}},
};

// The bands of kinds 1..7 (inclusive), their value, and their B, G and R
// channel values (435, 545, 700 nm).
struct BandColour {
  std::uint32_t first, last;
  double value;
  double channels[3];
};
constexpr BandColour kBandColours[kColourKindCount] = {
    {610, 760, 1.4, {-0.000288, 0.032391, 0.796942}}, {590, 610, 0.8, {-0.000418, 0.052721, 0.291241}},
    {560, 590, 0.8, {-0.002012, 0.281466, 0.284190}}, {500, 560, 0.6, {0.038302, 0.425784, -0.066687}},
    {470, 500, 0.8, {0.163549, 0.105288, -0.102657}}, {430, 470, 0.8, {0.518186, 0.013982, -0.025159}},
    {380, 430, 0.8, {0.109236, -0.001026, 0.001896}},
};

// N comes from the array, so the step passed must be the one that belongs to that sampling.
template <std::size_t N>
constexpr void FillGrid(double (&table)[N], std::uint32_t step, auto valueAt) {
  for (std::size_t i = 0; i < N; ++i)
    table[i] = valueAt(kFirstSampleWavelength + static_cast<std::uint32_t>(i) * step);
}

constexpr SpectrumStore MakeStore(const double channels[3], auto valueAt) {
  SpectrumStore store{};
  // The single value is 1 whatever the colour, so in that mode every kind built here weighs light
  // like equal energy.
  store.t1[0] = 1.0;
  for (int c = 0; c < 3; ++c) store.t3[c] = channels[c];
  FillGrid(store.t20, SpectralGridStep(kSamples20), valueAt);
  FillGrid(store.t39, SpectralGridStep(kSamples39), valueAt);
  FillGrid(store.t77, SpectralGridStep(kSamples77), valueAt);
  return store;
}

constexpr double kUnitChannels[3] = {1.0, 1.0, 1.0};

constexpr std::array<SpectrumStore, kColourKindCount> MakeLineStores() {
  std::array<SpectrumStore, kColourKindCount> stores{};
  for (int k = 0; k < kColourKindCount; ++k) {
    const LineColour& line = kLineColours[k];
    stores[k] = MakeStore(kUnitChannels, [&line](std::uint32_t nm) {
      for (int j = 0; j < 2; ++j) {
        // Exact match: a line shows only in grids that contain its wavelength, so one between two
        // samples would vanish from that table.
        if (line.wavelengths[j] == nm) return line.value[j];
      }
      return 0.0;
    });
  }
  return stores;
}

constexpr std::array<SpectrumStore, kColourKindCount> MakeBandStores() {
  std::array<SpectrumStore, kColourKindCount> stores{};
  for (int k = 0; k < kColourKindCount; ++k) {
    const BandColour& band = kBandColours[k];
    stores[k] = MakeStore(band.channels, [&band](std::uint32_t nm) {
      // Both ends count, so neighbouring kinds share a boundary: at 590 nm the second and third
      // rows both give 0.8, at 600 nm only the second does.
      return nm >= band.first && nm <= band.last ? band.value : 0.0;
    });
  }
  return stores;
}

constexpr SpectrumStore kEqualEnergyStore = MakeStore(kUnitChannels, [](std::uint32_t) { return 1.0; });
constexpr std::array<SpectrumStore, kColourKindCount> kLineStores = MakeLineStores();
constexpr std::array<SpectrumStore, kColourKindCount> kBandStores = MakeBandStores();

// The illuminants' 1-entry table: a single value for all light.
constexpr double kUnitValue[1] = {1.0};

// Takes the stores by reference because the tables keep pointing into them.
std::array<SpectrumTables, kColourKindCount> TablesOf(const std::array<SpectrumStore, kColourKindCount>& stores) {
  std::array<SpectrumTables, kColourKindCount> tables{};
  for (int k = 0; k < kColourKindCount; ++k) tables[k] = stores[k].Tables();
  return tables;
}

std::array<SpectrumTables, kIlluminantKindCount> MakeIlluminantTables() {
  std::array<SpectrumTables, kIlluminantKindCount> tables{};
  for (int k = 0; k < kIlluminantKindCount; ++k) {
    tables[k] = {{kUnitValue, kIlluminantSpectra3[k], kIlluminantSpectra20[k], kIlluminantSpectra39[k],
                  kIlluminantSpectra77[k]}};
  }
  return tables;
}

}  // namespace

int ToSpectrumKind(int code) { return code >= kFirstColourKind && code <= kThreeBandLamp ? code : kEqualEnergy; }

const SpectrumTables& EqualEnergySpectrum() {
  static const SpectrumTables tables = kEqualEnergyStore.Tables();
  return tables;
}

const SpectrumTables& IlluminantSpectrum(int kind) {
  static const std::array<SpectrumTables, kIlluminantKindCount> tables = MakeIlluminantTables();
  // The kind is checked before it becomes an index; other kinds fall back to equal energy.
  return IsIlluminantKind(kind) ? tables[kind - kIlluminantA] : EqualEnergySpectrum();
}

const SpectrumTables& ColourSetSpectrum(int colourSet, int kind) {
  static const std::array<SpectrumTables, kColourKindCount> lines = TablesOf(kLineStores);
  static const std::array<SpectrumTables, kColourKindCount> bands = TablesOf(kBandStores);
  if (!IsColourKind(kind)) return EqualEnergySpectrum();
  // A colour set code other than kBandColourSet selects the lines.
  const auto& set = colourSet == kBandColourSet ? bands : lines;
  return set[kind - kFirstColourKind];
}

int SpectralIndex(int mode, std::uint32_t wavelength) {
  // Signed 64 bits keep a wavelength below the first sample negative, to be clamped to 0 below,
  // instead of wrapping to a huge index.
  const std::int64_t w = wavelength;
  std::int64_t index = 0;
  if (mode == kRgbChannels) {
    // 435 -> 0, 545 -> 1, 700 -> 2.
    index = (w - kRgbChannelWavelengths[0]) / 110;
  } else if (mode >= kSamples20 && mode <= kSamples77) {
    // Each grid's step written out, so that no division is left.
    const std::int64_t offset = w - kFirstSampleWavelength;
    switch (mode) {
      case kSamples20: index = offset / SpectralGridStep(kSamples20); break;
      case kSamples39: index = offset / SpectralGridStep(kSamples39); break;
      default: index = offset / SpectralGridStep(kSamples77); break;
    }
  } else {
    return 0;
  }
  const std::int64_t last = SpectralSampleCount(mode) - 1;
  // Division truncates, so a wavelength between samples takes the lower one: in the three-channel
  // mode 654 nm gives 219 / 110 = 1 and 655 nm gives 2. Beyond the ends the nearest sample is
  // used.
  return static_cast<int>(index < 0 ? 0 : (index > last ? last : index));
}

double SpectralFactor(const SpectrumTables& spectrum, int mode, std::uint32_t wavelength) {
  return SpectralFactorAt(spectrum, SpectralSlotOf(mode, wavelength));
}

SpectralSlot SpectralSlotOf(int mode, std::uint32_t wavelength) {
  SpectralSlot slot;
  // The mean wavelength is a marker, not a position on a grid, so the slot keeps its defaults.
  if (wavelength == kMeanWavelength) return slot;
  slot.mean = false;
  // Must precede the index, which is worked out for the corrected mode; an unknown mode reads the
  // single value.
  slot.mode = IsSpectralMode(mode) ? mode : kSingleValue;
  slot.index = SpectralIndex(slot.mode, wavelength);
  return slot;
}

// Checks all samplings, not just the one in use, so one bad entry in any table fails the spectrum.
bool IsFiniteSpectrum(const SpectrumTables& spectrum) {
  for (int mode = 0; mode < kSpectralModeCount; ++mode) {
    const double* table = spectrum.table[static_cast<std::size_t>(mode)];
    for (int i = 0; i < SpectralSampleCount(mode); ++i)
      if (!std::isfinite(table[i])) return false;
  }
  return true;
}

}  // namespace gem
