// The edge-colour tables and the false-colour palettes.

#include "colour/CieTables.h"
#include "colour/FalseColourPalettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gem {

namespace {

// A display that shows XYZ as it is, counting its calls.
struct CountingDisplay {
  int calls = 0;
  ColourToDisplayFunction Function() {
    return [this](double out[3], const double in[3]) {
      ++calls;
      std::copy(in, in + 3, out);
    };
  }
};

// The CIE 1931 functions at 20 nm from 380 nm.
double Cmf20(int channel, int sample) {
  const double* cmf[] = {CieCmfX, CieCmfY, CieCmfZ};
  return cmf[channel][(380 - kCieCmfFirstNm) / 5 + 4 * sample];
}

TEST(FalseColourPalettes, EdgeColoursFollowTheColourMatchingFunctions) {
  for (int channel = 0; channel < 3; ++channel) {
    double total = 0;
    for (int j = 0; j < 20; ++j) total += Cmf20(channel, j);
    for (int i = 0; i < 20; ++i) {
      double longPass = 0, shortPass = 0;
      for (int j = i; j < 20; ++j) longPass += Cmf20(channel, j);
      for (int j = 0; j <= i; ++j) shortPass += Cmf20(channel, j);
      EXPECT_NEAR(EdgeColours20nm[i][channel], longPass / total, 2.5e-5) << i;
      EXPECT_NEAR(EdgeColours20nm[20 + i][channel], shortPass / total, 2.5e-5) << i;
    }
  }
  // The 5 nm table: the telling rows.
  const struct {
    int row;
    double xyz[3];
  } rows[] = {{0, {1, 1, 1}},
              {1, {0.99993, 1.0, 0.9997}},
              {20, {0.84249, 0.97563, 0.15326}},
              {40, {0.59528, 0.33613, 0.00035}},
              {79, {0, 0, 0}},
              {80, {0.00007, 0.0, 0.0003}},
              {100, {0.16199, 0.03087, 0.88478}},
              {120, {0.4476, 0.70458, 0.99973}},
              {159, {1, 1, 1}}};
  for (const auto& r : rows)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(EdgeColours5nm[r.row][c], r.xyz[c], 1.5e-5) << r.row;
}

TEST(FalseColourPalettes, BrightnessSearchFindsTheCrossing) {
  CountingDisplay display;
  const auto toDisplay = display.Function();
  for (double level : {0.3, 0.7, 1.0}) {
    // Red side: rows 1 (bright) to 19 (dark); the crossing row passes and
    // the next darker one fails.
    const int red = FindBrightnessBoundaryRow(toDisplay, level, 0.25, 20, false);
    auto brightness = [&](int row) {
      return level * *std::max_element(EdgeColours20nm[row], EdgeColours20nm[row] + 3);
    };
    ASSERT_GE(red, 1);
    ASSERT_LT(red, 19);
    EXPECT_GE(brightness(red), 0.25);
    EXPECT_LT(brightness(red + 1), 0.25);
    const int blue = FindBrightnessBoundaryRow(toDisplay, level, 0.25, 20, true);
    ASSERT_GT(blue, 20);
    ASSERT_LE(blue, 39);
    EXPECT_GE(brightness(blue), 0.25);
    EXPECT_LT(brightness(blue - 1), 0.25);
  }
  EXPECT_LE(display.calls, 3 * 2 * 5);
}

TEST(FalseColourPalettes, SaturationSearchAndPalettes) {
  CountingDisplay display;
  int brightBlue[64], saturatedBlue[64], saturatedRed[64], brightRed[64];
  BuildFalseColourPalettes(display.Function(), 0.2, 0.5, 20, brightBlue, saturatedBlue, saturatedRed, brightRed);
  EXPECT_LE(display.calls, 64 * 4 * 5);
  for (int k = 0; k < 64; ++k) {
    EXPECT_GE(brightRed[k], 1);
    EXPECT_LE(brightRed[k], 18);
    EXPECT_GE(saturatedBlue[k], 22);
    EXPECT_LE(saturatedBlue[k], 38);
  }
  // A brighter level keeps more of the spectrum bright: the boundary moves
  // towards the dark end.
  EXPECT_GE(brightRed[63], brightRed[0]);
  EXPECT_LE(brightBlue[63], brightBlue[0]);
  // Saturation does not depend on the level when the display is linear.
  EXPECT_EQ(saturatedRed[0], saturatedRed[63]);
  const double* row = EdgeColours20nm[saturatedRed[10]];
  const double mx = std::max({row[0], row[1], row[2]}), mn = std::min({row[0], row[1], row[2]});
  EXPECT_GE((mx - mn) / mx, 0.5);
}

TEST(FalseColourPalettes, ADisplayValueThatIsNotANumberFails) {
  CountingDisplay display;
  // The 5 nm red saturation search starts at 78 and 1; with a display that
  // answers "not a number" every probe fails, and the search still ends at
  // the good row after at most seven probes.
  const ColourToDisplayFunction nanDisplay = [&](double out[3], const double*) {
    ++display.calls;
    out[0] = out[1] = out[2] = std::nan("");
  };
  EXPECT_EQ(FindSaturationBoundaryRow(nanDisplay, 0.5, 0.1, 5, false), 78);
  EXPECT_EQ(FindBrightnessBoundaryRow(nanDisplay, 0.5, 0.1, 20, false), 1);
  EXPECT_LE(display.calls, 8 + 5);
}

TEST(FalseColourPalettes, LookUp) {
  int palettes[4][64];
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 64; ++k) palettes[p][k] = 100 * p + k;
  const struct {
    double level;
    int entry;
  } cases[] = {{0.015625, 0}, {0.0157, 1}, {1.0, 63},         {7.0, 63},
               {0.0, 0},      {-3.0, 0},   {std::nan(""), 0}, {0.5, 31}};
  for (const auto& c : cases) {
    int bb, sb, sr, br;
    LookUpFalseColour(c.level, palettes[0], palettes[1], palettes[2], palettes[3], &bb, &sb, &sr, &br);
    EXPECT_EQ(bb, c.entry) << c.level;
    EXPECT_EQ(sb, 100 + c.entry);
    EXPECT_EQ(sr, 200 + c.entry);
    EXPECT_EQ(br, 300 + c.entry);
  }
}

}  // namespace

}  // namespace gem
