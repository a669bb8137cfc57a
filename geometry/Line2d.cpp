/*
 * Builds lines by turning the direction p1 -> p2 a quarter turn clockwise into a normal, and finds
 * crossings by Cramer's rule for two sign conventions of the constant.
 */
#include "geometry/Line2d.h"

namespace gem {

Line2d::Line2d(const Vector2d& p1, const Vector2d& p2)
    : normal(Vector2d(p2.y - p1.y, p1.x - p2.x).WithLength(1.0)), c(-Dot(normal, p1)) {}

void Line2d::SetThroughPoints(const Vector2d& p1, const Vector2d& p2) {
  const Vector2d n(p2.y - p1.y, p1.x - p2.x);
  // From (0, 0) to (0, 2), n is (2, 0) and the normal (1, 0).
  normal = Dot(n, n) == 0.0 ? Vector2d(1.0, 0.0) : n.WithLength(1.0);
  c = -Dot(normal, p1);
}

Vector2d Intersect(const Line2d& l1, const Line2d& l2) {
  const double a1 = l1.normal.x, b1 = l1.normal.y, c1 = l1.c;
  const double a2 = l2.normal.x, b2 = l2.normal.y, c2 = l2.c;
  const double det = a1 * b2 - a2 * b1;
  // Only an exact zero is caught; nearly parallel lines give a very distant point.
  if (det == 0.0) return ZeroVector2d;
  return {(b1 * c2 - b2 * c1) / det, (c1 * a2 - c2 * a1) / det};
}

Vector2d IntersectLinesABC(const double l1[3], const double l2[3]) {
  const double a1 = l1[0], b1 = l1[1], c1 = l1[2];
  const double a2 = l2[0], b2 = l2[1], c2 = l2[2];
  const double det = a1 * b2 - b1 * a2;
  // With x = 2 and y = 3 as {1, 0, 2} and {0, 1, 3}, det is 1 and the result (2, 3). A zero det
  // gives non-finite values.
  return {(c1 * b2 - b1 * c2) / det, (a1 * c2 - c1 * a2) / det};
}

}  // namespace gem
