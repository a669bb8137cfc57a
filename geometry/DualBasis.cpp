#include "geometry/DualBasis.h"

#include "geometry/Numeric.h"

namespace gem {

namespace {

// Solves (a | ea), (b | eb), (c | ec) into *out; false when singular.
bool SolveColumn(const Vec3& a, const Vec3& b, const Vec3& c, double ea, double eb, double ec, Vec3* out) {
  const LinearSystem3 system{{{a.x, a.y, a.z, ea}, {b.x, b.y, b.z, eb}, {c.x, c.y, c.z, ec}}};
  double x = 0.0, y = 0.0, z = 0.0;
  if (!system.Solve(&x, &y, &z)) return false;
  *out = {x, y, z};
  return true;
}

}  // namespace

bool DualBasis(const Vec3& a, const Vec3& b, const Vec3& c, Vec3* x0, Vec3* x1, Vec3* x2) {
  return SolveColumn(a, b, c, 1.0, 0.0, 0.0, x0) && SolveColumn(a, b, c, 0.0, 1.0, 0.0, x1) &&
         SolveColumn(a, b, c, 0.0, 0.0, 1.0, x2);
}

}  // namespace gem
