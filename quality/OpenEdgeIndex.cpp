#include "quality/OpenEdgeIndex.h"

#include <algorithm>
#include <cmath>

namespace gem {

namespace {

constexpr double kHalfCell = 0.5;
// In cells: an absolute margin, and one in proportion to the cell number.
constexpr double kNearMargin = 1e-6;
constexpr double kNearRelativeMargin = 1e-12;

}  // namespace

bool OpenEdgeIndex::CanIndex(const Vector2d& p) {
  return std::fabs(p.x) <= kCoordinateLimit && std::fabs(p.y) <= kCoordinateLimit;
}

OpenEdgeIndex::Cell OpenEdgeIndex::CellOf(const Vector2d& p) {
  return {static_cast<std::int64_t>(std::floor(p.x / kCellWidth)),
          static_cast<std::int64_t>(std::floor(p.y / kCellWidth))};
}

OpenEdgeIndex::CellSpan OpenEdgeIndex::NearCells(double v) {
  // A point that meets v lies less than half a cell from it, so its cell
  // number (computed as floor(v / width)) is that of v -+ half a cell,
  // widened by a margin far above the rounding of the division.
  const double f = v / kCellWidth;
  const std::int64_t own = static_cast<std::int64_t>(std::floor(f));
  const double margin = kNearMargin + std::fabs(f) * kNearRelativeMargin;
  if (margin >= kHalfCell) return {own - 1, own + 1};
  return {std::max(own - 1, static_cast<std::int64_t>(std::floor(f - kHalfCell - margin))),
          std::min(own + 1, static_cast<std::int64_t>(std::floor(f + kHalfCell + margin)))};
}

void OpenEdgeIndex::Add(Otrezok* edge) {
  starts_.emplace(CellOf(edge->start), edge);
  ends_.emplace(CellOf(edge->end), edge);
}

void OpenEdgeIndex::Erase(Cells& cells, const Vector2d& p, const Otrezok* edge) {
  auto [first, last] = cells.equal_range(CellOf(p));
  for (auto it = first; it != last; ++it) {
    if (it->second == edge) {
      cells.erase(it);
      return;
    }
  }
}

void OpenEdgeIndex::Remove(const Otrezok* edge) {
  Erase(starts_, edge->start, edge);
  Erase(ends_, edge->end, edge);
}

}  // namespace gem
