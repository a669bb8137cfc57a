/*
 * Composes and applies rotations and finds the one turning one unit vector onto another.
 * RotationBetween takes its axis from the cross product, or for nearly parallel vectors from the
 * caller or PerpendicularPair, and the constructor brings that axis to unit length.
 */
#include "geometry/Quaternion.h"

#include <cmath>
#include <initializer_list>

namespace gem {

Quaternion::Quaternion(const Vector3d& axis, double angle) {
  const Vector3d u = axis.WithLength(1.0) * std::sin(angle / 2);
  w = std::cos(angle / 2);
  x = u.x;
  y = u.y;
  z = u.z;
}

void Quaternion::Normalize() {
  const double norm = std::sqrt(w * w + x * x + y * y + z * z);
  for (double* c : {&w, &x, &y, &z}) {
    *c /= norm;
    if (std::fabs(*c) < 1e-64) *c = 0.0;
  }
}

Vector3d Quaternion::Rotate(const Vector3d& v) const {
  const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
  return {(ww + xx - yy - zz) * v.x + 2 * (x * y - w * z) * v.y + 2 * (x * z + w * y) * v.z,
          2 * (x * y + w * z) * v.x + (ww - xx + yy - zz) * v.y + 2 * (y * z - w * x) * v.z,
          2 * (x * z - w * y) * v.x + 2 * (y * z + w * x) * v.y + (ww - xx - yy + zz) * v.z};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion RotationBetween(const Vector3d& u, const Vector3d& v, const Vector3d* axis) {
  const Vector3d w = Cross(u, v);
  const double d = Dot(u, v);
  // So close to parallel, the cross product is too short to give a dependable axis, and rounding
  // may carry d past 1, where acos gives NaN.
  if (std::fabs(d) > 0.999999999999) {
    Vector3d chosen;
    if (axis) {
      chosen = *axis;
    } else {
      Vector3d unused;
      PerpendicularPair(u, &chosen, &unused);
    }
    return Quaternion(chosen, d > 0 ? 0.0 : 3.141592653589793);
  }
  return Quaternion(w, std::acos(d));
}

void PerpendicularPair(const Vector3d& u, Vector3d* first, Vector3d* second) {
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(u[i]) > std::fabs(u[k])) k = i;
  // e points along the axis after u's largest component, so it cannot be parallel to a nonzero u.
  // For u = (0, 0, 1), e = (1, 0, 0), first = (0, 1, 0) and second = (-1, 0, 0).
  Vector3d e = ZeroVector3d;
  e[(k + 1) % 3] = Sign(u[k]);
  *first = Cross(u, e).WithLength(1.0);
  *second = Cross(u, *first);
}

}  // namespace gem
