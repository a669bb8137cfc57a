#pragma once
// Small hand-made traced views for the dark-zone tests: zones given as
// polygons with a lightness, and the areas and borders they make.

#include <cmath>
#include <string>
#include <vector>

#include "geometry/ZonePool.h"
#include "quality/ColorArea.h"

namespace gem::fixtures {

struct ZoneSpec {
  std::vector<Vector2d> points;
  double y = 0.0;  // colour Y of the zone
};

// The colour Y whose dark-zone lightness (Y^0.45) is the given value.
inline double YForLightness(double lightness) { return std::pow(lightness, 1.0 / 0.45); }

// An axis-aligned rectangle, counter-clockwise from its lower left corner.
inline ZoneSpec Rect(double x0, double y0, double x1, double y1, double lightness = 0.5) {
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, YForLightness(lightness)};
}

inline void AddZone(ZonePool& pool, const ZoneSpec& spec) {
  ImageZone* zone = pool.Append();
  Vector2d* p = zone->AllocatePoints(static_cast<std::uint32_t>(spec.points.size()));
  for (std::size_t i = 0; i < spec.points.size(); ++i) p[i] = spec.points[i];
  zone->colour[0] = spec.y;
  zone->colour[1] = spec.y;
  zone->colour[2] = spec.y;
}

inline void FillPool(ZonePool& pool, const std::vector<ZoneSpec>& zones) {
  for (const ZoneSpec& z : zones) AddZone(pool, z);
}

inline double TotalArea(const ZonePool& pool) {
  double a = 0.0;
  for (std::uint32_t i = 0; i < pool.count; ++i) a += std::fabs(pool.Find(i)->SignedArea());
  return a;
}

// The pool index of an area: areas are made from the last zone to the first.
inline int ZoneIndexOf(const ColorAreaList& areas, const ColorArea* area, std::uint32_t zoneCount) {
  int k = 0;
  for (const ColorArea* a = areas.First(); a; a = ColorAreaList::NextOf(a), ++k)
    if (a == area) return static_cast<int>(zoneCount) - 1 - k;
  return -1;
}

}  // namespace gem::fixtures
