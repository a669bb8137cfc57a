#include "quality/StepCombination.h"

#include <algorithm>
#include <cmath>

namespace gem {

namespace {

// Above this the lower of two dark-zone ratios hardly dominates any more.
constexpr double kDarkZoneDominanceCentre = 0.72;
constexpr double kDarkZoneDominanceSlope = 20.0;
// How fast the table's share of the traced area moves the blend.
constexpr double kTableShareRate = 10.0;

// 1 - exp(-rate x part / whole), clamped to [0, 1].
double BlendWeight(double part, double whole) {
  return std::clamp(1.0 - std::exp(-kTableShareRate * part / whole), 0.0, 1.0);
}

// a^(2/3) b^(1/3) in the exp/ln form the stored results were made with; 0
// when either is not positive.
double WeightedGeometricMean(double a, double b) {
  if (a <= 0.0 || b <= 0.0) return 0.0;
  return std::exp((std::log(a) + 0.5 * std::log(b)) / 1.5);
}

std::optional<double> IfFinite(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

double CombineDarkZoneValues(double a, double b) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (lo >= 1.0 || hi <= 1.0) return std::sqrt(a * b);
  const double s = 1.0 / (1.0 + std::exp(kDarkZoneDominanceSlope * (lo - kDarkZoneDominanceCentre)));
  return std::sqrt(lo * (s * lo + (1.0 - s) * hi));
}

std::optional<double> CombineCrownAndTable(StepRule rule, const CrownEvaluations& e) {
  const double e1 = e.wholeCrownValue;
  const double e2 = e.tableValue;
  const double k2 = e.tableArea;
  const double w = rule == StepRule::kDarkZone ? e.wholeCrownArea + e.tableArea : e.wholeCrownArea;
  if (!std::isfinite(e1) || !std::isfinite(e2) || !std::isfinite(k2) || !std::isfinite(w) || !(w > 0.0))
    return std::nullopt;

  const double t = BlendWeight(k2, w);
  const double m1 = (1.0 - t) * e1 + t * e2;
  if (rule == StepRule::kLightReturn) return IfFinite(WeightedGeometricMean(e1, m1));

  const double u = BlendWeight(w - k2, w);
  const double m2 = (1.0 - u) * e2 + u * e1;
  return IfFinite(CombineDarkZoneValues(m2, m1));
}

std::optional<double> CombinePasses(StepRule rule, double secondPass, double firstPass) {
  if (!std::isfinite(secondPass) || !std::isfinite(firstPass)) return std::nullopt;
  if (rule == StepRule::kLightReturn) return IfFinite(WeightedGeometricMean(secondPass, firstPass));
  return IfFinite(std::sqrt(secondPass * firstPass));
}

double FishEyeValue(double f1, double f2) {
  if (f1 > kFishEyeBrightLuminance) return 0.25;
  if (f1 > kFishEyeLitLuminance) return 0.5;
  if (f2 > kFishEyeLitLuminance) return 0.75;
  return 1.0;
}

}  // namespace gem
