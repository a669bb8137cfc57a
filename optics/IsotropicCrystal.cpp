#include "optics/IsotropicCrystal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/CieTables.h"
#include "optics/MaterialTables.h"
#include "optics/SpectralSampling.h"

namespace gem {
namespace {

// Sums of the CIE 1931 y-bar over the 20-point and the 77-point grid: the
// weighted means divide by them.
constexpr double kYBarSum20 = 5.348913;
constexpr double kYBarSum77 = 21.371219;

// The colour bands of the three-band sampling; each boundary wavelength
// belongs to both neighbouring bands.
constexpr int kBlueBandEnd = 490;
constexpr int kRedBandStart = 622;

double YBarAt(std::uint32_t wavelength) { return CieCmfY[(static_cast<int>(wavelength) - kCieCmfFirstNm) / 5]; }

// The grid value at or below w: the index (w - first) / step truncated
// towards zero, the first value below the grid, the last above it. The
// difference is taken in signed 64 bits so that no unsigned wavelength can
// wrap into an index.
template <std::size_t N>
float GridLookup(std::uint32_t w, const std::array<float, N>& values, const std::array<std::uint32_t, N>& grid) {
  const std::int64_t step = static_cast<std::int64_t>(grid[1]) - grid[0];
  const std::int64_t index = (static_cast<std::int64_t>(w) - grid[0]) / step;
  if (index < 0) return values.front();
  if (index >= static_cast<std::int64_t>(N)) return values.back();
  return values[static_cast<std::size_t>(index)];
}

// The y-bar weighted mean over a grid, rounded down to 0.001.
template <std::size_t N>
double WeightedMeanToThousandths(const std::array<float, N>& values, const std::array<std::uint32_t, N>& grid,
                                 double yBarSum) {
  double sum = 0.0;
  for (std::size_t i = 0; i < N; ++i) sum += static_cast<double>(values[i]) * YBarAt(grid[i]);
  return std::floor(1000.0 * sum / yBarSum) / 1000.0;
}

bool MatchesTable(const CCrystal* material, std::span<const SpectrumSample> table, double tolerance) {
  if (!material) return false;
  for (const SpectrumSample& row : table) {
    const double ratio = material->GetRefractiveIndex(row.wavelength, false) / static_cast<double>(row.value);
    // Written so that a non-number fails the test.
    if (!(std::abs(ratio - 1.0) <= tolerance)) return false;
  }
  return true;
}

// trunc(v x 1000) x 0.001: a mean given to three decimals, cut, not rounded.
double TruncateToThousandths(double v) { return std::trunc(v * 1000.0) * 0.001; }

}  // namespace

CIsotropicCrystal::CIsotropicCrystal() { SetNaturalDiamondSpectra(); }

CIsotropicCrystal::CIsotropicCrystal(const CIsotropicCrystal& other)
    : CCrystal(other),
      ambientFraction_(other.ambientFraction_),
      name_(other.name_),
      density_(other.density_),
      refraction_(other.refraction_),
      absorption_(other.absorption_) {
  UpdateAbsorption();
  UpdateRefraction();
}

std::unique_ptr<CCrystal> CIsotropicCrystal::Clone() const { return std::make_unique<CIsotropicCrystal>(*this); }

void CIsotropicCrystal::SetName(const char* name) {
  if (name) name_ = name;
}

void CIsotropicCrystal::SetDensity(double density) {
  if (density > 0.0) density_ = density;
}

void CIsotropicCrystal::UpdateAbsorption() {
  absorption_.Sort();
  absorptionRgb_ = {absorption_.MeanOver(kFirstSampleWavelength, kBlueBandEnd),
                    absorption_.MeanOver(kBlueBandEnd, kRedBandStart),
                    absorption_.MeanOver(kRedBandStart, kLastSampleWavelength)};
  absorption20_.fill(0.0f);
  absorption39_.fill(0.0f);
  absorption77_.fill(0.0f);
  absorption_.ResampleOnto(absorption20_, kWavelengths20);
  absorption_.ResampleOnto(absorption39_, kWavelengths39);
  absorption_.ResampleOnto(absorption77_, kWavelengths77);
  meanAbsorption_ = WeightedMeanToThousandths(absorption20_, kWavelengths20, kYBarSum20);
}

void CIsotropicCrystal::UpdateRefraction() {
  refraction_.Sort();
  refraction77_.fill(0.0f);
  refraction_.ResampleOnto(refraction77_, kWavelengths77);
  meanRefractiveIndex_ = WeightedMeanToThousandths(refraction77_, kWavelengths77, kYBarSum77);
}

void CIsotropicCrystal::SetSpectraFromTable(std::span<const SpectrumSample> table) {
  refraction_.Clear();
  for (const SpectrumSample& row : table) refraction_.Append(row.wavelength, row.value);
  ambientFraction_ = 0.0;
  absorption_.Clear();
  UpdateAbsorption();
  UpdateRefraction();
}

void CIsotropicCrystal::SetNaturalDiamondSpectra() { SetSpectraFromTable(kNaturalDiamondIndexTable); }

void CIsotropicCrystal::SetIdealReflectorSpectra() { SetSpectraFromTable(kIdealReflectorIndexTable); }

void CIsotropicCrystal::SetRefractionSpectrum(Spectrum s) {
  refraction_ = std::move(s);
  UpdateRefraction();
}

void CIsotropicCrystal::SetAbsorptionSpectrum(Spectrum s) {
  absorption_ = std::move(s);
  UpdateAbsorption();
}

double CIsotropicCrystal::GetAbsorption(std::uint32_t wavelength, int mode) const {
  if (wavelength == kMeanWavelength) return meanAbsorption_;
  switch (mode) {
    case kRgbChannels:
      if (wavelength <= static_cast<std::uint32_t>(kBlueBandEnd)) return static_cast<double>(absorptionRgb_[0]);
      if (wavelength >= static_cast<std::uint32_t>(kRedBandStart)) return static_cast<double>(absorptionRgb_[2]);
      return static_cast<double>(absorptionRgb_[1]);
    case kSamples39: return static_cast<double>(GridLookup(wavelength, absorption39_, kWavelengths39));
    case kSamples77: return static_cast<double>(GridLookup(wavelength, absorption77_, kWavelengths77));
    default: return static_cast<double>(GridLookup(wavelength, absorption20_, kWavelengths20));
  }
}

double CIsotropicCrystal::GetRefractiveIndex(std::uint32_t wavelength, bool meanIndex) const {
  if (wavelength == kMeanWavelength || meanIndex) return meanRefractiveIndex_;
  return static_cast<double>(GridLookup(wavelength, refraction77_, kWavelengths77));
}

int CIsotropicCrystal::ClampSettable(int wavelength) {
  return std::clamp(wavelength, kShortestSettableWavelength, kLongestSettableWavelength);
}

void CIsotropicCrystal::SetRefraction(int wavelength, double value) {
  if (wavelength == 0) {
    // Shift the whole spectrum to the new mean.
    const double mean = TruncateToThousandths(value);
    const float shift = static_cast<float>(mean - meanRefractiveIndex_);
    for (SpectrumSample& s : refraction_.Samples()) s.value += shift;
    meanRefractiveIndex_ = mean;
  } else {
    const int w = ClampSettable(wavelength);
    if (SpectrumSample* s = refraction_.FindExact(w)) s->value = static_cast<float>(value);
    else refraction_.Append(static_cast<std::uint16_t>(w), static_cast<float>(value));
  }
  UpdateRefraction();
}

void CIsotropicCrystal::SetAbsorption(int wavelength, double value) {
  if (wavelength == 0) {
    // Scale the whole spectrum to the new mean; a spectrum without a mean
    // cannot be scaled to one.
    if (meanAbsorption_ != 0.0) {
      const float factor = static_cast<float>(TruncateToThousandths(value) / meanAbsorption_);
      for (SpectrumSample& s : absorption_.Samples()) s.value *= factor;
    }
  } else {
    const int w = ClampSettable(wavelength);
    if (SpectrumSample* s = absorption_.FindExact(w)) s->value = static_cast<float>(value);
    else absorption_.Append(static_cast<std::uint16_t>(w), static_cast<float>(value));
  }
  UpdateAbsorption();
}

bool IsDiamondRefraction(const CCrystal* material, double tolerance) {
  return MatchesTable(material, kNaturalDiamondIndexTable, tolerance);
}

bool IsIdealReflector(const CCrystal* material, double tolerance) {
  return MatchesTable(material, kIdealReflectorIndexTable, tolerance);
}

}  // namespace gem
