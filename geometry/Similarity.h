#pragma once
// A rotation, a translation and a uniform scale: p -> scale R(rotation) p +
// translation. The orientation and placement of a stone on the cut side.

#include "geometry/Plane.h"
#include "geometry/Quaternion.h"
#include "geometry/Vector3d.h"

namespace gem {

class Similarity {
public:
  Quaternion rotation;
  Vector3d translation;
  double scale = 1.0;

  constexpr Similarity() = default;
  constexpr Similarity(const Quaternion& r, const Vector3d& t, double s) : rotation(r), translation(t), scale(s) {}

  // The inverse map. The conjugate rotation is not normalised.
  Similarity Inverse() const;
  // The point's image.
  Vector3d Apply(const Vector3d& p) const { return scale * rotation.Rotate(p) + translation; }
  // The image of the plane n . p + d = 0: normal R n, offset
  // scale d - (R n) . translation. The plane's equation is multiplied
  // through by the scale, so a unit normal stays a unit normal.
  Plane Apply(const Plane& plane) const;
};

// The identity map, fixed from start-up on.
inline constexpr Similarity IdentitySimilarity{IdentityQuaternion, ZeroVector3d, 1.0};

// a after b (b applied first); the rotation product is normalised, which
// keeps chains of compositions unit and flushes tiny components to zero.
Similarity operator*(const Similarity& a, const Similarity& b);

}  // namespace gem
