/*
 * Overlays two zone pools by turning each zone into an outline with a centre and a size, then
 * pairing outlines through a disc grid. Pairs that pass the distance test are intersected, their
 * boundary segments are chained into a polygon, and the result is stored as a new zone with a
 * blended colour. The outlines keep pointers to their source zones, so both input pools must stay
 * alive and unchanged during the pass. One spare segment list is shared by all pairs.
 */
#include "geometry/ImageZoneIntersection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/DiscGrid.h"
#include "geometry/OutlineIntersection.h"

namespace gem {

void OutlineCentreAndDiameter(const OList& outline, double* diameter, Vector2d* centre) {
  Vector2d sum;
  double largest = 0.0;
  for (const Otrezok* s = outline.First(); s; s = OList::NextOf(s)) {
    sum += s->start;
    // Starting after s visits each pair of start points once; the cost grows with the square of
    // the segment count.
    for (const Otrezok* r = OList::NextOf(s); r; r = OList::NextOf(r)) {
      const Vector2d d = r->start - s->start;
      largest = std::max(largest, Dot(d, d));
    }
  }
  *centre = outline.IsEmpty() ? Vector2d() : sum / outline.Count();
  *diameter = std::sqrt(largest);
}

namespace {

// Outlines of the zones, last zone first.
void BuildOutlines(const ZonePool& pool, ZOListList& outlines) {
  // The decrement sits in the test because i is unsigned: the loop still handles index 0 and then
  // stops.
  for (std::uint32_t i = pool.count; i-- > 0;) {
    const ImageZone* zone = pool.Find(i);
    if (!zone) continue;
    auto* outline = new ZOList_ext(static_cast<std::int32_t>(zone->pointCount), zone->points);
    outline->SetInfoPointer(zone);
    Vector2d centre;
    OutlineCentreAndDiameter(*outline, &outline->diameter, &centre);
    outline->centreX = centre.x;
    outline->centreY = centre.y;
    outlines.AddLast(outline);
  }
}

void BlendColours(const ImageZone& za, const ImageZone& zb, double w, ImageZone& out) {
  const double sa = za.colour[1], sb = zb.colour[1], s = sa + sb;
  if (s == 0) {
    out.colour[0] = out.colour[1] = out.colour[2] = 0.0;
    return;
  }
  // The weights ka and kb add up to s, so the result is a true average. With Ya = 3, Yb = 1 and w
  // = 0.25, ka = 2.5 and kb = 1.5, giving shares of 0.625 and 0.375. At w = 0.5 both shares are
  // equal.
  const double ka = (1 - w) * sa + w * sb, kb = (1 - w) * sb + w * sa;
  for (int i = 0; i < 3; ++i) out.colour[i] = (ka * za.colour[i] + kb * zb.colour[i]) / s;
}

}  // namespace

void IntersectImageZones(const ZonePool& a, const ZonePool& b, ZonePool& out, double t, bool flag) {
  if (a.count == 0 || b.count == 0) return;
  const double w = flag ? 1 - t : t;
  ZOListList la, lb;
  BuildOutlines(a, la);
  BuildOutlines(b, lb);
  // The pairs whose discs (centre, diameter) meet are intersected, in the
  // order of a's outlines and then of b's; the grid only skips pairs that
  // cannot meet.
  std::vector<ZOList_ext*> bOutlines;
  // Filled in step with bOutlines, so an index from the grid selects the matching outline.
  std::vector<DiscGrid::Disc> bDiscs;
  for (ZOList_ext* ob = lb.First(); ob; ob = ZOListList::NextOf(ob)) {
    bOutlines.push_back(ob);
    bDiscs.push_back({Vector2d(ob->centreX, ob->centreY), ob->diameter});
  }
  DiscGrid grid(bDiscs);
  std::vector<std::uint32_t> near;
  OList spare;
  for (ZOList_ext* oa = la.First(); oa; oa = ZOListList::NextOf(oa)) {
    grid.Near({Vector2d(oa->centreX, oa->centreY), oa->diameter}, near);
    for (const std::uint32_t j : near) {
      ZOList_ext* ob = bOutlines[j];
      const double dx = oa->centreX - ob->centreX, dy = oa->centreY - ob->centreY;
      // The full diameter serves as radius because the centre is a mean of vertices: a vertex can
      // lie further from it than half the diameter, but not further than the whole. An equilateral
      // triangle of side 1 reaches about 0.577.
      if (std::sqrt(dx * dx + dy * dy) > oa->diameter + ob->diameter) continue;
      OList boundary;
      IntersectOutlinesToSpare(*oa, *ob, boundary, spare);
      if (boundary.Count() < 3) continue;
      ZOList chain;
      chain.ChainFrom(boundary);
      // Checked before Append, so a degenerate overlap takes no place in the output pool.
      if (chain.Count() < 3) continue;
      ImageZone* zone = out.Append();
      // A full pool ends the whole pass, not just this pair.
      if (!zone) return;
      Vector2d* p = zone->AllocatePoints(chain.Count());
      std::uint32_t i = chain.Count();
      // Filling from the back reverses the direction of travel.
      for (const Otrezok* s = chain.First(); s; s = OList::NextOf(s)) p[--i] = s->start;
      chain.MoveAllToLast(spare);
      BlendColours(*oa->Zone(), *ob->Zone(), w, *zone);
    }
  }
}

}  // namespace gem
