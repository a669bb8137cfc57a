#include "cuts/RoundFormulas.h"

#include "geometry/RoundedConstants.h"

#include <cmath>

namespace gem {

double CosEighthTurn() {
  static const double c8 = std::cos(kRoundedEighthPi);
  return c8;
}

double CosSixteenthTurn() {
  static const double c16 = std::cos(kRoundedSixteenthPi);
  return c16;
}

double GirdleValleyConstant() {
  static const double k = (1.0 / std::cos(kRoundedSixteenthPi) - 1.0) * CosEighthTurn();
  return k;
}

double GirdleValleyFactor(double x) { return GirdleValleyConstant() * x / (x + CosEighthTurn() - 1.0); }

double CrownSpanFromValleyHeight(double A, double v) {
  const double a = kRoundedSqrt2Plus1;
  const double k = GirdleValleyConstant();
  const double l = 2.0 * v / std::tan(A);
  const double b = (k - l) * a + (2.0 * CosEighthTurn() - a);
  const double q = -kRoundedSqrt2Minus1 * k - (2.0 * CosEighthTurn() - a) * l;
  const double disc = b * b - 9.656854249492 * q;
  if (disc >= 0.0) return (std::sqrt(disc) - b) / 4.828427124746;
  return -1.0;
}

double StarRadius(double w, double u) {
  const double s0 = w * kRoundedStarReach;
  return u > 0.0 ? s0 + u * (1.0 - s0) : s0 + u * (s0 - 1.0 + w);
}

double CrownRayAngle(double crownAngle, double totalDepth, double table) {
  const double x =
      kDiamondRefractiveIndex * std::sin(std::atan2(2.0 * totalDepth, table) - kRoundedHalfPi + crownAngle);
  if (std::fabs(x) < 0.999999) return crownAngle - std::asin(x);
  return x >= 0.0 ? crownAngle - kRoundedHalfPi : crownAngle + kRoundedHalfPi;
}

double PavilionRayReach(double table, double pavilionAngle) {
  if (!(pavilionAngle < kRoundedQuarterPi)) return 0.0;
  return table + 2.0 / (1.0 + std::tan(pavilionAngle) * std::tan(2.0 * pavilionAngle));
}

}  // namespace gem
