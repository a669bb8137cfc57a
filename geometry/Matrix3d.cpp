#include "geometry/Matrix3d.h"

#include "geometry/DualBasis.h"

namespace gem {

Matrix3d Matrix3d::Inverse() const {
  Vec3 x0{}, x1{}, x2{};
  if (!DualBasis(rows[0], rows[1], rows[2], &x0, &x1, &x2)) return Matrix3d();
  // x0, x1, x2 are the columns of the inverse.
  return Matrix3d(x0, x1, x2).Transposed();
}

}  // namespace gem
