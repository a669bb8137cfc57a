#pragma once
// The matrix form of a Similarity, for mapping many points: p -> matrix p +
// translation, with the scale folded into the matrix.

#include "geometry/Matrix3x3.h"
#include "geometry/Similarity.h"

namespace gem {

class AffineMap {
public:
  Matrix3x3 matrix;
  Vector3d translation;

  constexpr AffineMap() = default;
  explicit AffineMap(const Similarity& s) : matrix(s.scale * Matrix3x3(s.rotation)), translation(s.translation) {}

  Vector3d Apply(const Vector3d& p) const { return matrix * p + translation; }
};

}  // namespace gem
