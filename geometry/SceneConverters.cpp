/*
 * Converts rotations and whole placements between the cut side and the scene side, one direction
 * per function.
 */
#include "geometry/SceneConverters.h"

#include <algorithm>
#include <cmath>

namespace gem {

Quat ToQuat(const Quaternion& q) {
  const double angle = 2.0 * std::acos(std::clamp(q.w, -1.0, 1.0));
  Vec3 axis{q.x, q.y, q.z};
  if (axis.IsZero()) {
    axis = {1.0, 0.0, 0.0};
  } else {
    const double squared = LengthSquared(axis);
    // Components near 1e-200 are not zero, yet their squares underflow to 0, and dividing by that
    // root would give infinities.
    if (squared != 0.0) axis = axis / std::sqrt(squared);
  }
  return Quat::FromAxisAngle(axis, angle);
}

Quaternion ToQuaternion(const Quat& q) { return Quaternion(ToVector3d(q.Axis()), q.Angle()); }

Frame ToFrame(const Similarity& s) { return Frame(ToQuat(s.rotation), ToVec3(s.translation), s.scale); }

Similarity ToSimilarity(const Frame& f) {
  return Similarity(ToQuaternion(f.rotation), ToVector3d(f.translation), f.scale);
}

}  // namespace gem
