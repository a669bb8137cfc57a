#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "optics/IsotropicCrystal.h"
#include "optics/MaterialTables.h"
#include "optics/SpectralSampling.h"

namespace {

using namespace gem;
using gem::CIsotropicCrystal;
using gem::Spectrum;

Spectrum SpectrumOf(const std::vector<gem::SpectrumSample>& samples) {
  Spectrum s;
  for (const auto& x : samples) s.Append(x.wavelength, x.value);
  s.Sort();
  return s;
}

TEST(NaturalDiamond, NewMaterialHasTheTableAndPublishedValues) {
  const CIsotropicCrystal m;
  EXPECT_EQ(m.GetName(), "Natural diamond");
  EXPECT_DOUBLE_EQ(m.GetDensity(), 3.522);
  EXPECT_TRUE(m.IsAbsorptionEmpty());
  EXPECT_EQ(m.AmbientFraction(), 0.0);
  EXPECT_EQ(m.GetKind(), 0);
  // Published: diamond's density 3.51 to 3.53 g/cm3, n_D (589.3 nm) 2.417 to 2.4175.
  EXPECT_NEAR(m.GetDensity(), 3.52, 0.01);
  EXPECT_NEAR(m.GetIndexAt589(), 2.4173, 0.0015);
  // The 589 nm lookup reads the 585 nm grid sample, interpolated from the
  // 580 and 600 nm rows of the table.
  EXPECT_FLOAT_EQ(m.GetIndexAt589(), 2.41825f);
  EXPECT_EQ(m.GetIndexAt589(), m.GetRefractiveIndex(585, false));
  // The y-bar weighted mean (2.42232) rounded down to 0.001.
  EXPECT_DOUBLE_EQ(m.MeanRefractiveIndex(), 2.422);
  EXPECT_DOUBLE_EQ(m.GetRefractiveIndex(0, false), 2.422);
  EXPECT_DOUBLE_EQ(m.GetRefractiveIndex(700, true), 2.422);
  // Red minus blue (685 and 430 nm grid samples): normal dispersion is
  // negative; the published B - G figure is about 0.044.
  EXPECT_NEAR(m.GetDispersion(), -0.04825, 1e-6);
  EXPECT_NEAR(m.GetDispersion(), -0.044, 0.005);
  EXPECT_TRUE(gem::IsDiamondRefraction(&m, 0.01));
  EXPECT_FALSE(gem::IsIdealReflector(&m, 0.01));
  EXPECT_EQ(m.GetAbsorption(0, 2), 0.0);
}

TEST(NaturalDiamond, DiamondTestIsRelativeOnePercentAtEveryRow) {
  struct Case {
    const char* name;
    double factor;  // every row times this
    int oddRow;     // a row with its own factor, -1 for none
    double oddFactor;
    bool diamond;
  };
  const Case cases[] = {
      // 0.9 % of 2.475 is 0.022: beyond an absolute 0.01, within 1 %.
      {"0.9 % high everywhere", 1.009, -1, 1.0, true},  {"0.9 % low everywhere", 0.991, -1, 1.0, true},
      {"1.1 % high everywhere", 1.011, -1, 1.0, false}, {"one row 1.2 % low", 1.0, 7, 0.988, false},
      {"last row 1.2 % high", 1.0, 19, 1.012, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spectrum s;
    for (int i = 0; i < 20; ++i) {
      const auto& row = gem::kNaturalDiamondIndexTable[static_cast<std::size_t>(i)];
      s.Append(row.wavelength, static_cast<float>(static_cast<double>(row.value) * c.factor *
                                                  (i == c.oddRow ? c.oddFactor : 1.0)));
    }
    CIsotropicCrystal m;
    m.SetRefractionSpectrum(s);
    EXPECT_EQ(gem::IsDiamondRefraction(&m, 0.01), c.diamond);
  }
  EXPECT_FALSE(gem::IsDiamondRefraction(nullptr, 0.01));
  CIsotropicCrystal reflector;
  reflector.SetIdealReflectorSpectra();
  EXPECT_TRUE(gem::IsIdealReflector(&reflector, 0.01));
  EXPECT_FALSE(gem::IsDiamondRefraction(&reflector, 0.01));
  EXPECT_DOUBLE_EQ(reflector.GetRefractiveIndex(560, false), 10000.0);
}

TEST(MaterialLookup, WavelengthsIndexOnlyInsideTheirGrid) {
  const CIsotropicCrystal m;
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    std::uint32_t w;
    double n;
  };
  // Below the grid the first value, above it the last, whatever the
  // unsigned difference to 380 nm would wrap to.
  const Case cases[] = {{380, 2.475}, {384, 2.475}, {379, 2.475},  {10, 2.475},   {1, 2.475},
                        {760, 2.392}, {761, 2.392}, {5000, 2.392}, {kMax, 2.392}, {0x80000000u, 2.392}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_FLOAT_EQ(static_cast<float>(m.GetRefractiveIndex(c.w, false)), static_cast<float>(c.n));
  }
}

TEST(MaterialLookup, AbsorptionModesReadTheirBandsAndGrids) {
  CIsotropicCrystal m;
  // Absorption rising by 0.001 per nm from 0 at 380 nm, given every 20 nm.
  Spectrum s;
  for (std::uint16_t w = 380; w <= 760; w += 20) s.Append(w, 0.001f * (w - 380));
  m.SetAbsorptionSpectrum(s);
  ASSERT_FALSE(m.IsAbsorptionEmpty());
  struct Case {
    int mode;
    std::uint32_t w;
    double a;
  };
  // Band 0 is the mean of the nearest samples over 380..490 nm: 11 values of
  // 0 (380..390, the tie at 390 going down), then 20 each of 0.02 to 0.10.
  const double blue = 20 * (0.02 + 0.04 + 0.06 + 0.08 + 0.10) / 111;
  const Case cases[] = {
      {2, 500, 0.120}, {2, 519, 0.120},  {2, 520, 0.140}, {3, 515, 0.130},  {4, 587, 0.205},
      {4, 10, 0.0},    {4, 9999, 0.380}, {9, 500, 0.120}, {-3, 500, 0.120}, {1, 490, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.w);
    EXPECT_NEAR(m.GetAbsorption(c.w, c.mode), c.a, 2e-6);
  }
  // The band edges belong to both neighbours' means but are looked up in one.
  EXPECT_EQ(m.GetAbsorption(490, 1), m.GetAbsorption(400, 1));
  EXPECT_EQ(m.GetAbsorption(491, 1), m.GetAbsorption(621, 1));
  EXPECT_EQ(m.GetAbsorption(622, 1), m.GetAbsorption(760, 1));
  EXPECT_LT(m.GetAbsorption(490, 1), m.GetAbsorption(491, 1));
  EXPECT_LT(m.GetAbsorption(621, 1), m.GetAbsorption(622, 1));
  // The mean: y-bar weighted over the 20-point grid (0.180199) rounded
  // down to 0.001; y-bar peaks near 555 nm, where this absorption is 0.175.
  EXPECT_DOUBLE_EQ(m.MeanAbsorption(), 0.180);
  EXPECT_EQ(m.GetAbsorption(0, 4), m.MeanAbsorption());
}

TEST(SpectrumLookups, NearestInterpolateAndMeans) {
  const Spectrum s = SpectrumOf({{500, 1.0f}, {520, 2.0f}, {540, 4.0f}});
  EXPECT_EQ(s.Nearest(510), 1.0f);  // halfway: the lower wavelength
  EXPECT_EQ(s.Nearest(511), 2.0f);
  EXPECT_EQ(s.Nearest(400), 1.0f);
  EXPECT_EQ(s.Nearest(900), 4.0f);
  EXPECT_EQ(s.Nearest(520), 2.0f);
  EXPECT_FLOAT_EQ(s.Interpolate(530), 3.0f);
  EXPECT_FLOAT_EQ(s.Interpolate(505), 1.25f);
  EXPECT_EQ(s.Interpolate(499), 1.0f);
  EXPECT_EQ(s.Interpolate(541), 4.0f);
  // Nearest values over 505..515: six times 1, five times 2.
  EXPECT_FLOAT_EQ(s.MeanOver(515, 505), (6.0f + 10.0f) / 11.0f);
  EXPECT_EQ(s.MinSpacing(), 20);
  EXPECT_EQ(Spectrum().Nearest(500), 0.0f);
  EXPECT_EQ(SpectrumOf({{600, 7.0f}}).Interpolate(300), 7.0f);
  // Duplicated wavelengths are allowed and keep their order.
  const Spectrum twice = SpectrumOf({{500, 1.0f}, {500, 3.0f}, {480, 0.0f}});
  EXPECT_EQ(twice.MinSpacing(), 0);
  EXPECT_EQ(twice.Samples()[0].wavelength, 480);
  EXPECT_EQ(twice.Samples()[1].value, 1.0f);
  EXPECT_EQ(twice.FindExact(500)->value, 1.0f);
}

TEST(SpectrumLookups, CoarseSourcesAreInterpolatedAndDenseOnesAveraged) {
  // Every 20 nm onto the 5 nm grid: interpolated.
  const Spectrum coarse = SpectrumOf({{380, 1.0f}, {400, 2.0f}, {760, 3.0f}});
  float grid[77];
  coarse.ResampleOnto(grid, gem::kWavelengths77);
  EXPECT_FLOAT_EQ(grid[1], 1.25f);  // 385 nm
  EXPECT_FLOAT_EQ(grid[4], 2.0f);   // 400 nm, the exact sample
  // Every nanometre (value w^2): the 5 nm grid takes the mean over w - 2 to
  // w + 2, which is w^2 + 2, not the sample at w.
  Spectrum dense;
  for (std::uint16_t w = 370; w <= 770; ++w) dense.Append(w, static_cast<float>(w) * w);
  dense.ResampleOnto(grid, gem::kWavelengths77);
  EXPECT_FLOAT_EQ(grid[1], 385.0f * 385.0f + 2.0f);
  EXPECT_FLOAT_EQ(grid[76], 760.0f * 760.0f + 2.0f);
  // The 20-point grid averages the same source over w - 10 to w + 10.
  float grid20[20];
  dense.ResampleOnto(grid20, gem::kWavelengths20);
  EXPECT_FLOAT_EQ(grid20[1], 400.0f * 400.0f + 110.0f / 3.0f);
}

TEST(MaterialSetters, MeanShiftScaleAndSingleSamples) {
  CIsotropicCrystal m;
  const std::vector<gem::SpectrumSample> before(m.Refraction().Samples().begin(), m.Refraction().Samples().end());
  m.SetRefraction(0, 2.5);
  ASSERT_EQ(m.Refraction().Count(), 20);
  const float shift = m.Refraction().Samples()[0].value - before[0].value;
  EXPECT_NEAR(shift, 0.078f, 1e-6);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(m.Refraction().Samples()[i].value - before[i].value, shift, 3e-7);
  EXPECT_DOUBLE_EQ(m.MeanRefractiveIndex(), 2.5);  // recomputed: 2.50032 rounded down
  // The mean is cut to three decimals, not rounded.
  m.SetRefraction(0, 2.4009);
  EXPECT_DOUBLE_EQ(m.MeanRefractiveIndex(), 2.4);

  // One sample: an existing wavelength is replaced, a new one appended, and
  // wavelengths are clamped into 360..780 nm.
  CIsotropicCrystal n;
  n.SetRefraction(580, 2.5);
  EXPECT_EQ(n.Refraction().Count(), 20);
  EXPECT_FLOAT_EQ(static_cast<float>(n.GetRefractiveIndex(580, false)), 2.5f);
  n.SetRefraction(-7, 2.6);
  n.SetRefraction(5000, 2.3);
  ASSERT_EQ(n.Refraction().Count(), 22);
  EXPECT_EQ(n.Refraction().Samples().front().wavelength, 360);
  EXPECT_EQ(n.Refraction().Samples().back().wavelength, 780);

  CIsotropicCrystal a;
  a.SetAbsorption(0, 5.0);  // no mean to scale from: nothing happens
  EXPECT_TRUE(a.IsAbsorptionEmpty());
  a.SetAbsorption(560, 0.5);
  ASSERT_FALSE(a.IsAbsorptionEmpty());
  EXPECT_FLOAT_EQ(static_cast<float>(a.GetAbsorption(700, 4)), 0.5f);
  EXPECT_DOUBLE_EQ(a.MeanAbsorption(), 0.5);
  a.SetAbsorption(0, 0.25);
  EXPECT_FLOAT_EQ(a.Absorption().Samples()[0].value, 0.25f);
  EXPECT_DOUBLE_EQ(a.MeanAbsorption(), 0.25);

  CIsotropicCrystal d;
  d.SetDensity(-1.0);
  d.SetDensity(std::numeric_limits<double>::quiet_NaN());
  d.SetName(nullptr);
  EXPECT_EQ(d.GetDensity(), 3.522);
  EXPECT_EQ(d.GetName(), "Natural diamond");
}

TEST(MaterialCopies, CloneIsDeepAndRebuildsItsArrays) {
  CIsotropicCrystal m;
  m.SetName("Moissanite");
  m.SetDensity(3.21);
  m.SetRefraction(0, 2.65);
  m.SetAbsorption(500, 0.2);
  const std::unique_ptr<gem::CCrystal> copy = m.Clone();
  const auto& c = dynamic_cast<const CIsotropicCrystal&>(*copy);
  EXPECT_EQ(c.GetName(), "Moissanite");
  EXPECT_EQ(c.GetDensity(), 3.21);
  for (std::uint32_t w = 380; w <= 760; w += 5) {
    EXPECT_EQ(c.GetRefractiveIndex(w, false), m.GetRefractiveIndex(w, false));
    EXPECT_EQ(c.GetAbsorption(w, 4), m.GetAbsorption(w, 4));
  }
  EXPECT_EQ(c.MeanRefractiveIndex(), m.MeanRefractiveIndex());
  m.SetNaturalDiamondSpectra();
  EXPECT_FALSE(c.IsAbsorptionEmpty());
  EXPECT_NE(c.GetRefractiveIndex(560, false), m.GetRefractiveIndex(560, false));
}

}  // namespace
