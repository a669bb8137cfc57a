#pragma once
// The cell of a direction on a cube about the origin: the face of its
// largest component (and that component's sign), then a square of a grid of
// kCellsPerSide x kCellsPerSide on the face. Directions in one cell differ
// by a few degrees at most.

#include <cstdint>

#include "geometry/Vec3.h"

namespace gem::hdr {

class DirectionCell {
public:
  static constexpr int kCellsPerSide = 16;
  static constexpr int kCells = 6 * kCellsPerSide * kCellsPerSide;

  // The cell of d (of any length but 0; the first cell of a face for a
  // direction that is not a number).
  static int Of(const Vec3& d) {
    const double c[3] = {d.x, d.y, d.z};
    const double a[3] = {c[0] < 0.0 ? -c[0] : c[0], c[1] < 0.0 ? -c[1] : c[1], c[2] < 0.0 ? -c[2] : c[2]};
    const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : a[1] >= a[2] ? 1 : 2;
    const double inverse = 1.0 / a[axis];
    const int face = 2 * axis + (c[axis] < 0.0 ? 1 : 0);
    return (face * kCellsPerSide + Column(c[(axis + 1) % 3] * inverse)) * kCellsPerSide +
           Column(c[(axis + 2) % 3] * inverse);
  }

private:
  // The column of a place -1..1 along a face.
  static int Column(double u) {
    const double column = (u + 1.0) * (0.5 * kCellsPerSide);
    if (!(column > 0.0)) return 0;
    return column >= kCellsPerSide ? kCellsPerSide - 1 : static_cast<int>(column);
  }
};

}  // namespace gem::hdr
