#include "quality/OpenEdgeIndex.h"

#include <cmath>


namespace gem {

bool OpenEdgeIndex::CanIndex(const Vector2d& p) {
  return std::fabs(p.x) <= kCoordinateLimit && std::fabs(p.y) <= kCoordinateLimit;
}

OpenEdgeIndex::Cell OpenEdgeIndex::CellOf(const Vector2d& p) {
  return {static_cast<std::int64_t>(std::floor(p.x / kCellWidth)),
          static_cast<std::int64_t>(std::floor(p.y / kCellWidth))};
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
