/*
 * Finds, by bisection in tables of spectral edge colours, the row where a displayed colour stops
 * meeting a threshold, and collects such rows in four 64-entry palettes. BuildFalseColourPalettes
 * runs four searches per light level; each scales table rows by the level, passes them through the
 * caller's display function and measures the result as brightness or HSV saturation.
 * LookUpFalseColour only reads finished palettes, so they must be built first, and rebuilt when
 * the display function or a threshold changes.
 */
#include "colour/FalseColourPalettes.h"

#include "colour/CieTables.h"
#include "colour/ColourConversions.h"

#include <algorithm>
#include <cmath>

namespace gem {

// clang-format off
const double EdgeColours20nm[40][3] = {
    {1.0, 1.0, 1.0},             {0.99974, 1.0, 0.99878},     {0.99706, 0.99993, 0.98603},
    {0.97192, 0.99918, 0.86482}, {0.90676, 0.99488, 0.53682}, {0.85236, 0.98366, 0.22343},
    {0.83448, 0.95767, 0.0708},  {0.83356, 0.89729, 0.01973}, {0.82172, 0.76455, 0.00505},
    {0.7674, 0.58619, 0.00124},  {0.65618, 0.40016, 0.00051}, {0.48477, 0.23751, 0.00019},
    {0.28607, 0.11954, 0.00004}, {0.12623, 0.04831, 0.0},     {0.04245, 0.01559, 0.0},
    {0.0116, 0.00419, 0.0},      {0.00284, 0.00101, 0.0},     {0.00071, 0.00024, 0.0},
    {0.00017, 0.00006, 0.0},     {0.00004, 0.00002, 0.0},     {0.00026, 0.0, 0.00122},
    {0.00294, 0.00007, 0.01397}, {0.02808, 0.00082, 0.13518}, {0.09324, 0.00512, 0.46318},
    {0.14764, 0.01634, 0.77657}, {0.16552, 0.04233, 0.9292},  {0.16644, 0.10271, 0.98027},
    {0.17828, 0.23545, 0.99495}, {0.2326, 0.41381, 0.99876},  {0.34382, 0.59984, 0.99949},
    {0.51523, 0.76249, 0.99981}, {0.71393, 0.88046, 0.99996}, {0.87377, 0.95169, 1.0},
    {0.95755, 0.98441, 1.0},     {0.9884, 0.99581, 1.0},      {0.99716, 0.99899, 1.0},
    {0.99929, 0.99976, 1.0},     {0.99983, 0.99994, 1.0},     {0.99996, 0.99998, 1.0},
    {1.0, 1.0, 1.0},
};
// clang-format on

namespace {

enum class Measure { kBrightness, kSaturation };

// The good row may lie above or below the bad one; the search works in both directions.
struct SearchStart {
  int good, bad;
};

// The rows known to pass and to fail, per table (5 nm, 20 nm).
SearchStart StartRows(Measure measure, bool blueSide, bool fine) {
  // Brightness grows towards the near-white rows and saturation towards the narrow, dark bands, so
  // the two measures start from opposite ends. On the blue side at 20 nm, brightness passes at row
  // 39, which is (1, 1, 1), and fails at row 20, which is nearly black.
  if (measure == Measure::kBrightness)
    return blueSide ? (fine ? SearchStart{159, 80} : SearchStart{39, 20})
                    : (fine ? SearchStart{1, 79} : SearchStart{1, 19});
  return blueSide ? (fine ? SearchStart{82, 159} : SearchStart{22, 39})
                  : (fine ? SearchStart{78, 1} : SearchStart{18, 1});
}

int FindBoundaryRow(const ColourToDisplayFunction& toDisplay, double level, double threshold, int stepNm,
                    bool blueSide, Measure measure) {
  const bool fine = stepNm == 5;
  const double(*rows)[3] = fine ? EdgeColours5nm : EdgeColours20nm;
  auto [good, bad] = StartRows(measure, blueSide, fine);
  // Each round halves the distance between the rows, so at most seven
  // rounds run.
  while (std::abs(good - bad) > 1) {
    // With at least one row between good and bad, the truncated mean lies strictly between them,
    // so the loop always advances: 39 and 20 give 29.
    const int mid = (good + bad) / 2;
    // One factor for all three components changes the luminance but keeps the chromaticity of the
    // edge colour.
    const double colour[3] = {level * rows[mid][0], level * rows[mid][1], level * rows[mid][2]};
    double display[3];
    toDisplay(display, colour);
    const double value = measure == Measure::kBrightness ? MaxComponent(display[0], display[1], display[2])
                                                         : HsvSaturation(display[0], display[1], display[2]);
    if (value >= threshold) {  // a value that is not a number fails
      good = mid;
    } else {
      bad = mid;
    }
  }
  // The start rows themselves are never measured. If no tested row passes, the result is the
  // starting good row, whether or not it meets the threshold.
  return good;
}

}  // namespace

int FindBrightnessBoundaryRow(const ColourToDisplayFunction& toDisplay, double level, double threshold, int stepNm,
                              bool blueSide) {
  return FindBoundaryRow(toDisplay, level, threshold, stepNm, blueSide, Measure::kBrightness);
}

// Saturation is a ratio, so a common factor cancels out; the level moves this boundary only where
// the display function does not scale linearly.
int FindSaturationBoundaryRow(const ColourToDisplayFunction& toDisplay, double level, double threshold, int stepNm,
                              bool blueSide) {
  return FindBoundaryRow(toDisplay, level, threshold, stepNm, blueSide, Measure::kSaturation);
}

void BuildFalseColourPalettes(const ColourToDisplayFunction& toDisplay, double brightnessThreshold,
                              double saturationThreshold, int stepNm, int brightBlue[kPaletteSize],
                              int saturatedBlue[kPaletteSize], int saturatedRed[kPaletteSize],
                              int brightRed[kPaletteSize]) {
  for (int k = 1; k <= kPaletteSize; ++k) {
    // The factor is 1/64, exact in binary, so k = 64 gives a level of exactly 1. At 5 nm a full
    // build can call the display function up to 4 x 64 x 7 = 1792 times.
    const double level = k * 0.015625;
    brightBlue[k - 1] = FindBrightnessBoundaryRow(toDisplay, level, brightnessThreshold, stepNm, true);
    saturatedBlue[k - 1] = FindSaturationBoundaryRow(toDisplay, level, saturationThreshold, stepNm, true);
    brightRed[k - 1] = FindBrightnessBoundaryRow(toDisplay, level, brightnessThreshold, stepNm, false);
    saturatedRed[k - 1] = FindSaturationBoundaryRow(toDisplay, level, saturationThreshold, stepNm, false);
  }
}

void LookUpFalseColour(double level, const int brightBlue[kPaletteSize], const int saturatedBlue[kPaletteSize],
                       const int saturatedRed[kPaletteSize], const int brightRed[kPaletteSize], int* outBrightBlue,
                       int* outSaturatedBlue, int* outSaturatedRed, int* outBrightRed) {
  int i = 0;
  // Capping at 1 before the cast keeps huge or infinite levels within the range of int. A level of
  // 0.5 gives ceil(32) - 1 = 31, the entry built for k = 32; 0.51 gives ceil(32.64) - 1 = 32.
  if (level > 0.0) i = std::clamp(static_cast<int>(std::ceil(64.0 * std::min(level, 1.0))) - 1, 0, 63);
  *outBrightBlue = brightBlue[i];
  *outSaturatedBlue = saturatedBlue[i];
  *outSaturatedRed = saturatedRed[i];
  *outBrightRed = brightRed[i];
}

}  // namespace gem
