/*
 * Solves 3 x 3 systems from four determinants and computes powers as exp(y log x), with the
 * special exponents and bases settled before the logarithm is taken. The power functions share one
 * cut-off for tiny results and differ in how they treat zero and negative bases.
 */
#include "geometry/Numeric.h"

#include <cmath>

namespace gem {

namespace {

// Arguments come row by row; the expansion runs down the first column.
double Det3(double a0, double b0, double c0, double a1, double b1, double c1, double a2, double b2, double c2) {
  return a0 * (b1 * c2 - c1 * b2) + a1 * (c0 * b2 - b0 * c2) + a2 * (b0 * c1 - c0 * b1);
}

// exp(z), or 0 when the result would lie below 1e-300.
double ExpOrZero(double z) {
  static const double kSmallest = std::log(1e-300);
  // A NaN fails the comparison and so passes through exp as NaN.
  return z < kSmallest ? 0.0 : std::exp(z);
}

}  // namespace

bool LinearSystem3::Solve(double* x, double* y, double* z) const {
  const double(&m)[3][4] = row;
  const double det = Det3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
  // Each numerator below is the same determinant with the unknown's column replaced by the
  // right-hand side.
  if (det == 0.0) return false;
  *x = Det3(m[0][3], m[0][1], m[0][2], m[1][3], m[1][1], m[1][2], m[2][3], m[2][1], m[2][2]) / det;
  *y = Det3(m[0][0], m[0][3], m[0][2], m[1][0], m[1][3], m[1][2], m[2][0], m[2][3], m[2][2]) / det;
  *z = Det3(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[2][0], m[2][1], m[2][3]) / det;
  return true;
}

double SafePow(double x, double y) {
  if (y == 1.0) return x;
  if (y == 0.0) return 1.0;
  // The order of tests matters: (-2)^1 has already returned -2 and 0^0 has returned 1, while
  // (-2)^2 gives 0 here.
  if (x <= 0.0) return 0.0;
  return ExpOrZero(y * std::log(x));
}

double SignedPow(double x, double y) {
  if (y == 1.0) return x;
  if (y == 0.0) return 1.0;
  if (x == 0.0) return 0.0;
  const double r = ExpOrZero(y * std::log(std::fabs(x)));
  // The sign is put back even for even exponents: x = -2, y = 2 gives -4.
  return x > 0 ? r : -r;
}

double PowOrZero(double x, double y) {
  if (y == 0.0) return 1.0;
  if (x == 0.0) return 0.0;
  return ExpOrZero(y * std::log(x));
}

}  // namespace gem
