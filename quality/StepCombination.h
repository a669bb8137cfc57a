#pragma once
// How the estimator turns the evaluations of one step into the value of its
// measure. Each step evaluates the whole crown (value E1, traced area K1)
// and the table alone (E2, K2); the two are blended by how much of the
// picture the table takes, and the first and second pass are combined at
// the end. The fish eye is a decision on two luminances instead.
//
// Every combination that cannot be formed (no traced area, a value that is
// not a finite number) gives no value, "not computed", rather than a NaN
// that would be graded.

#include <optional>

namespace gem {

// The two evaluations of a light-return or dark-zone step.
struct CrownEvaluations {
  double wholeCrownValue = 0.0;  // E1
  double wholeCrownArea = 0.0;   // K1
  double tableValue = 0.0;       // E2
  double tableArea = 0.0;        // K2
};

enum class StepRule {
  kLightReturn,  // steps 0 and 1: a geometric mean weighted 2 : 1
  kDarkZone,     // step 2: CombineDarkZoneValues of the two blends
};

// Two dark-zone ratios into one. When both lie on the same side of 1 it is
// their geometric mean; when one is below 1 and the other above, the lower
// one counts more, the more so the further it falls below 0.72.
double CombineDarkZoneValues(double a, double b);

// The value G of one step in one pass. With W = K1 (light return) or
// K1 + K2 (dark zone), t = clamp(1 - exp(-10 K2 / W), 0, 1) and u =
// clamp(1 - exp(-10 (W - K2) / W), 0, 1), the blends are M1 = (1 - t) E1 +
// t E2 and M2 = (1 - u) E2 + u E1. Light return: E1^(2/3) M1^(1/3), 0 when
// E1 or M1 is not positive. Dark zone: CombineDarkZoneValues(M2, M1).
// No value when W is not positive or an input or the result is not finite.
std::optional<double> CombineCrownAndTable(StepRule rule, const CrownEvaluations& e);

// The overall value after the second pass from that pass's G and the first
// pass's value P (the caller passes P only when the first pass computed
// it). Light return: G^(2/3) P^(1/3), 0 when either is not positive. Dark
// zone: sqrt(G P). No value when an input or the result is not finite.
std::optional<double> CombinePasses(StepRule rule, double secondPass, double firstPass);

// The fish-eye decision on the table's mean luminance F1 at the stone's
// placement and F2 turned by 5 degrees: 0.25 when F1 > 5 (a bright ring of
// the girdle mirrored in the table), 0.5 when F1 > 0.001, 0.75 when only F2
// > 0.001, else 1.0. The bounds are strict; a NaN F1 or F2 is not above
// either bound.
double FishEyeValue(double f1, double f2);

inline constexpr double kFishEyeBrightLuminance = 5.0;
inline constexpr double kFishEyeLitLuminance = 0.001;

}  // namespace gem
