#include "geometry/Plane3.h"

namespace gem {

void Plane3::SetThroughPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 e1 = p1 - p2, e2 = p2 - p3, e3 = p3 - p1;
  const double l1 = LengthSquared(e1), l2 = LengthSquared(e2), l3 = LengthSquared(e3);
  const double sum = l1 + l2 + l3;
  Vec3 n = Cross(e1, e2);
  if (Dot(n, n) < sum * sum * 1e-22) {
    // Too thin to trust the cross product: the normal only has to be
    // perpendicular to the line the points lie on.
    const Vec3& longest = l1 >= l2 ? (l1 >= l3 ? e1 : e3) : (l2 >= l3 ? e2 : e3);
    n = longest.Perpendicular();
  } else {
    n.SetLength(1.0);
  }
  normal = n;
  offset = -Dot(n, p1 + p2 + p3) / 3.0;
}

}  // namespace gem
