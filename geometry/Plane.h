#pragma once
// A plane as normal . p + offset = 0: the plane of a facet. The facet model
// keeps unit normals, but a Plane itself does not insist on one. Stored, it
// is the four doubles normal x, y, z and offset.

#include "geometry/Vector3d.h"

namespace gem {

class Plane {
public:
  Vector3d normal;
  double offset = 0.0;

  constexpr Plane() = default;
  constexpr Plane(const Vector3d& n, double d) : normal(n), offset(d) {}

  // normal . p + offset: zero on the plane, positive on the normal's side.
  constexpr double Value(const Vector3d& p) const { return Dot(normal, p) + offset; }
};

}  // namespace gem
