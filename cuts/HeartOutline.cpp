#include "cuts/HeartOutline.h"

#include "geometry/Numeric.h"
#include "geometry/RoundedConstants.h"

#include <cmath>

namespace gem {

namespace {

// pi / 2 as the outline has always used it, rounded to 12 digits.

// The two pieces of the curve: the lobe, a superellipse of exponent n
// stretched by k1 along y, up to the parameter pi/2; beyond it the tip, an
// elliptic arc of half-axes qx and r centred at (-x0, 0).
struct HeartCurve {
  double n, k1, qx, x0, r;

  Vector2d Point(double theta) const {
    if (theta < kRoundedHalfPi) {
      const double c = std::cos(theta), s = std::sin(theta);
      const double rho = PowOrZero(PowOrZero(std::fabs(c), n) + PowOrZero(std::fabs(s), n), 1.0 / n);
      return {s / rho, k1 * c / rho};
    }
    return {qx * std::sin(theta) - x0, -r * std::cos(theta)};
  }

  // N points from theta0 in steps of dtheta. A run that crosses from the lobe
  // into the tip keeps its total parameter length but walks the tip qx times
  // more slowly, so that the points stay evenly spread along the girdle.
  void Arc(int N, double theta0, double dtheta, Vector2d* out) const {
    if (N < 1) return;
    const double end = theta0 + N * dtheta;
    if (!(theta0 < kRoundedHalfPi && end > kRoundedHalfPi)) {
      for (int i = 0; i < N; ++i) out[i] = Point(theta0 + i * dtheta);
      return;
    }
    const double d = ((kRoundedHalfPi - theta0) + (end - kRoundedHalfPi) * qx) / N;
    double theta = theta0;
    out[0] = Point(theta);
    for (int i = 1; i < N; ++i) {
      if (theta < kRoundedHalfPi) {
        if (theta + d < kRoundedHalfPi) {
          theta += d;
        } else {
          theta = kRoundedHalfPi + (1.0 - (kRoundedHalfPi - theta) / d) * d / qx;
        }
      } else {
        theta += d / qx;
      }
      out[i] = Point(theta);
    }
  }
};

}  // namespace

bool HeartLobeTilt(double q, double a, double* alpha) {
  const double g = 2.0 * a - 1.0;
  const double A2 = (4.0 * q * q + 1.0) * g * g;
  const double B2 = 4.0 * q * (2.0 * q - 1.0) * g;
  const double C2 = 4.0 * q * (q - 1.0) - g * g + 1.0;
  const double disc = B2 * B2 - 4.0 * A2 * C2;
  if (disc < 0.0) return false;
  const double s = (std::sqrt(disc) - B2) / (2.0 * A2);
  // A lobe proportion of exactly 0.5 makes the quadratic vanish (0 / 0);
  // such a tilt does not exist.
  if (!std::isfinite(s)) return false;
  if (s < 0.0 || std::fabs(s) > 0.999999) return false;
  *alpha = std::asin(s);
  return true;
}

int HeartOutline(double a, double b, double k, double d, double e, double f, HeartOutlinePoints* points) {
  const double k1 = 2.0 * a * k;
  if (k1 < 0.0) return 1;
  const double wq = 2.0 * a * (1.0 - k);
  if (wq < 0.0) return 2;
  const double beta = std::asin(2.0 * wq / (wq * wq + 1.0)) + b;
  if (beta >= kRoundedHalfPi) return 3;
  const double s0 = std::sqrt(0.5) + 2.0 * d / std::sqrt(k1 * k1 + 1.0);
  if (s0 > 0.99 || s0 < 0.5) return 4;
  const double n = std::log(0.5) / std::log(s0);
  const double T = wq * std::tan(beta);
  if (T <= 2.0) return 5;
  if (wq * std::sin(e) > 1.0) return 6;

  HeartCurve curve;
  curve.n = n;
  curve.k1 = k1;
  curve.qx = (T - 1.0) / (T - 2.0);
  curve.x0 = curve.qx - 1.0;
  curve.r = wq * (1.0 - T) / std::sqrt(T * (T - 2.0));
  const double phi = std::acos(curve.x0 / curve.qx);

  const double theta0 = std::acos(wq * std::sin(e)) - e - kRoundedHalfPi;
  const double theta1 = e / 2.0 + f;
  const double theta3 = kRoundedHalfPi + 0.15 * phi;
  const double theta2 = theta1 + 0.6 * (theta3 - theta1);
  const double theta4 = kRoundedHalfPi + 0.9 * phi;
  const double theta5 = kRoundedHalfPi + phi;

  HeartOutlinePoints O;
  curve.Arc(19, theta0, (theta1 - theta0) / 19.0, &O[0]);
  curve.Arc(8, theta1, (theta2 - theta1) / 8.0, &O[19]);
  curve.Arc(8, theta2, (theta3 - theta2) / 8.0, &O[27]);
  curve.Arc(12, theta3, (theta4 - theta3) / 12.0, &O[35]);
  curve.Arc(4, theta4, (theta5 - theta4) / 3.0, &O[47]);
  O[51] = {0.0, -(1.0 - k1)};
  O[52] = curve.Point(kRoundedHalfPi - e);
  O[53] = curve.Point(-e);

  // Turn the half so that the cleft bottom O0 and the tip O50 lie on x = 0,
  // and shift it so that the widest point O52 lies on y = 0.
  const Vector2d tip = O[50], widest = O[52];
  const Vector2d v = (O[0] - tip).WithLength(1.0);
  const Vector2d across(v.y, -v.x);
  for (Vector2d& p : O) p = {Dot(across, p - tip) + tip.x, Dot(v, p - widest)};
  *points = O;
  return 0;
}

}  // namespace gem
