/*
 * Picks a projection by the normal's largest component, ties favouring x, then y, and by that
 * component's sign.
 */
#include "geometry/Projection.h"

#include <cmath>

namespace gem {

Projection SelectProjection(const Vec3& n) {
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return n.x > 0.0 ? ProjectToYZ : ProjectToZY;
  if (ay >= az) return n.y > 0.0 ? ProjectToZX : ProjectToXZ;
  return n.z > 0.0 ? ProjectToXY : ProjectToYX;
}

}  // namespace gem
