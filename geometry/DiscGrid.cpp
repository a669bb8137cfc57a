#include "geometry/DiscGrid.h"

#include <algorithm>
#include <cmath>

namespace gem {

namespace {

// Coordinates beyond this are not gridded (their cell numbers and the
// margins around them would lose meaning).
constexpr double kGriddableLimit = 1e150;
// The margin is this share of the extent of the discs' coordinates: far
// above the rounding of a sum of coordinates and radii, far below a cell.
constexpr double kRelativeMargin = 1e-9;
// About one disc per cell, at most this many cells a side.
constexpr int kMaxCellsPerSide = 1024;
// A disc whose square covers more than this share of the cells is found by
// every query rather than filed in all of them.
constexpr double kEverywhereShare = 0.25;

bool IsGriddable(const DiscGrid::Disc& d) {
  return std::fabs(d.centre.x) < kGriddableLimit && std::fabs(d.centre.y) < kGriddableLimit && d.radius >= 0.0 &&
         d.radius < kGriddableLimit;
}

}  // namespace

DiscGrid::DiscGrid(const std::vector<Disc>& discs) {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0, extent = 0.0;
  bool any = false;
  for (const Disc& d : discs) {
    if (!IsGriddable(d)) continue;
    const double x0 = d.centre.x - d.radius, x1 = d.centre.x + d.radius;
    const double y0 = d.centre.y - d.radius, y1 = d.centre.y + d.radius;
    minX = any ? std::min(minX, x0) : x0;
    maxX = any ? std::max(maxX, x1) : x1;
    minY = any ? std::min(minY, y0) : y0;
    maxY = any ? std::max(maxY, y1) : y1;
    extent = std::max({extent, std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
    any = true;
  }
  margin_ = kRelativeMargin * (extent + 1.0);
  const int side =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(discs.size())))), 1, kMaxCellsPerSide);
  columns_ = rows_ = side;
  originX_ = minX - margin_;
  originY_ = minY - margin_;
  cellWidth_ = std::max((maxX - minX + 2.0 * margin_) / columns_, margin_);
  cellHeight_ = std::max((maxY - minY + 2.0 * margin_) / rows_, margin_);
  cells_.resize(static_cast<std::size_t>(columns_) * rows_);
  foundBy_.assign(discs.size(), 0);
  const double cellCount = static_cast<double>(columns_) * rows_;
  for (std::uint32_t i = 0; i < discs.size(); ++i) {
    const Disc& d = discs[i];
    if (!IsGriddable(d)) {
      everywhere_.push_back(i);
      continue;
    }
    const CellRange r = RangeOf(d);
    const double covered = static_cast<double>(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    if (covered > 1.0 && covered > kEverywhereShare * cellCount) {
      everywhere_.push_back(i);
      continue;
    }
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) cells_[static_cast<std::size_t>(y) * columns_ + x].push_back(i);
  }
}

int DiscGrid::CellX(double x) const {
  return std::clamp(static_cast<int>(std::floor((x - originX_) / cellWidth_)), 0, columns_ - 1);
}

int DiscGrid::CellY(double y) const {
  return std::clamp(static_cast<int>(std::floor((y - originY_) / cellHeight_)), 0, rows_ - 1);
}

DiscGrid::CellRange DiscGrid::RangeOf(const Disc& d) const {
  const double r = d.radius + margin_;
  return {CellX(d.centre.x - r), CellY(d.centre.y - r), CellX(d.centre.x + r), CellY(d.centre.y + r)};
}

void DiscGrid::Near(const Disc& query, std::vector<std::uint32_t>& out) {
  out.assign(everywhere_.begin(), everywhere_.end());
  if (++queries_ == 0) {
    // The query numbers wrapped round: no disc was found by query 0.
    std::fill(foundBy_.begin(), foundBy_.end(), 0);
    queries_ = 1;
  }
  auto take = [&](const std::vector<std::uint32_t>& cell) {
    for (const std::uint32_t i : cell)
      if (foundBy_[i] != queries_) {
        foundBy_[i] = queries_;
        out.push_back(i);
      }
  };
  const CellRange r = IsGriddable(query) ? RangeOf(query) : CellRange{0, 0, columns_ - 1, rows_ - 1};
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) take(cells_[static_cast<std::size_t>(y) * columns_ + x]);
  // The discs found everywhere are never filed in a cell: no number twice.
  std::sort(out.begin(), out.end());
}

}  // namespace gem
