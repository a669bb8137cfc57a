#include "quality/AreaBorders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/Numeric.h"

namespace gem {

namespace {

bool Meet(const Vector2d& p, const Vector2d& q) {
  return std::fabs(p.x - q.x) < kEdgeMeetTolerance && std::fabs(p.y - q.y) < kEdgeMeetTolerance;
}

void AppendBorder(ColorAreaBorderList& borders, ColorArea* area1, ColorArea* area2,
                  const Vector2d& start, const Vector2d& end) {
  auto* border = new ColorAreaBorder;
  border->area1 = area1;
  border->area2 = area2;
  border->startPoint = start;
  border->endPoint = end;
  border->length = Length(end - start);
  borders.AddLast(border);
}

void MoveToSpare(OList& open, Otrezok* edge, OList& spare) {
  open.Remove(edge);
  spare.AddFirst(edge);
}

// t lies along s in the opposite direction, seen from the end they share:
// u points from the shared end along s, v along t.
bool RunsBackAlong(const Vector2d& u, const Vector2d& v) { return AreParallel2d(u, v) && Dot(u, v) > 0.0; }

enum class Match {
  kNone,       // t passed over
  kClosed,     // s and t are done; matching ends
  kSContinues, // s was shortened; its rest is matched from the start again
  kTContinues, // t was shortened and became the first edge, matched in place of s
};

// s = (S0, S1) and t = (T0, T1) with T0 at S1: t is s reversed, or t runs
// back along s from S1.
Match MatchAtEnd(OList& open, OList& spare, ColorAreaBorderList& borders, Otrezok* s, Otrezok* t) {
  const Vector2d s0 = s->start, s1 = s->end, t0 = t->start, t1 = t->end;
  ColorArea* sArea = AreaOfEdge(*s);
  ColorArea* tArea = AreaOfEdge(*t);
  if (Meet(t1, s0)) {
    if (sArea != tArea) AppendBorder(borders, sArea, tArea, s0, s1);
    MoveToSpare(open, t, spare);
    MoveToSpare(open, s, spare);
    return Match::kClosed;
  }
  const Vector2d u = s0 - s1, v = t1 - t0;
  if (!RunsBackAlong(u, v) || sArea == tArea) return Match::kNone;
  if (Dot(u, u) <= Dot(v, v)) {  // s lies within t: t keeps the stretch beyond S0
    t->start = s0;
    AppendBorder(borders, sArea, tArea, s0, s1);
    MoveToSpare(open, s, spare);
    return Match::kTContinues;
  }
  s->end = t1;  // t lies within s: s keeps the stretch from S0 to T1
  AppendBorder(borders, sArea, tArea, t1, t0);
  MoveToSpare(open, t, spare);
  return Match::kSContinues;
}

// s = (S0, S1) and t = (T0, T1) with T1 at S0: t runs into s's start from
// the far side.
Match MatchAtStart(OList& open, OList& spare, ColorAreaBorderList& borders, Otrezok* s, Otrezok* t) {
  const Vector2d s0 = s->start, s1 = s->end, t0 = t->start, t1 = t->end;
  ColorArea* sArea = AreaOfEdge(*s);
  ColorArea* tArea = AreaOfEdge(*t);
  const Vector2d u = s0 - s1, v = t1 - t0;
  if (!RunsBackAlong(u, v) || sArea == tArea) return Match::kNone;
  if (Dot(u, u) <= Dot(v, v)) {  // s lies within t: t keeps the stretch from T0 to S1
    t->end = s1;
    AppendBorder(borders, sArea, tArea, s0, s1);
    MoveToSpare(open, s, spare);
    return Match::kTContinues;
  }
  s->start = t0;  // t lies within s: s keeps the stretch from T0 to S1
  AppendBorder(borders, sArea, tArea, t1, t0);
  MoveToSpare(open, t, spare);
  return Match::kSContinues;
}

// The edges of a zone, each matched against the open edges as it comes.
void AddZoneEdges(const ImageZone& zone, ColorArea* area, OList& open, OList& spare,
                  ColorAreaBorderList& borders) {
  const std::uint32_t n = zone.pointCount;
  for (std::uint32_t j = 0; j < n; ++j) {
    Otrezok* edge;
    if (spare.Count() > 0) {
      spare.MoveCurrentToFirst(open);
      edge = open.First();
    } else {
      edge = new Otrezok;
      open.AddFirst(edge);
    }
    edge->start = zone.points[j];
    edge->end = zone.points[(j + 1) % n];
    edge->SetInfoPointer(area);
    MatchAreaSegment(open, spare, borders);
  }
}

}  // namespace

void MatchAreaSegment(OList& open, OList& spare, ColorAreaBorderList& borders) {
  Otrezok* s = open.First();
  if (!s) return;
  if (Meet(s->start, s->end)) {
    MoveToSpare(open, s, spare);
    return;
  }
  for (Otrezok* t = OList::NextOf(s); t;) {
    Match match = Match::kNone;
    if (Meet(t->start, s->end)) match = MatchAtEnd(open, spare, borders, s, t);
    else if (Meet(t->end, s->start)) match = MatchAtStart(open, spare, borders, s, t);

    switch (match) {
      case Match::kClosed:
        return;
      case Match::kTContinues:
        // The edges passed over so far go behind t, which takes s's place.
        open.SetCurrent(t);
        open.RotateToCurrent();
        s = t;
        t = OList::NextOf(s);
        break;
      case Match::kSContinues:
        t = OList::NextOf(s);
        break;
      case Match::kNone:
        t = OList::NextOf(t);
        break;
    }
  }
}

void AddOuterBorders(OList& open, OList& spare, ColorAreaBorderList& borders) {
  for (Otrezok* e = open.First(); e; e = OList::NextOf(e))
    AppendBorder(borders, AreaOfEdge(*e), nullptr, e->start, e->end);
  open.MoveAllToLast(spare);
}

void BuildAreaBorders(const ZonePool& zones, ColorAreaList& areas, ColorAreaBorderList& borders) {
  OList open, spare;
  const std::uint32_t count = std::min(zones.count, ZonePool::kCapacity);
  for (std::uint32_t i = count; i-- > 0;) {
    auto* area = new ColorArea;
    areas.AddLast(area);
    const ImageZone* zone = zones.Find(i);
    if (!zone) continue;
    std::copy(zone->colour, zone->colour + 3, area->colour);
    if (!zone->points) continue;
    area->area = std::fabs(zone->SignedArea());
    area->diameter = zone->Diameter();
    AddZoneEdges(*zone, area, open, spare, borders);
  }
  AddOuterBorders(open, spare, borders);
}

}  // namespace gem
