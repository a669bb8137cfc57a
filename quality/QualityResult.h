#pragma once
// QualityResult: one estimated value with its grade; QualityMeasure: the
// seven results the estimator keeps per measure. Plain values: the estimator
// guards them against the reader on the interface thread and hands out
// copies, so a reader never sees a text while it is being replaced.

#include <array>
#include <cstdint>
#include <string>

#include "platform/WindowsColour.h"

namespace gem {

enum QualityResultState : std::int32_t {
  kNotComputed = 0,
  kComputed = 2,
};

inline constexpr WindowsColour kNotComputedColour = RgbColour(64, 64, 64);
inline constexpr const char* kNotComputedText = "not computed";
// Shown in place of the grade while only the first pass has run.
inline constexpr const char* kProvisionalText = "so far...";

struct QualityResult {
  std::int32_t state = kNotComputed;
  double value = 0.0;
  WindowsColour colour = kNotComputedColour;
  std::string text = kNotComputedText;

  // Stores the value as computed, with its grade's colour and text.
  void SetValue(double v);
  // As SetValue, but the text says that the value may still change: the
  // colour is the band's, the text kProvisionalText.
  void SetProvisionalValue(double v);
};

// The measures, numbered by the estimation step that computes them.
enum QualityMeasureId : int {
  kLightReturnMono = 0,
  kLightReturnStereo = 1,
  kDarkZoneMono = 2,
  kContrastRaw = 3,   // never computed
  kContrastNorm = 4,  // never computed
  kFishEye = 7,
};
inline constexpr int kQualityMeasureCount = 8;

// The results of one measure.
enum QualityResultIndex : int {
  kOverallResult = 0,         // graded; provisional after the first pass
  kFirstPassWholeCrown = 1,   // one view, whole crown
  kFirstPassTableOnly = 2,    // one view, table only
  kSecondPassWholeCrown = 3,  // tilted views, whole crown
  kSecondPassTableOnly = 4,   // tilted views, table only
};
inline constexpr int kQualityResultCount = 7;  // 5 and 6 are not shown

// The result of a crown evaluation in a pass: 1 + 2 pass for the whole
// crown, 2 + 2 pass for the table alone.
constexpr int WholeCrownResultIndex(int pass) { return kFirstPassWholeCrown + 2 * pass; }
constexpr int TableOnlyResultIndex(int pass) { return kFirstPassTableOnly + 2 * pass; }

struct QualityMeasure {
  std::array<QualityResult, kQualityResultCount> results;
};

}  // namespace gem
