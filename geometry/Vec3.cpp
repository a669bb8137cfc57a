/*
 * Finds a perpendicular by zeroing one component and swapping the other two, one negated; a cross
 * product completes the basis.
 */
#include "geometry/Vec3.h"

namespace gem {

Vec3 Vec3::Perpendicular() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax >= ay && ax >= az) {
    // x dominates; it is 0 here only for the zero vector.
    if (x == 0.0) return {1.0, 0.0, 0.0};
    const double n = std::sqrt(x * x + y * y);
    // (4, 3, 0) has n = 5 and gives (-0.6, 0.8, 0).
    return {-y / n, x / n, 0.0};
  }
  if (ay >= az) {
    const double n = std::sqrt(y * y + z * z);
    return {0.0, -z / n, y / n};
  }
  const double n = std::sqrt(x * x + z * z);
  return {z / n, 0.0, -x / n};
}

void CompleteBasis(const Vec3& v, Vec3* u, Vec3* w) {
  // u must not point to v, which is read again after *u is written.
  const Vec3 perpendicular = v.Perpendicular();
  *u = perpendicular;
  *w = Cross(v, perpendicular);
}

}  // namespace gem
