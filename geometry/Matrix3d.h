#pragma once
// Matrix3d: the scene-side 3 x 3 matrix, three Vec3 rows (row-major), acting
// on column vectors. Every colour matrix and display transform is one.

#include "geometry/Vec3.h"

namespace gem {

class Matrix3d {
public:
  Vec3 rows[3];

  // The zero matrix.
  constexpr Matrix3d() : rows{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}} {}
  constexpr Matrix3d(const Vec3& row0, const Vec3& row1, const Vec3& row2) : rows{row0, row1, row2} {}

  static constexpr Matrix3d Identity() { return Diagonal(1.0, 1.0, 1.0); }
  static constexpr Matrix3d Diagonal(double a, double b, double c) {
    return Matrix3d({a, 0.0, 0.0}, {0.0, b, 0.0}, {0.0, 0.0, c});
  }

  constexpr Vec3 Column(int j) const {
    return j == 0   ? Vec3{rows[0].x, rows[1].x, rows[2].x}
           : j == 1 ? Vec3{rows[0].y, rows[1].y, rows[2].y}
                    : Vec3{rows[0].z, rows[1].z, rows[2].z};
  }
  constexpr Matrix3d Transposed() const { return Matrix3d(Column(0), Column(1), Column(2)); }

  // Element (i, j) is row i of this . column j of other.
  constexpr Matrix3d operator*(const Matrix3d& other) const {
    const Vec3 c0 = other.Column(0), c1 = other.Column(1), c2 = other.Column(2);
    Matrix3d product;
    for (int i = 0; i < 3; ++i) product.rows[i] = {Dot(rows[i], c0), Dot(rows[i], c1), Dot(rows[i], c2)};
    return product;
  }
  constexpr Vec3 operator*(const Vec3& v) const { return {Dot(rows[0], v), Dot(rows[1], v), Dot(rows[2], v)}; }

  // The inverse, column by column through DualBasis. A singular matrix
  // (determinant exactly 0) has none; it gives the zero matrix.
  Matrix3d Inverse() const;

  // Element by element, exactly.
  friend constexpr bool operator==(const Matrix3d& a, const Matrix3d& b) {
    return a.rows[0] == b.rows[0] && a.rows[1] == b.rows[1] && a.rows[2] == b.rows[2];
  }
};

}  // namespace gem
