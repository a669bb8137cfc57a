#pragma once
// Part of the colour library's own API, kept for its users: nothing in
// the program calls it; tests/colour/FalseColourPalettesTest.cpp checks it.
//
// False-colour palettes for the evaluation overlay: for each of 64 light
// levels, the row of a table of spectral edge colours at which a colour of
// that level stops being bright (or saturated) enough on the display.
//
// The edge-colour tables hold relative tristimulus values of long-pass
// (red side) and short-pass (blue side) spectral bands. The display value
// of a colour comes from the caller (the scene's colour-to-display step),
// so that the palettes follow the display transform in use.

#include <functional>

namespace gem {

// Relative tristimulus values (X, Y, Z) of spectral edges of the CIE 1931
// functions sampled at 20 nm from 380 nm: rows 0..19 long-pass from sample
// i, rows 20..39 short-pass up to sample i - 20; five decimals.
extern const double EdgeColours20nm[40][3];

inline constexpr int kPaletteSize = 64;

// out = the display value of the colour in.
using ColourToDisplayFunction = std::function<void(double out[3], const double in[3])>;

// Builds the four palettes; entry k - 1 belongs to the level k / 64. Step 5
// uses the 5 nm edge table, any other step the 20 nm one.
void BuildFalseColourPalettes(const ColourToDisplayFunction& toDisplay, double brightnessThreshold,
                              double saturationThreshold, int stepNm, int brightBlue[kPaletteSize],
                              int saturatedBlue[kPaletteSize], int saturatedRed[kPaletteSize],
                              int brightRed[kPaletteSize]);

// The palette entries of a level: levels in ((k - 1)/64, k/64] use entry
// k - 1; levels at or below 0, and a level that is not a number, entry 0;
// levels of 1 or more entry 63.
void LookUpFalseColour(double level, const int brightBlue[kPaletteSize], const int saturatedBlue[kPaletteSize],
                       const int saturatedRed[kPaletteSize], const int brightRed[kPaletteSize], int* outBrightBlue,
                       int* outSaturatedBlue, int* outSaturatedRed, int* outBrightRed);

// The edge-table row where a colour of the level crosses the threshold of
// the display's largest component (brightness) or of its HSV saturation,
// found by bisection between a row known to pass and one known to fail.
int FindBrightnessBoundaryRow(const ColourToDisplayFunction& toDisplay, double level, double threshold, int stepNm,
                              bool blueSide);
int FindSaturationBoundaryRow(const ColourToDisplayFunction& toDisplay, double level, double threshold, int stepNm,
                              bool blueSide);

}  // namespace gem
