#pragma once
// OpenEdgeIndex: the open edges of the border matching filed by the cells
// of their start and end points, so that the few edges whose ends can meet
// a point are found without walking the whole open list. Cells are twice as
// wide as the meeting tolerance: two points that meet are less than half a
// cell apart, and their cell numbers, rounded or not, differ by at most one,
// so a point's own and neighbouring cells hold every candidate. Callers
// test the meeting exactly.

#include <cstdint>
#include <unordered_map>

#include "geometry/OList.h"
#include "quality/AreaBorders.h"

namespace gem {

class OpenEdgeIndex {
public:
  // Points with a coordinate that is not finite or beyond this (whose cell
  // number would not fit in 64 bits) cannot be filed; callers then walk.
  static constexpr double kCoordinateLimit = 1e9;
  static constexpr double kCellWidth = 2.0 * kEdgeMeetTolerance;
  static bool CanIndex(const Vector2d& p);

  // Files and unfiles an edge under its current start and end: unfile an
  // edge before its points change.
  void Add(Otrezok* edge);
  void Remove(const Otrezok* edge);

  // Calls f(edge) for each filed edge whose start (end) lies in the cell of
  // p or a neighbouring one.
  template <class F>
  void ForEachStartNear(const Vector2d& p, F&& f) const {
    ForEachNear(starts_, p, f);
  }
  template <class F>
  void ForEachEndNear(const Vector2d& p, F&& f) const {
    ForEachNear(ends_, p, f);
  }

private:
  struct Cell {
    std::int64_t x, y;
    bool operator==(const Cell&) const = default;
  };
  // Cell numbers are multiples of large powers of ten for points on a
  // decimal grid: mix all bits before the table takes its remainder.
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(c.y);
      h ^= h >> 30;
      h *= 0xBF58476D1CE4E5B9ull;
      h ^= h >> 27;
      h *= 0x94D049BB133111EBull;
      return static_cast<std::size_t>(h ^ h >> 31);
    }
  };
  using Cells = std::unordered_multimap<Cell, Otrezok*, CellHash>;

  static Cell CellOf(const Vector2d& p);
  // The cell numbers along one axis that a point meeting coordinate v may
  // have: its own and the neighbour on the nearer side (both neighbours
  // where v lies about midway, or where the division's rounding is not far
  // below a cell).
  struct CellSpan {
    std::int64_t first, last;
  };
  static CellSpan NearCells(double v);
  static void Erase(Cells& cells, const Vector2d& p, const Otrezok* edge);
  template <class F>
  static void ForEachNear(const Cells& cells, const Vector2d& p, F& f);

  Cells starts_;
  Cells ends_;
};

template <class F>
void OpenEdgeIndex::ForEachNear(const Cells& cells, const Vector2d& p, F& f) {
  const CellSpan x = NearCells(p.x), y = NearCells(p.y);
  for (std::int64_t cx = x.first; cx <= x.last; ++cx)
    for (std::int64_t cy = y.first; cy <= y.last; ++cy) {
      auto [first, last] = cells.equal_range(Cell{cx, cy});
      for (auto it = first; it != last; ++it) f(it->second);
    }
}

}  // namespace gem
