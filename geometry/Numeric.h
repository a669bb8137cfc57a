#pragma once
// Small numeric routines shared by the geometry, the cuts, the colour code
// and the tracers: a 3 x 3 solve by Cramer's rule, the tolerance predicates
// of the polygon code and guarded powers that never overflow or underflow
// into trouble.
//
// The predicates are templates over any point type with x, y (and z)
// members, so that both vector families use the same tolerance. All
// comparisons are strict: a difference of exactly 1e-9 is not near.

#include <cmath>

namespace gem {

// Rows (a, b, c, r) standing for a x + b y + c z = r.
struct LinearSystem3 {
  double row[3][4];

  // False, with the outputs untouched, when the determinant is exactly 0.
  // A NaN determinant is not 0: the solve then gives NaN outputs.
  bool Solve(double* x, double* y, double* z) const;
};

inline constexpr double kPolygonTolerance = 1e-9;

template <class P>
bool IsNearZero2d(const P& v) {
  return std::fabs(v.x) < kPolygonTolerance && std::fabs(v.y) < kPolygonTolerance;
}

template <class P>
bool NearlyEqual2d(const P& a, const P& b) {
  return std::fabs(a.x - b.x) < kPolygonTolerance && std::fabs(a.y - b.y) < kPolygonTolerance;
}

template <class P>
bool AreParallel2d(const P& a, const P& b) {
  const double c = a.x * b.y - a.y * b.x;
  return c + kPolygonTolerance > 0 && c < kPolygonTolerance;
}

template <class P>
bool IsNearZero3d(const P& v) {
  return std::fabs(v.x) < kPolygonTolerance && std::fabs(v.y) < kPolygonTolerance &&
         std::fabs(v.z) < kPolygonTolerance;
}

template <class P>
bool NearlyEqual3d(const P& a, const P& b) {
  return std::fabs(a.x - b.x) < kPolygonTolerance && std::fabs(a.y - b.y) < kPolygonTolerance &&
         std::fabs(a.z - b.z) < kPolygonTolerance;
}

// x^y for x > 0. y = 1 returns x unchanged (whatever its sign), y = 0 gives
// 1, a base <= 0 gives 0, and results below 1e-300 become 0.
double SafePow(double x, double y);
// |x|^y with the sign of x; 0^y = 0 except 0^0 = 1; results below 1e-300
// become 0.
double SignedPow(double x, double y);
// x^y for the superellipse sampling: y = 0 gives 1, x = 0 gives 0, results
// below 1e-300 become 0. The callers pass no negative base (it gives NaN).
double PowOrZero(double x, double y);

}  // namespace gem
