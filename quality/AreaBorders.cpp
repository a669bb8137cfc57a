#include "quality/AreaBorders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/Numeric.h"
#include "quality/OpenEdgeIndex.h"

namespace gem {

namespace {

bool Meet(const Vector2d& p, const Vector2d& q) {
  return std::fabs(p.x - q.x) < kEdgeMeetTolerance && std::fabs(p.y - q.y) < kEdgeMeetTolerance;
}

void AppendBorder(ColorAreaBorderList& borders, ColorArea* area1, ColorArea* area2, const Vector2d& start,
                  const Vector2d& end) {
  auto* border = new ColorAreaBorder;
  border->area1 = area1;
  border->area2 = area2;
  border->startPoint = start;
  border->endPoint = end;
  border->length = Length(end - start);
  borders.AddLast(border);
}

// The open edges, the spare ones, and the index of the open ones when the
// view's points can be indexed. Every change to an open edge goes through
// here, so that the index stays in step with the list.
class OpenEdges {
public:
  OpenEdges(OList& open, OList& spare, OpenEdgeIndex* index) : open_(open), spare_(spare), index_(index) {}

  OList& Open() { return open_; }
  const OpenEdgeIndex* Index() const { return index_; }

  // A new open edge at the head of the list, reused from the spare ones
  // when there are any.
  void AddFirst(const Vector2d& start, const Vector2d& end, ColorArea* area) {
    Otrezok* edge;
    if (spare_.Count() > 0) {
      spare_.MoveCurrentToFirst(open_);
      edge = open_.First();
    } else {
      edge = new Otrezok;
      open_.AddFirst(edge);
    }
    edge->start = start;
    edge->end = end;
    edge->SetInfoPointer(area);
    if (index_) index_->Add(edge);
  }

  void Retire(Otrezok* edge) {
    if (index_) index_->Remove(edge);
    open_.Remove(edge);
    spare_.AddFirst(edge);
  }

  void SetStart(Otrezok* edge, const Vector2d& p) { Reshape(edge, p, edge->end); }
  void SetEnd(Otrezok* edge, const Vector2d& p) { Reshape(edge, edge->start, p); }

private:
  void Reshape(Otrezok* edge, const Vector2d& start, const Vector2d& end) {
    if (index_) index_->Remove(edge);
    edge->start = start;
    edge->end = end;
    if (index_) index_->Add(edge);
  }

  OList& open_;
  OList& spare_;
  OpenEdgeIndex* index_;
};

// t lies along s in the opposite direction, seen from the end they share:
// u points from the shared end along s, v along t.
bool RunsBackAlong(const Vector2d& u, const Vector2d& v) { return AreParallel2d(u, v) && Dot(u, v) > 0.0; }

// How an open edge t touches the edge s being matched. Any other contact,
// for instance two edges that only meet at a corner, is passed over.
enum class Contact {
  kNone,
  kReversed,     // t is s reversed
  kBackFromEnd,  // t starts at S1 and runs back along s (another area)
  kIntoStart,    // t ends at S0, coming back along s (another area)
};

Contact ContactOf(const Otrezok& s, const Otrezok& t) {
  const Vector2d u = s.start - s.end, v = t.end - t.start;
  const bool otherArea = AreaOfEdge(s) != AreaOfEdge(t);
  if (Meet(t.start, s.end)) {
    if (Meet(t.end, s.start)) return Contact::kReversed;
    return RunsBackAlong(u, v) && otherArea ? Contact::kBackFromEnd : Contact::kNone;
  }
  if (Meet(t.end, s.start)) return RunsBackAlong(u, v) && otherArea ? Contact::kIntoStart : Contact::kNone;
  return Contact::kNone;
}

enum class Match {
  kClosed,      // s and t are done; matching ends
  kSContinues,  // s was shortened; its rest is matched from the start again
  kTContinues,  // t was shortened and takes the place of s
};

// Makes the border of a contact and leaves the longer edge's rest open.
Match Join(OpenEdges& edges, ColorAreaBorderList& borders, Otrezok* s, Otrezok* t, Contact contact) {
  const Vector2d s0 = s->start, s1 = s->end, t0 = t->start, t1 = t->end;
  ColorArea* sArea = AreaOfEdge(*s);
  ColorArea* tArea = AreaOfEdge(*t);
  if (contact == Contact::kReversed) {
    // Edges of one area that cancel each other make no border.
    if (sArea != tArea) AppendBorder(borders, sArea, tArea, s0, s1);
    edges.Retire(t);
    edges.Retire(s);
    return Match::kClosed;
  }
  const Vector2d u = s0 - s1, v = t1 - t0;
  if (Dot(u, u) <= Dot(v, v)) {
    // s lies within t: t keeps the stretch beyond s.
    if (contact == Contact::kBackFromEnd) edges.SetStart(t, s0);
    else edges.SetEnd(t, s1);
    AppendBorder(borders, sArea, tArea, s0, s1);
    edges.Retire(s);
    return Match::kTContinues;
  }
  // t lies within s: s keeps the stretch beyond t.
  if (contact == Contact::kBackFromEnd) edges.SetEnd(s, t1);
  else edges.SetStart(s, t0);
  AppendBorder(borders, sArea, tArea, t1, t0);
  edges.Retire(t);
  return Match::kSContinues;
}

// The first open edge after s, in list order, that touches it.
Otrezok* FirstContactAfter(const Otrezok* s, Contact* contact) {
  for (Otrezok* t = OList::NextOf(s); t; t = OList::NextOf(t)) {
    *contact = ContactOf(*s, *t);
    if (*contact != Contact::kNone) return t;
  }
  return nullptr;
}

// The same through the index: only edges with an end near S0 or S1 can
// touch s. When more than one does, the list order decides.
Otrezok* FirstContact(OpenEdges& edges, const Otrezok* s, Contact* contact) {
  const OpenEdgeIndex* index = edges.Index();
  if (!index) return FirstContactAfter(s, contact);
  Otrezok* found = nullptr;
  bool several = false;
  auto consider = [&](Otrezok* t) {
    if (t == s || t == found) return;
    const Contact c = ContactOf(*s, *t);
    if (c == Contact::kNone) return;
    if (found) several = true;
    found = t;
    *contact = c;
  };
  index->ForEachStartNear(s->end, consider);
  index->ForEachEndNear(s->start, consider);
  if (several) return FirstContactAfter(s, contact);
  return found;
}

// Matches the first open edge until it closes or no open edge touches it.
void MatchFirstEdge(OpenEdges& edges, ColorAreaBorderList& borders) {
  OList& open = edges.Open();
  Otrezok* s = open.First();
  if (!s) return;
  if (Meet(s->start, s->end)) {
    edges.Retire(s);
    return;
  }
  for (;;) {
    Contact contact = Contact::kNone;
    Otrezok* t = FirstContact(edges, s, &contact);
    if (!t) return;
    switch (Join(edges, borders, s, t, contact)) {
      case Match::kClosed: return;
      case Match::kTContinues:
        // The edges passed over so far go behind t, which takes s's place.
        open.SetCurrent(t);
        open.RotateToCurrent();
        s = t;
        break;
      case Match::kSContinues: break;
    }
  }
}

bool CanIndexEveryPoint(const ZonePool& zones, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const ImageZone* zone = zones.Find(i);
    if (!zone || !zone->points) continue;
    for (std::uint32_t j = 0; j < zone->pointCount; ++j)
      if (!OpenEdgeIndex::CanIndex(zone->points[j])) return false;
  }
  return true;
}

// The edges of a zone, each matched against the open edges as it comes.
void AddZoneEdges(const ImageZone& zone, ColorArea* area, OpenEdges& edges, ColorAreaBorderList& borders) {
  const std::uint32_t n = zone.pointCount;
  for (std::uint32_t j = 0; j < n; ++j) {
    edges.AddFirst(zone.points[j], zone.points[(j + 1) % n], area);
    MatchFirstEdge(edges, borders);
  }
}

}  // namespace

void MatchAreaSegment(OList& open, OList& spare, ColorAreaBorderList& borders) {
  OpenEdges edges(open, spare, nullptr);
  MatchFirstEdge(edges, borders);
}

void AddOuterBorders(OList& open, OList& spare, ColorAreaBorderList& borders) {
  for (Otrezok* e = open.First(); e; e = OList::NextOf(e))
    AppendBorder(borders, AreaOfEdge(*e), nullptr, e->start, e->end);
  open.MoveAllToLast(spare);
}

void BuildAreaBorders(const ZonePool& zones, ColorAreaList& areas, ColorAreaBorderList& borders,
                      BorderSearch search) {
  OList open, spare;
  const std::uint32_t count = std::min(zones.count, ZonePool::kCapacity);
  OpenEdgeIndex index;
  const bool indexed = search == BorderSearch::kIndexed && CanIndexEveryPoint(zones, count);
  OpenEdges edges(open, spare, indexed ? &index : nullptr);
  for (std::uint32_t i = count; i-- > 0;) {
    auto* area = new ColorArea;
    areas.AddLast(area);
    const ImageZone* zone = zones.Find(i);
    if (!zone) continue;
    std::copy(zone->colour, zone->colour + 3, area->colour);
    if (!zone->points) continue;
    area->area = std::fabs(zone->SignedArea());
    area->diameter = zone->Diameter();
    AddZoneEdges(*zone, area, edges, borders);
  }
  AddOuterBorders(open, spare, borders);
}

}  // namespace gem
