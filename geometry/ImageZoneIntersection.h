#pragma once
// The overlay of two traced pictures: every pair of zones whose outlines
// may overlap is intersected, and each usable overlap becomes a zone of a
// third pool with a blend of the two colours.

#include "geometry/OList.h"
#include "geometry/ZonePool.h"

namespace gem {

// A zone's outline with its size and centre; the info word points to the
// zone it was made from.
class ZOList_ext : public ZOList {
public:
  ZOList_ext(std::int32_t n, const Vector2d* p) : ZOList(n, p) {}
  const ImageZone* Zone() const { return InfoPointer<const ImageZone>(); }

  double diameter = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
};

class ZOListList : public List<ZOList_ext> {};

// Centre = mean of the segments' start points; diameter = largest distance
// between two of them; (0, 0) and 0 for an empty outline.
void OutlineCentreAndDiameter(const OList& outline, double* diameter, Vector2d* centre);

// Appends the overlaps of the zones of a and b to out; a and b are not
// changed. w = 1 - t when flag is set, else t; the overlap of zones za and
// zb has the colour (ka za + kb zb) / (Ya + Yb) with ka = (1 - w) Ya + w Yb,
// kb = (1 - w) Yb + w Ya, and (0, 0, 0) when Ya + Yb = 0. Its polygon runs
// opposite to the overlap outline. Overlaps past the pool's capacity are
// dropped.
void IntersectImageZones(const ZonePool& a, const ZonePool& b, ZonePool& out, double t, bool flag);

}  // namespace gem
