#pragma once
// The dual basis of three vectors: the columns x0, x1, x2 of the inverse of
// the matrix whose rows are a, b and c, so that a . xj, b . xj and c . xj
// give the unit vector ej.

#include "geometry/Vec3.h"

namespace gem {

// Solves the three systems one after the other; returns false as soon as
// one is singular (that output and the later ones are then left as they
// were), true when all three are written.
bool DualBasis(const Vec3& a, const Vec3& b, const Vec3& c, Vec3* x0, Vec3* x1, Vec3* x2);

}  // namespace gem
