#pragma once
// The 3 x 3 matrix of the cut side: three Vector3d rows, row-major. The scene
// side's Matrix3d has the same layout but operations of its own.

#include "geometry/Quaternion.h"
#include "geometry/Vector3d.h"

namespace gem {

class Matrix3x3 {
public:
  Vector3d row[3];

  constexpr Matrix3x3() = default;
  constexpr Matrix3x3(const Vector3d& r0, const Vector3d& r1, const Vector3d& r2) : row{r0, r1, r2} {}
  // The rows of R(q), in the four-square form that Quaternion::Rotate uses.
  explicit Matrix3x3(const Quaternion& q);
};

constexpr Matrix3x3 operator*(double s, const Matrix3x3& m) { return {s * m.row[0], s * m.row[1], s * m.row[2]}; }

constexpr Vector3d operator*(const Matrix3x3& m, const Vector3d& v) {
  return {Dot(m.row[0], v), Dot(m.row[1], v), Dot(m.row[2], v)};
}

inline Matrix3x3::Matrix3x3(const Quaternion& q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
  row[0] = {ww + xx - yy - zz, 2 * (x * y - w * z), 2 * (x * z + w * y)};
  row[1] = {2 * (x * y + w * z), ww - xx + yy - zz, 2 * (y * z - w * x)};
  row[2] = {2 * (x * z - w * y), 2 * (y * z + w * x), ww - xx - yy + zz};
}

}  // namespace gem
