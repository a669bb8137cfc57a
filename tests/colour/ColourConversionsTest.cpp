// Kries adaptation, HSV, L*u*v* and the saturation measures.

#include "colour/CieTables.h"
#include "colour/ColourConversions.h"
#include "colour/LocusSaturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gem {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ColourConversions, KriesAdaptation) {
  double out[3];
  ApplyKriesAdaptation(out, 0, 0.3, 0.4, 0.5);
  EXPECT_EQ(out[0], 0.3);
  EXPECT_EQ(out[2], 0.5);
  // Kind 8 adapts the white of illuminant A (as this program tabulates it)
  // to the equal-energy white.
  EXPECT_EQ(ApplyKriesAdaptation(out, 8, 1.0993, 1.0, 0.3562), out);
  EXPECT_NEAR(out[0], 1.0, 1e-3);
  EXPECT_NEAR(out[1], 1.0, 1e-12);
  EXPECT_NEAR(out[2], 1.0, 1e-3);
  // A kind without gains maps there and back.
  ApplyKriesAdaptation(out, 3, 0.3, 0.4, 0.5);
  EXPECT_NEAR(out[0], 0.3, 1e-15);
  EXPECT_NEAR(out[2], 0.5, 1e-15);
}

// The boundary searches of the false-colour palettes measure a display
// colour by its HSV saturation and its largest component (the HSV value
// before scaling).
TEST(ColourConversions, RgbToHsvAndTheBoundarySearchMeasures) {
  struct Case {
    double r, g, b, h, s, v;
  };
  const Case cases[] = {
      {255, 0, 0, 0, 1, 1},         {0, 255, 0, 1.0 / 3, 1, 1},
      {0, 0, 255, 2.0 / 3, 1, 1},   {128, 128, 128, 0, 0, 128.0 / 255},
      {255, 0, 255, 5.0 / 6, 1, 1}, {255, 255, 0, 1.0 / 6, 1, 1},  // red wins the tie
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double out[3];
    RgbToHsv(out, c.r, c.g, c.b);
    EXPECT_NEAR(out[0], c.h, 1e-12) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(out[1], c.s, 1e-12);
    EXPECT_NEAR(out[2], c.v, 1e-12);
    EXPECT_NEAR(HsvSaturation(c.r, c.g, c.b), c.s, 1e-12);
    EXPECT_NEAR(MaxComponent(c.r, c.g, c.b), c.v * 255, 1e-12);
  }
  EXPECT_DOUBLE_EQ(HsvSaturation(0.2, 0.6, 0.3), 2.0 / 3);  // (max - min) / max, in any order
  EXPECT_EQ(MaxComponent(-3, -1, -2), -1.0);
}

TEST(ColourConversions, LuvOfKnownColours) {
  struct Case {
    double xyz[3], white[3], luv[3];
  };
  const Case cases[] = {
      // sRGB red under D65: the published (53.2408, 175.0151, 37.7564).
      {{0.4124564, 0.2126729, 0.0193339}, {0.95047, 1, 1.08883}, {53.2408, 175.0151, 37.7564}},
      // 18 % grey: L* 49.496.
      {{0.18, 0.18, 0.18}, {1, 1, 1}, {49.4961, 0, 0}},
      {{0.5, 0.4, 0.3}, {1, 1, 1}, {69.4695, 53.9550, 11.5618}},
      {{0.95047, 1, 1.08883}, {0.95047, 1, 1.08883}, {100, 0, 0}},
      // Y/Yn = 0.008856 exactly takes the linear branch: 7.99955, not 7.99962.
      {{0.008856, 0.008856, 0.008856}, {1, 1, 1}, {7.99955, 0, 0}},
      {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    double out[3];
    XyzToLuv(out, c.xyz[0], c.xyz[1], c.xyz[2], c.white[0], c.white[1], c.white[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.luv[i], 1e-4) << c.xyz[0];
  }
  EXPECT_NEAR(LuvSaturation(50, 30, 40), 1.0, 1e-15);
  EXPECT_EQ(LuvSaturation(0.5e-7, 30, 40), 0.0);
}

TEST(ColourConversions, LuvNeverDividesByZero) {
  double out[3];
  // X + 15Y + 3Z = 0 with a non-zero colour: no chromaticity, neutral.
  XyzToLuv(out, -15, 1, 0, 1, 1, 1);
  EXPECT_TRUE(std::isfinite(out[0]));
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 0.0);
  // A white without luminance.
  XyzToLuv(out, 0.5, 0.5, 0.5, 1, 0, 1);
  EXPECT_EQ(out[0], 0.0);
}

TEST(LocusSaturation, HullRowsAreTheSpectralLocus) {
  for (int j = 0; j < 37; ++j) {
    const double* locus = SpectralLocusXyz[LocusHullIndices[j]];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(LocusHullXyz[j][i], locus[i], 1.5e-4) << j;
  }
}

TEST(LocusSaturation, BoundaryTablesAreFiniteAndPositive) {
  static double chromaticity[kBoundaryTableSize], ratio[kBoundaryTableSize];
  BuildChromaticityBoundaryTable(chromaticity);
  BuildXyzRatioBoundaryTable(ratio);
  for (int k = 0; k < kBoundaryTableSize; ++k) {
    EXPECT_GT(chromaticity[k], 0.2);
    EXPECT_LT(chromaticity[k], 0.6);
    EXPECT_GT(ratio[k], 0.9);
    EXPECT_LT(ratio[k], 200.0);
  }
}

TEST(LocusSaturation, WhiteIsZeroAndTheLocusIsOne) {
  EXPECT_EQ(ChromaticitySaturation(1, 1, 1), 0.0);
  EXPECT_NEAR(XyzRatioSaturation(1, 1, 1), 0.0, 1e-15);
  for (int j : {0, 12, 19, 22, 30, 36}) {
    const double* c = LocusHullXyz[j];
    EXPECT_NEAR(ChromaticitySaturation(c[0], c[1], c[2]), 1.0, 2e-3) << j;
    // The ratio plane stretches the blue end, where 0.1 degree of hue
    // quantisation costs more.
    EXPECT_NEAR(XyzRatioSaturation(c[0], c[1], c[2]), 1.0, 1e-2) << j;
  }
  // Halfway from the white to 520 nm.
  const double* green = LocusHullXyz[22];
  EXPECT_NEAR(ChromaticitySaturation(0.5 * green[0] + 1.0 / 6, 0.5 * green[1] + 1.0 / 6, 0.5 * green[2] + 1.0 / 6),
              0.5, 1e-3);
  // CIE RGB white is the equal-energy white.
  EXPECT_NEAR(CieRgbSaturation(1, 1, 1), 0.0, 1e-3);
}

TEST(LocusSaturation, DegenerateColours) {
  EXPECT_EQ(ChromaticitySaturation(0, 0, 0), 0.0);
  EXPECT_EQ(XyzRatioSaturation(0.3, 0, 0.2), 0.0);
  EXPECT_TRUE(std::isnan(ChromaticitySaturation(kNaN, 1, 1)));
  EXPECT_TRUE(std::isnan(XyzRatioSaturation(1, kNaN, 1)));
}

}  // namespace

}  // namespace gem
