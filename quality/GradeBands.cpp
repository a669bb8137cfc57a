#include "quality/GradeBands.h"

namespace gem {

namespace {

enum class LowerBound { kOpen, kClosed };

// A band reaches from its lower bound up to the lower bound of the band
// above it, which closes it on the opposite side: the bands tile the line.
struct GradeBand {
  double lower;
  LowerBound bound;
  const char* text;
  WindowsColour colour;

  bool Holds(double x) const { return bound == LowerBound::kClosed ? x >= lower : x > lower; }
};

// Highest band first; a value that passes no lower bound (below 0.3, equal
// to it, or not a number) is the last band.
constexpr GradeBand kBands[] = {
    {1.15, LowerBound::kOpen, "[Excellent]", kExcellentColour},      // x > 1.15
    {1.1, LowerBound::kOpen, "[Excellent -VG]", kExcellentColour},   // 1.1 < x <= 1.15
    {1.05, LowerBound::kOpen, "[Very Good - E]", kVeryGoodColour},   // 1.05 < x <= 1.1
    {0.95, LowerBound::kClosed, "[Very Good]", kVeryGoodColour},     // 0.95 <= x <= 1.05
    {0.9, LowerBound::kClosed, "[Very Good - G]", kVeryGoodColour},  // 0.9 <= x < 0.95
    {0.85, LowerBound::kOpen, "[Good - VG]", kGoodColour},           // 0.85 < x < 0.9
    {0.7, LowerBound::kClosed, "[Good]", kGoodColour},               // 0.7 <= x <= 0.85
    {0.65, LowerBound::kClosed, "[Good - Poor]", kGoodColour},       // 0.65 <= x < 0.7
    {0.6, LowerBound::kOpen, "[Poor - Good]", kPoorColour},          // 0.6 < x < 0.65
    {0.4, LowerBound::kClosed, "[Poor]", kPoorColour},               // 0.4 <= x <= 0.6
    {0.35, LowerBound::kClosed, "[Poor - VB]", kPoorColour},         // 0.35 <= x < 0.4
    {0.3, LowerBound::kOpen, "[Very Bad - P]", kVeryBadColour},      // 0.3 < x < 0.35
};
constexpr const char* kLowestText = "[Very Bad]";  // x <= 0.3, or not a number
constexpr WindowsColour kLowestColour = kVeryBadColour;

}  // namespace

void GradeFromScore(double value, WindowsColour& colour, std::string& text) {
  for (const GradeBand& band : kBands) {
    if (band.Holds(value)) {
      colour = band.colour;
      text = band.text;
      return;
    }
  }
  colour = kLowestColour;
  text = kLowestText;
}

}  // namespace gem
