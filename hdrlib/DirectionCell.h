#pragma once
// The cell of a direction on a cube about the origin: the face of its
// largest component (and that component's sign), then a square of a grid of
// kCellsPerSide x kCellsPerSide on the face. Directions in one cell of the
// finest grid (DirectionCell) differ by a few degrees at most.

#include <cstdint>

#include "geometry/Vec3.h"
#include "platform/Dcheck.h"

namespace gem::hdr {

template <int CellsPerSide>
class DirectionCells {
public:
  static constexpr int kCellsPerSide = CellsPerSide;
  static constexpr int kCells = 6 * kCellsPerSide * kCellsPerSide;

  // The cell of d (of any length but 0; the first cell of a face for a
  // direction that is not a number).
  static int Of(const Vec3& d) {
    const double c[3] = {d.x, d.y, d.z};
    const double a[3] = {c[0] < 0.0 ? -c[0] : c[0], c[1] < 0.0 ? -c[1] : c[1], c[2] < 0.0 ? -c[2] : c[2]};
    const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : a[1] >= a[2] ? 1 : 2;
    const double inverse = 1.0 / a[axis];
    const int face = 2 * axis + (c[axis] < 0.0 ? 1 : 0);
    const int cell = (face * kCellsPerSide + Column(c[(axis + 1) % 3] * inverse)) * kCellsPerSide +
                     Column(c[(axis + 2) % 3] * inverse);
    GEM_DCHECK(cell >= 0 && cell < kCells);
    return cell;
  }

  // The directions of a cell's corners, widened by `margin` along the face:
  // every direction of the cell is a positive sum of them.
  static void Corners(int cell, double margin, Vec3 corners[4]) {
    const int face = cell / (kCellsPerSide * kCellsPerSide);
    const int column = cell / kCellsPerSide % kCellsPerSide, row = cell % kCellsPerSide;
    const int axis = face / 2;
    const double sign = face % 2 ? -1.0 : 1.0;
    const double step = 2.0 / kCellsPerSide;
    for (int k = 0; k < 4; ++k) {
      const int right = k % 2, up = k / 2;  // which corner
      const double u = -1.0 + (column + right) * step + (right ? margin : -margin);
      const double v = -1.0 + (row + up) * step + (up ? margin : -margin);
      double c[3];
      c[axis] = sign, c[(axis + 1) % 3] = u, c[(axis + 2) % 3] = v;
      corners[k] = {c[0], c[1], c[2]};
    }
  }

private:
  // The column of a place -1..1 along a face.
  static int Column(double u) {
    const double column = (u + 1.0) * (0.5 * kCellsPerSide);
    if (!(column > 0.0)) return 0;
    return column >= kCellsPerSide ? kCellsPerSide - 1 : static_cast<int>(column);
  }
};

// The cells the hints keep their turns under.
using DirectionCell = DirectionCells<16>;

}  // namespace gem::hdr
