#pragma once
// A line of the plane as normal . p + c = 0. Built through two points the
// normal is a unit vector pointing to the right of the direction p1 -> p2
// (for a y axis pointing up); built from a normal it keeps that normal.

#include "geometry/Vector2d.h"

namespace gem {

class Line2d {
public:
  Vector2d normal;
  double c = 0.0;

  Line2d() = default;
  Line2d(const Vector2d& n, double c_) : normal(n), c(c_) {}
  // Two equal points give a non-finite normal; SetThroughPoints guards it.
  Line2d(const Vector2d& p1, const Vector2d& p2);

  // The line through p1 and p2; when the points coincide exactly the normal
  // becomes (1, 0), so the line is x = p1.x.
  void SetThroughPoints(const Vector2d& p1, const Vector2d& p2);
};

// The meeting point of two lines; exactly parallel lines give the origin.
Vector2d Intersect(const Line2d& l1, const Line2d& l2);

// The meeting point of the lines a x + b y = c given as {a, b, c}: the
// constant on the right-hand side, unlike Line2d. No parallel check.
Vector2d IntersectLinesABC(const double l1[3], const double l2[3]);

}  // namespace gem
