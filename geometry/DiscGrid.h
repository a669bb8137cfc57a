#pragma once
// DiscGrid: discs of the plane (a centre and a radius each) filed by the
// cells of a grid over them, so that the discs that may meet another disc
// are found without testing every pair. The search is conservative: it
// gives every disc whose bounding square overlaps the query's (widened by a
// small margin against rounding), and the caller makes its own exact test.
// Discs that cannot be filed (a coordinate or radius that is not a number,
// or too large to grid) and discs that would cover much of the grid are
// found by every query.

#include <cstdint>
#include <vector>

#include "geometry/Vector2d.h"

namespace gem {

class DiscGrid {
public:
  struct Disc {
    Vector2d centre;
    double radius = 0.0;
  };

  explicit DiscGrid(const std::vector<Disc>& discs);

  // The numbers (indices into the discs given) of the discs that may meet
  // the query, in ascending order, each once. One thread at a time.
  void Near(const Disc& query, std::vector<std::uint32_t>& out);

private:
  struct CellRange {
    int x0, y0, x1, y1;
  };
  CellRange RangeOf(const Disc& d) const;
  int CellX(double x) const;
  int CellY(double y) const;

  int columns_ = 0, rows_ = 0;
  double originX_ = 0.0, originY_ = 0.0;
  double cellWidth_ = 1.0, cellHeight_ = 1.0;
  double margin_ = 0.0;
  std::vector<std::vector<std::uint32_t>> cells_;  // row-major; each list ascending
  std::vector<std::uint32_t> everywhere_;          // ascending
  // The query that last found each disc, so that a disc filed in several
  // cells is given once.
  std::vector<std::uint32_t> foundBy_;
  std::uint32_t queries_ = 0;
};

}  // namespace gem
