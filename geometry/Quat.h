#pragma once
// Quat: the scene-side rotation quaternion (w, x, y, z), with the layout of
// the cut-side Quaternion. A unit Quat (cos(a/2), sin(a/2) u) rotates by the
// angle a about the unit axis u.

#include "geometry/Vec3.h"

namespace gem {

struct Quat {
  double w, x, y, z;

  static Quat Identity() { return {1.0, 0.0, 0.0, 0.0}; }

  // The identity for the axis (0, 0, 0); otherwise w = cos(angle / 2) and
  // the axis scaled to length sin(angle / 2).
  static Quat FromAxisAngle(Vec3 axis, double angle);
  // The shortest rotation taking the direction of from onto that of to;
  // opposite directions turn by pi about from.Perpendicular().
  static Quat FromTwoVectors(Vec3 from, Vec3 to);

  // (-w, x, y, z): the same rotation as the conjugate, kept in this form.
  Quat Inverse() const { return {-w, x, y, z}; }

  // this = this * q (Hamilton product, this on the left), renormalised when
  // the squared norm has drifted from 1 by more than 1e-14.
  Quat& Multiply(const Quat& q);

  // The unit rotation axis; (1, 0, 0) when x, y and z are all exactly 0.
  Vec3 Axis() const;
  // 0 when |w| >= 1, else 2 acos(w).
  double Angle() const;

  // The rows of R(q) in the four-square form shared with Quaternion.
  void GetRotationRows(Vec3* row0, Vec3* row1, Vec3* row2) const;
  Vec3 Rotate(const Vec3& v) const;
};

// A copy of a multiplied by b as in Quat::Multiply.
inline Quat MultiplyQuats(const Quat& a, const Quat& b) {
  Quat product = a;
  return product.Multiply(b);
}

}  // namespace gem
