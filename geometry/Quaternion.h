#pragma once
// The rotation of the cut side: w, x, y, z, standing for the rotation by an
// angle a about the unit axis u when it equals (cos(a/2), sin(a/2) u).
//
// Every rotation by a quaternion here uses the four-square form of R(q)
// (w^2 + x^2 - y^2 - z^2 on the diagonal), not 1 - 2(...): the two differ in
// rounding, and stored results were computed with the first.

#include "geometry/Vector3d.h"

namespace gem {

class Quaternion {
public:
  double w = 1.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Quaternion() = default;
  constexpr Quaternion(double w_, double x_, double y_, double z_) : w(w_), x(x_), y(y_), z(z_) {}
  // The rotation by angle (radians) about axis; the axis is made unit with
  // WithLength, so a zero axis gives non-finite components.
  Quaternion(const Vector3d& axis, double angle);

  Quaternion Conjugate() const { return {w, -x, -y, -z}; }

  // Divides by the norm (no guard against 0), then flushes every component
  // below 1e-64 in magnitude to an exact 0, so long chains of compositions
  // keep clean zeros.
  void Normalize();

  // R(q) v; a rotation only for a unit quaternion.
  Vector3d Rotate(const Vector3d& v) const;
};

// The identity rotation, fixed from start-up on. It is exactly what the
// axis-angle constructor gives for the axis (1, 0, 0) and the angle 0.
inline constexpr Quaternion IdentityQuaternion{1.0, 0.0, 0.0, 0.0};

// The Hamilton product: rotating by a * b rotates by b first, then by a.
Quaternion operator*(const Quaternion& a, const Quaternion& b);

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

// The quaternion that turns the unit vector u onto the unit vector v. For
// (anti)parallel vectors the axis is *axis when given, otherwise the first
// vector of PerpendicularPair(u).
Quaternion RotationBetween(const Vector3d& u, const Vector3d& v, const Vector3d* axis = nullptr);

// Two vectors perpendicular to u: first is a unit vector, second = u x first
// (unit when u is).
void PerpendicularPair(const Vector3d& u, Vector3d* first, Vector3d* second);

// 1 for a positive argument, -1 for a negative one, 0 for 0 and for NaN.
constexpr double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

}  // namespace gem
