// The spectra of the light kinds against outside facts: the published CIE
// whites of the illuminants, the CIE data files they were made from, the
// CIE 1931 ybar behind the line colours, and the values the program keeps
// as given.

#include "optics/LightSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "colour/ColourConstants.h"
#include "optics/Light.h"
#include "optics/SpectralMatching.h"
#include "optics/SpectralTables.h"
#include "tests/support/CieDataFile.h"

namespace gem {
namespace {

// The expected colour of one illuminant together with the code and the data file it is checked
// through. The tests divide x and y by x + y + z, so the scale of Y = 100 drops out against
// computed whites of Y = 1.
struct PublishedWhite {
  const char* name;
  int kind;
  const char* file;
  double x, y, z;  // CIE 1931 2-degree, Y = 100
};

// The three-band lamp has no row here, so each test that walks this table leaves it out, and its
// checks are written separately.
const PublishedWhite kPublishedWhites[] = {
    {"A", kIlluminantA, "CIE-A.sp", 109.850, 100.0, 35.585},
    {"B", kIlluminantB, "CIE-B.sp", 99.093, 100.0, 85.313},
    {"C", kIlluminantC, "CIE-C.sp", 98.074, 100.0, 118.232},
    {"D55", kIlluminantD55, "CIE-D55.sp", 95.682, 100.0, 92.149},
    {"D65", kIlluminantD65, "CIE-D65.sp", 95.047, 100.0, 108.883},
    {"D75", kIlluminantD75, "CIE-D75.sp", 94.972, 100.0, 122.638},
};

// The single-value mode is left out: its table is one number, which carries no chromaticity and is
// checked on its own.
constexpr int kSampledModes[] = {kRgbChannels, kSamples20, kSamples39, kSamples77};

// Copies one table into a vector, because the raw pointer carries no length; the length comes from
// the mode. The mode indexes the table array directly, so it must be a valid one.
std::vector<double> TableOf(int kind, int mode) {
  const double* t = IlluminantSpectrum(kind).table[static_cast<std::size_t>(mode)];
  return std::vector<double>(t, t + SpectralSampleCount(mode));
}

TEST(IlluminantSpectra, EveryWhiteHasUnitLuminanceAndThePublishedChromaticity) {
  for (const PublishedWhite& w : kPublishedWhites) {
    for (int mode : kSampledModes) {
      SCOPED_TRACE(std::string(w.name) + " mode " + std::to_string(mode));
      const Vec3 white = SpectrumWhite(IlluminantSpectrum(w.kind).table[static_cast<std::size_t>(mode)], mode);
      EXPECT_NEAR(white.y, 1.0, 1e-6);
      // Chromaticity is each component over the sum: for A, x = 109.850 / 245.435 = 0.4476. The
      // tolerance of 0.002 has to hold even for the three-channel sampling.
      const double sum = white.x + white.y + white.z;
      const double published = w.x + w.y + w.z;
      EXPECT_NEAR(white.x / sum, w.x / published, 0.002);
      EXPECT_NEAR(white.y / sum, w.y / published, 0.002);
    }
  }
  for (int mode : kSampledModes) {
    SCOPED_TRACE("three-band lamp, mode " + std::to_string(mode));
    EXPECT_NEAR(SpectrumWhite(IlluminantSpectrum(kThreeBandLamp).table[static_cast<std::size_t>(mode)], mode).y,
                1.0, 1e-6);
  }
}

TEST(IlluminantSpectra, EveryKindHasTheLuminanceOfEqualEnergy) {
  // The range runs one code past the lamp, so that a code beyond it must also give tables of unit
  // luminance.
  for (int kind = kEqualEnergy; kind <= kThreeBandLamp + 1; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(IlluminantSpectrum(kind).table[kSingleValue][0], 1.0);
    Light light;
    light.SetSpectrum(kind, IlluminantSpectrum(kind));
    EXPECT_NEAR(light.GetLuminance(), 1.0, 1e-6);
  }
  // A light whose spectrum was never set must already be white, with X = Y = Z = 1.
  Light white;
  double x = 0, y = 0, z = 0;
  white.GetXYZ(x, y, z);
  EXPECT_NEAR(x, 1.0, 1e-6);
  EXPECT_NEAR(y, 1.0, 1e-6);
  EXPECT_NEAR(z, 1.0, 1e-6);
}

TEST(IlluminantSpectra, KeepTheValuesTheProgramHasAsGiven) {
  // The channels run blue, green, red, so illuminant A rises from 0.35 to 1.53 while D75 falls
  // from 1.23 to 0.77.
  const struct {
    int kind;
    double channels[3];
  } kChannels[] = {
      {kIlluminantA, {0.350378, 0.892066, 1.534396}},   {kIlluminantB, {0.851731, 0.991632, 1.047312}},
      {kIlluminantC, {1.183839, 1.026120, 0.869075}},   {kIlluminantD55, {0.920547, 1.015343, 0.934351}},
      {kIlluminantD65, {1.089369, 1.033431, 0.841197}}, {kIlluminantD75, {1.228111, 1.046049, 0.774952}},
      {kThreeBandLamp, {1.127938, 1.023467, 0.884609}},
  };
  for (const auto& c : kChannels) {
    SCOPED_TRACE(c.kind);
    const std::vector<double> t = TableOf(c.kind, kRgbChannels);
    // The comparison is exact: a table that is recomputed or rescaled fails here even if it
    // changes only in the last digit.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], c.channels[i]);
  }
  // These samples, the first three and last two of A and the first three of D65, are the ones the
  // band-mean test skips, so this is where they are held fixed.
  const std::vector<double> a = TableOf(kIlluminantA, kSamples20);
  EXPECT_EQ(a[0], 0.105895);
  EXPECT_EQ(a[1], 0.14627);
  EXPECT_EQ(a[2], 0.208541);
  EXPECT_EQ(a[18], 2.194414);
  EXPECT_EQ(a[19], 2.27811);
  const std::vector<double> d65 = TableOf(kIlluminantD65, kSamples20);
  EXPECT_EQ(d65[0], 0.52441);
  EXPECT_EQ(d65[1], 0.788073);
  EXPECT_EQ(d65[2], 0.923078);
  const double lamp[20] = {0.042518877, 0.923441619, 0.525048109, 1.783430951, 1.080416462,
                           1.054497816, 0.664898741, 0.414827386, 2.560825668, 0.409660733,
                           0.658929197, 0.492281396, 2.044538129, 0.328212352, 0.186742781,
                           0.09741874,  0.110313849, 0.228327226, 0.109154476, 0.085037754};
  const std::vector<double> t14 = TableOf(kThreeBandLamp, kSamples20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(t14[i], lamp[i]) << i;
}

// The lamp's finer tables interpolate its 20 nm table and differ from it
// only by one factor each, which gives them unit luminance.
TEST(IlluminantSpectra, TheLampsFinerTablesInterpolateItsTwentyNanometreTable) {
  const std::vector<double> coarse = TableOf(kThreeBandLamp, kSamples20);
  for (int mode : {kSamples39, kSamples77}) {
    SCOPED_TRACE(mode);
    const std::vector<double> fine = TableOf(kThreeBandLamp, mode);
    // Fine samples per 20 nm step: 2 on the 10 nm grid, 4 on the 5 nm grid.
    const int per = 20 / static_cast<int>(SpectralGridStep(mode));
    // Sample 0 of both grids lies at 380 nm, where nothing is interpolated, so the ratio there is
    // the scale factor alone.
    const double factor = fine[0] / coarse[0];
    EXPECT_NEAR(factor, 1.0, 0.05);
    for (std::size_t i = 0; i < fine.size(); ++i) {
      const std::size_t k = i / per;
      const double t = static_cast<double>(i % per) / per;
      // On the 5 nm grid i = 5 is 405 nm: k = 1 and t = 0.25, giving 0.75 of the 400 nm value plus
      // 0.25 of the 420 nm one. The last sample, i = 76, has k = 19 and no right neighbour, so it
      // takes coarse[19] instead of reading past the end.
      const double expected = k + 1 < coarse.size() ? coarse[k] * (1 - t) + coarse[k + 1] * t : coarse[k];
      EXPECT_NEAR(fine[i], factor * expected, 1e-12) << i;
    }
  }
  // The three samplings of the lamp have nearly one colour.
  const Vec3 w20 = SpectrumWhite(IlluminantSpectrum(kThreeBandLamp).table[kSamples20], kSamples20);
  for (int mode : {kSamples39, kSamples77}) {
    const Vec3 w = SpectrumWhite(IlluminantSpectrum(kThreeBandLamp).table[static_cast<std::size_t>(mode)], mode);
    EXPECT_NEAR(w.x / (w.x + w.y + w.z), w20.x / (w20.x + w20.y + w20.z), 0.002);
    EXPECT_NEAR(w.y / (w.x + w.y + w.z), w20.y / (w20.x + w20.y + w20.z), 0.005);
  }
}

// Every sample not kept as given is the published spectrum's mean over the
// sample's interval (cut to 380..760 nm), all scaled by one factor.
TEST(IlluminantSpectra, OtherSamplesAreBandMeansOfThePublishedSpectra) {
  for (const PublishedWhite& w : kPublishedWhites) {
    const CieDataFile file(w.file);
    ASSERT_TRUE(file.Loaded()) << w.file;
    for (int mode : {kSamples20, kSamples39, kSamples77}) {
      SCOPED_TRACE(std::string(w.name) + " mode " + std::to_string(mode));
      const std::vector<double> t = TableOf(w.kind, mode);
      const double half = SpectralGridStep(mode) / 2.0;
      const std::uint32_t* nm = SpectralWavelengths(mode);
      // Skips the samples kept as given, which do not share the common factor: 0 to 2 for A and
      // D65, and also 18 and 19 for A, all at 20 nm only.
      const std::size_t first =
          (mode == kSamples20 && (w.kind == kIlluminantA || w.kind == kIlluminantD65)) ? 3 : 0;
      const std::size_t last = (mode == kSamples20 && w.kind == kIlluminantA) ? t.size() - 3 : t.size() - 1;
      // The factor comes from the first sample that is checked, and the others must then follow
      // with it. Only the lower end needs cutting, since this sample lies far from 760 nm.
      const double factor = t[first] / file.Mean(0, std::max(nm[first] - half, 380.0), nm[first] + half);
      for (std::size_t i = first; i <= last; ++i) {
        // At 20 nm the end samples cover half an interval: 380 to 390 and 750 to 760 nm, while 400
        // covers 390 to 410.
        const double mean = file.Mean(0, std::max(nm[i] - half, 380.0), std::min(nm[i] + half, 760.0));
        EXPECT_NEAR(t[i], factor * mean, 1e-6 * t[i]) << nm[i];
      }
    }
  }
}

// The line colours have the luminance of equal energy: 1 / ybar at their
// wavelength (CIE 1931), half of it for each of the two cyan lines; the
// band colours' channel values are the CIE RGB of the band's colour.
TEST(ColourSets, LinesCarryUnitLuminanceAndBandsTheirCieRgb) {
  for (int kind = kFirstColourKind; kind <= kLastColourKind; ++kind) {
    SCOPED_TRACE(kind);
    for (int mode : {kSamples20, kSamples39, kSamples77}) {
      const Vec3 white =
          SpectrumWhite(ColourSetSpectrum(kLineColourSet, kind).table[static_cast<std::size_t>(mode)], mode);
      // Multiplying by the sum of ybar undoes the normalisation of the white, leaving the plain
      // sum of value times ybar. That sum is 1 on every grid, however many samples it has.
      EXPECT_NEAR(white.y * MatchingSums(mode).y, 1.0, 1e-6) << mode;
    }
    const SpectrumTables& band = ColourSetSpectrum(kBandColourSet, kind);
    const Vec3 xyz = SpectrumWhite(band.table[kSamples20], kSamples20);
    const Vec3 rgb = Colours().XyzToCieRgb * xyz;  // R, G, B
    // The table starts with blue while the vector starts with red, so channel 0 is compared with z
    // and channel 2 with x.
    EXPECT_NEAR(band.table[kRgbChannels][0], rgb.z, 2e-4);
    EXPECT_NEAR(band.table[kRgbChannels][1], rgb.y, 2e-4);
    EXPECT_NEAR(band.table[kRgbChannels][2], rgb.x, 2e-4);
    for (const SpectrumTables* set : {&band, &ColourSetSpectrum(kLineColourSet, kind)}) {
      EXPECT_EQ(set->table[kSingleValue][0], 1.0);
    }
  }
  // The table pointers are compared, not their contents: kinds 0 and 8 must get the shared
  // equal-energy table itself.
  EXPECT_EQ(ColourSetSpectrum(kBandColourSet, 0).table[kSamples20], EqualEnergySpectrum().table[kSamples20]);
  EXPECT_EQ(ColourSetSpectrum(kLineColourSet, 8).table[kSamples20], EqualEnergySpectrum().table[kSamples20]);
}

TEST(ColourSets, BandsCoverTheirWavelengthsInclusively) {
  // Orange: 590 to 610 nm at 0.8; at 5 nm that is 590, 595, 600, 605, 610.
  const double* t77 = ColourSetSpectrum(kBandColourSet, 2).table[kSamples77];
  for (int i = 0; i < 77; ++i) {
    const int nm = 380 + 5 * i;
    EXPECT_EQ(t77[i], nm >= 590 && nm <= 610 ? 0.8 : 0.0) << nm;
  }
  const double* lines = ColourSetSpectrum(kLineColourSet, 5).table[kSamples39];
  for (int i = 0; i < 39; ++i) {
    const int nm = 380 + 10 * i;
    // Cyan has two lines, at indices 10 and 12 of the 10 nm grid. Each gives half the luminance:
    // 3.5966048 times a ybar of 0.13902 at 480 nm is 0.5.
    EXPECT_EQ(lines[i], nm == 480 ? 3.5966048 : nm == 500 ? 1.5479876 : 0.0) << nm;
  }
}

// The index rounds down to the sample below, so 399 nm is still sample 0 at 20 nm, and it is held
// within the table at both ends: 100 gives 0 and 4000000000 gives 76 at 5 nm. An unknown mode
// gives 0.
TEST(SpectralIndex, WavelengthsMapToTheirSamplesAndStayInsideTheTables) {
  const struct {
    int mode;
    std::uint32_t wavelength;
    int index;
  } kCases[] = {
      {kSingleValue, 545, 0}, {kRgbChannels, 435, 0}, {kRgbChannels, 545, 1},        {kRgbChannels, 700, 2},
      {kRgbChannels, 400, 0},  // below the first channel: no unsigned wrap-around
      {kSamples20, 380, 0},   {kSamples20, 399, 0},   {kSamples20, 760, 19},         {kSamples39, 590, 21},
      {kSamples77, 385, 1},   {kSamples77, 100, 0},   {kSamples77, 4000000000u, 76}, {7, 500, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SpectralIndex(c.mode, c.wavelength), c.index) << c.mode << " " << c.wavelength;
  }
  const SpectrumTables& d65 = IlluminantSpectrum(kIlluminantD65);
  // The mean wavelength gives the factor 1 whatever the mode, including the invalid mode -1.
  for (int mode = -1; mode <= 5; ++mode) EXPECT_EQ(SpectralFactor(d65, mode, kMeanWavelength), 1.0);
  EXPECT_EQ(SpectralFactor(d65, kRgbChannels, 545), 1.033431);
  // 400 nm is index (400 - 380) / 20 = 1, the second D65 sample. An unknown mode, as in the next
  // check, gives the neutral factor 1.
  EXPECT_EQ(SpectralFactor(d65, kSamples20, 400), 0.788073);
  EXPECT_EQ(SpectralFactor(d65, 9, 400), 1.0);
}

TEST(SpectrumKinds, CodesOutsideOneToFourteenAreEqualEnergy) {
  for (int code : {-5, 0, 15, 90, 1 << 30}) EXPECT_EQ(ToSpectrumKind(code), kEqualEnergy) << code;
  for (int code = 1; code <= 14; ++code) EXPECT_EQ(ToSpectrumKind(code), code);
  // The table lookup applies the same fallback itself, so the codes just outside the range, 0 and
  // 15, need no conversion first.
  EXPECT_EQ(IlluminantSpectrum(0).table[kSamples77], EqualEnergySpectrum().table[kSamples77]);
  EXPECT_EQ(IlluminantSpectrum(15).table[kSamples77], EqualEnergySpectrum().table[kSamples77]);
}

}  // namespace
}  // namespace gem
