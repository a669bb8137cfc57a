#pragma once
// The vertex groups of the round brilliant's topology as index functions
// (rings modulo 64, octants modulo 8) and the outline helpers that the
// brilliant's build, parameters and validity checks share. For the
// BRILLIANT source files only.

#include "cuts/Brilliant.h"
#include "geometry/Line2d.h"
#include "geometry/Vector2d.h"

namespace gem {

namespace brilliant_layout {

inline int Ring(int j) { return ((j % 64) + 64) % 64; }
inline int Octant(int k) { return ((k % 8) + 8) % 8; }
inline int T(int k) { return BRILLIANT::kTable + Octant(k); }
inline int S(int k) { return BRILLIANT::kStars + Octant(k); }
inline int U(int j) { return BRILLIANT::kUpperRing + Ring(j); }
inline int L(int j) { return BRILLIANT::kLowerRing + Ring(j); }
inline int H(int k) { return BRILLIANT::kTips + Octant(k); }
inline int C(int k) { return BRILLIANT::kCulet + Octant(k); }

inline Vector2d XY(const Vector3d& v) { return {v.x, v.y}; }

// The tangent of the outline at a point: through p, its unit normal turned
// a quarter from the chord (dx, dy) through the neighbouring points.
inline Line2d TangentAt(const Vector2d& p, const Vector2d& before, const Vector2d& after) {
  const Vector2d chord = after - before;
  const Vector2d normal = Vector2d(-chord.y, chord.x).WithLength(1.0);
  return Line2d(normal, -Dot(normal, p));
}

}  // namespace brilliant_layout

}  // namespace gem
