#include "quality/ReferenceNormalisation.h"

#include <cmath>
#include <limits>

namespace gem {

namespace {

// Keeps a ratio defined when the reference value is exactly 0: a stone that
// is also 0 then compares as equal (1.0).
constexpr double kZeroReferenceOffset = 1e-7;
// How steeply the dark-zone ratio falls as the stone's value exceeds the
// reference's.
constexpr double kDarkZoneRatioSlope = 1.2;

double RatioOfViewValues(double value, double reference) {
  if (reference == 0.0) return (value + kZeroReferenceOffset) / (reference + kZeroReferenceOffset);
  return value / reference;
}

double RatioOfLuminances(double value, double reference) {
  if (reference == 0.0) return std::numeric_limits<double>::infinity();
  return value / reference;
}

}  // namespace

bool NormaliseAgainstReference(EvaluationResult& result, const EvaluationResult& reference,
                               const AnalysisParams& params) {
  if (params.normaliseByRatio) {
    const double viewValue = RatioOfViewValues(result.viewValue, reference.viewValue);
    if (!std::isfinite(viewValue)) return false;
    result.viewValue = viewValue;
    result.meanLuminance = RatioOfLuminances(result.meanLuminance, reference.meanLuminance);
    return true;
  }
  if (params.normaliseDarkZone) {
    const double f = reference.darkZoneFactor;
    if (!(f > 0.0)) return false;
    const double viewValue =
        1.0 / std::exp(kDarkZoneRatioSlope * (result.viewValue / f - reference.viewValue / f));
    if (!std::isfinite(viewValue)) return false;
    result.viewValue = viewValue;
  }
  return true;
}

}  // namespace gem
