#pragma once
// The spectra of the light kinds. A kind code selects five read-only tables
// of a spectrum, one per spectral mode (1, 3, 20, 39 and 77 entries); lights
// and the flare only point to them, and the scene's chromatic adaptation
// reads the same illuminant tables.
//
//   0 (and every code outside 1..14)  equal energy: every entry 1.0
//   1..7    a coloured light of the lighting's colour set: narrow lines or
//           broad bands
//   8..13   CIE illuminants A, B, C, D55, D65, D75
//   14      a three-band fluorescent lamp
//
// Every illuminant table at 20, 39 and 77 samples is scaled so that its
// white has Y = 1 at that sampling (the luminance of equal energy); the
// 3-entry tables hold the B, G and R channel values of the illuminant's
// white (435, 545, 700 nm), so they can be negative for a coloured band.

#include <array>
#include <cstdint>

#include "optics/SpectralSampling.h"

namespace gem {

enum SpectrumKind : int {
  kEqualEnergy = 0,
  kFirstColourKind = 1,  // 1 red, 2 orange, 3 yellow, 4 green, 5 cyan, 6 blue, 7 violet
  kLastColourKind = 7,
  kIlluminantA = 8,
  kIlluminantB = 9,
  kIlluminantC = 10,
  kIlluminantD55 = 11,
  kIlluminantD65 = 12,
  kIlluminantD75 = 13,
  kThreeBandLamp = 14,
};

constexpr int kColourKindCount = kLastColourKind - kFirstColourKind + 1;

// Which spectra kinds 1..7 have: a lighting holds one set at a time.
enum ColourSet : int {
  kBandColourSet = 0,  // broad bands (any other value selects the lines)
  kLineColourSet = 1,  // one or two spectral lines per kind
};

// The code when it is 1 to 14, else 0.
int ToSpectrumKind(int code);
constexpr bool IsIlluminantKind(int kind) { return kind >= kIlluminantA && kind <= kThreeBandLamp; }
constexpr bool IsColourKind(int kind) { return kind >= kFirstColourKind && kind <= kLastColourKind; }

// The five tables of one spectrum, by spectral mode; table[mode] has
// SpectralSampleCount(mode) entries.
struct SpectrumTables {
  std::array<const double*, kSpectralModeCount> table;
};

const SpectrumTables& EqualEnergySpectrum();
// Kinds 8..14; equal energy for every other kind (the scene's adaptation
// kind 0 included).
const SpectrumTables& IlluminantSpectrum(int kind);
// Kinds 1..7 of a colour set (kBandColourSet, or any other value for the
// lines); equal energy for every other kind.
const SpectrumTables& ColourSetSpectrum(int colourSet, int kind);

// The table index of wavelength w in a mode: (w - first) / step, truncated,
// computed without unsigned wrap-around and kept inside the table (a
// wavelength below the grid reads the first entry, above it the last).
// Mode 0 and modes outside 0..4 give 0.
int SpectralIndex(int mode, std::uint32_t wavelength);

// The factor of a spectrum for a radiance query: 1.0 for kMeanWavelength,
// else the mode's table entry at SpectralIndex. A mode outside 0..4 is read
// as mode 0 (a factor of 1.0).
double SpectralFactor(const SpectrumTables& spectrum, int mode, std::uint32_t wavelength);

// Where SpectralFactor reads for one mode and wavelength, found once for
// many spectra.
struct SpectralSlot {
  bool mean = true;  // kMeanWavelength: the factor is 1.0
  int mode = kSingleValue;
  int index = 0;
};
SpectralSlot SpectralSlotOf(int mode, std::uint32_t wavelength);
inline double SpectralFactorAt(const SpectrumTables& spectrum, const SpectralSlot& slot) {
  return slot.mean ? 1.0 : spectrum.table[static_cast<std::size_t>(slot.mode)][slot.index];
}
// Whether every entry of every table is a finite number.
bool IsFiniteSpectrum(const SpectrumTables& spectrum);

}  // namespace gem
