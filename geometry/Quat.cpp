/*
 * Builds rotation quaternions from an axis and an angle or from two directions, composes them and
 * applies them to vectors. Rotate works out the matrix rows anew on each call and relies on unit
 * length: another norm scales the result by its square.
 */
#include "geometry/Quat.h"

#include <cmath>

namespace gem {

Quat Quat::FromAxisAngle(Vec3 axis, double angle) {
  if (axis.IsZero()) return Identity();
  axis.SetLength(std::sin(angle / 2.0));
  return {std::cos(angle / 2.0), axis.x, axis.y, axis.z};
}

Quat Quat::FromTwoVectors(Vec3 from, Vec3 to) {
  if (LengthSquared(to) != 0.0) to = to / Length(to);
  if (LengthSquared(from) != 0.0) from = from / Length(from);
  if (from.IsZero() || to.IsZero()) return Identity();
  const double d = Dot(from, to);
  if (d >= 1.0) return Identity();
  // (1 + cos a, sin a times the axis) is a positive multiple of the half-angle quaternion, so only
  // scaling remains. From x to y, w = 1 and v = (0, 0, 1) give about (0.707, 0, 0, 0.707), a
  // quarter turn about z.
  const double w = 1.0 + d;
  const Vec3 v = Cross(from, to);
  const double norm2 = w * w + Dot(v, v);
  if (w > 0.0 && norm2 >= 1e-18) {
    const double n = std::sqrt(norm2);
    return {w / n, v.x / n, v.y / n, v.z / n};
  }
  // Opposite directions: any axis perpendicular to from will do.
  const Vec3 p = from.Perpendicular();
  return {0.0, p.x, p.y, p.z};
}

Quat& Quat::Multiply(const Quat& q) {
  const Quat a = *this;
  w = a.w * q.w - a.x * q.x - a.y * q.y - a.z * q.z;
  x = a.w * q.x + a.x * q.w + a.y * q.z - a.z * q.y;
  y = a.w * q.y - a.x * q.z + a.y * q.w + a.z * q.x;
  z = a.w * q.z + a.x * q.y - a.y * q.x + a.z * q.w;
  const double norm2 = w * w + x * x + y * y + z * z;
  if (std::fabs(norm2 - 1.0) > 1e-14) {
    const double n = std::sqrt(norm2);
    w /= n;
    x /= n;
    y /= n;
    z /= n;
  }
  return *this;
}

Vec3 Quat::Axis() const {
  Vec3 axis{x, y, z};
  if (axis.IsZero()) return {1.0, 0.0, 0.0};
  const double squared = LengthSquared(axis);
  if (squared == 0.0) return axis;  // components too small to square
  return axis / std::sqrt(squared);
}

double Quat::Angle() const {
  // Rounding can push w slightly past 1, where acos gives NaN. At -1 the angle would be a full
  // turn, which is no rotation either.
  if (std::fabs(w) >= 1.0) return 0.0;
  return 2.0 * std::acos(w);
}

void Quat::GetRotationRows(Vec3* row0, Vec3* row1, Vec3* row2) const {
  const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
  *row0 = {ww + xx - yy - zz, 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)};
  *row1 = {2.0 * (x * y + w * z), ww - xx + yy - zz, 2.0 * (y * z - w * x)};
  *row2 = {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), ww - xx - yy + zz};
}

Vec3 Quat::Rotate(const Vec3& v) const {
  Vec3 r0, r1, r2;
  GetRotationRows(&r0, &r1, &r2);
  return {Dot(r0, v), Dot(r1, v), Dot(r2, v)};
}

}  // namespace gem
