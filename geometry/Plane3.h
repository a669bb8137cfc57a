#pragma once
// Plane3: the scene-side plane normal . p + offset = 0, with the layout of
// the cut-side Plane.

#include "geometry/Vec3.h"

namespace gem {

struct Plane3 {
  Vec3 normal;
  double offset;

  // The plane through the centroid of the triangle p1 p2 p3, its unit
  // normal pointing towards a viewer who sees the triangle run
  // counter-clockwise. A degenerate (collinear) triangle gets a normal
  // perpendicular to its longest side; three equal points leave the normal
  // (0, 0, 0) and the offset 0.
  void SetThroughPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3);
};

}  // namespace gem
