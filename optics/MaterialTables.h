#pragma once
// Reference index tables of the materials the program builds: natural
// diamond, and the ideal reflector (an index so high that every surface
// reflects nearly everything), 20 rows from 380 to 760 nm.

#include <array>

#include "optics/Spectrum.h"

namespace gem {

inline constexpr std::array<SpectrumSample, 20> kNaturalDiamondIndexTable{{
    {380, 2.475f}, {400, 2.465f}, {420, 2.455f}, {440, 2.448f}, {460, 2.443f}, {480, 2.438f}, {500, 2.433f},
    {520, 2.428f}, {540, 2.425f}, {560, 2.422f}, {580, 2.419f}, {600, 2.416f}, {620, 2.413f}, {640, 2.410f},
    {660, 2.407f}, {680, 2.404f}, {700, 2.401f}, {720, 2.398f}, {740, 2.395f}, {760, 2.392f},
}};

inline constexpr float kIdealReflectorIndex = 10000.0f;

inline constexpr std::array<SpectrumSample, 20> kIdealReflectorIndexTable = [] {
  std::array<SpectrumSample, 20> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = {kNaturalDiamondIndexTable[i].wavelength, kIdealReflectorIndex};
  return table;
}();

}  // namespace gem
