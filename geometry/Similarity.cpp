/*
 * Inverts and composes similarities and carries planes through them.
 */
#include "geometry/Similarity.h"

namespace gem {

Similarity Similarity::Inverse() const {
  const Quaternion inverse = rotation.Conjugate();
  const double s = 1.0 / scale;
  // Solving q = s R p + t for p gives (1/s) R^-1 q - (1/s) R^-1 t, so scale must not be 0.
  return {inverse, -(s * inverse.Rotate(translation)), s};
}

Plane Similarity::Apply(const Plane& plane) const {
  const Vector3d n = rotation.Rotate(plane.normal);
  return {n, scale * plane.offset - Dot(n, translation)};
}

Similarity operator*(const Similarity& a, const Similarity& b) {
  Quaternion r = a.rotation * b.rotation;
  r.Normalize();
  return {r, a.scale * a.rotation.Rotate(b.translation) + a.translation, a.scale * b.scale};
}

}  // namespace gem
