#include "geometry/OList.h"

#include <cmath>
#include <utility>

#include "geometry/Numeric.h"

namespace gem {

bool Otrezok::IsReverseOf(const Otrezok& other) const {
  return NearlyEqual2d(other.start, end) && NearlyEqual2d(other.end, start);
}

bool Otrezok::IsCollinearWith(const Otrezok& other) const {
  return AreParallel2d(start - end, other.start - other.end) &&
         AreParallel2d(start - other.end, other.start - end) &&
         AreParallel2d(end - other.end, other.start - start);
}

ZOList::ZOList(std::int32_t n, const Vector2d* p) {
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t prev = i == 0 ? n - 1 : i - 1;
    if (p[prev] == p[i]) continue;
    AddLast(new Otrezok(p[prev], p[i]));
  }
}

double OList::TwiceSignedArea() const {
  double sum = 0.0;
  for (const Otrezok* s = First(); s; s = NextOf(s)) sum += s->start.x * s->end.y - s->start.y * s->end.x;
  return sum;
}

double OList::SignedSquaredDistance(const Vector2d& p) const {
  const Otrezok* first = First();
  if (!first) return 0.0;
  double best = 0.0;
  const Otrezok* nearest = nullptr;
  bool atVertex = true;
  for (const Otrezok* s = first; s; s = NextOf(s)) {
    const Vector2d w = p - s->start;
    const double d2 = Dot(w, w);
    if (s == first || std::fabs(best) > d2) {
      best = d2;
      nearest = s;
      atVertex = true;
    }
    const Vector2d e = s->end - s->start;
    const double t = Dot(e, w), len = Dot(e, e);
    if (t >= 0 && t <= len && len != 0) {
      const double c = w.x * e.y - e.x * w.y;
      const double value = c * std::fabs(c) / len;
      if (std::fabs(best) > std::fabs(value)) {
        best = value;
        nearest = s;
        atVertex = false;
      }
    }
  }
  if (!atVertex) return best;
  // At a vertex the sign follows the corner: reflex corners of a
  // counter-clockwise outline lie on the inside.
  const Otrezok* r = PrevOf(nearest) ? PrevOf(nearest) : Last();
  const Vector2d& s0 = nearest->start;
  const double turn =
      (s0.x - r->start.x) * (nearest->end.y - s0.y) - (s0.y - r->start.y) * (nearest->end.x - s0.x);
  return turn < 0 ? -best : best;
}

void OList::Reverse() {
  for (Otrezok* s = First(); s; s = NextOf(s)) std::swap(s->start, s->end);
  DovrelList::Reverse();
}

// One walk over the source: a segment that continues the chain joins it
// and the walk starts again from the source's first; one that does not is
// passed over; at the source's end the chain is as long as it gets.
void OList::ChainFrom(OList& source) {
  Clear();
  source.GoFirst();
  if (source.IsEmpty()) return;
  ChainEnds ends;
  auto startChain = [&](bool fromLast) {
    if (fromLast) source.GoLast();
    else source.GoFirst();
    source.MoveCurrentAfter(*this);
    ends.head = Current()->start;
    ends.tail = Current()->end;
  };
  startChain(false);
  for (;;) {
    Otrezok* s = source.Current();
    if (s && JoinToChain(source, *s, ends)) {
      if (!NearlyEqual2d(ends.tail, ends.head)) {
        source.GoFirst();
        continue;
      }
    } else if (s && s != source.Last()) {
      source.Forward();
      continue;
    } else if (s && Count() == 1) {
      // A lone segment that leads nowhere is dropped; the next chain starts
      // from the source's last segment and looks through the whole source.
      Clear();
      startChain(true);
      source.GoFirst();
      continue;
    }
    if (CloseChain(ends)) return;
    Clear();
    if (source.IsEmpty()) return;
    startChain(false);
  }
}

bool OList::JoinToChain(OList& source, Otrezok& s, ChainEnds& ends) {
  if (NearlyEqual2d(ends.tail, s.start)) {
    GoLast();
    source.MoveCurrentAfter(*this);
    s.start = ends.tail;
    ends.tail = s.end;
    return true;
  }
  if (NearlyEqual2d(ends.head, s.end)) {
    GoFirst();
    source.MoveCurrentBefore(*this);
    s.end = ends.head;
    ends.head = s.start;
    return true;
  }
  return false;
}

bool OList::CloseChain(const ChainEnds& ends) {
  if (NearlyEqual2d(ends.tail, ends.head)) {
    Current()->end = ends.head;
    return true;
  }
  if (Count() >= 2) {
    AddLast(new Otrezok(ends.tail, ends.head));
    return true;
  }
  return false;
}

void ResizeOutline(OList& list, std::int32_t n) {
  if (n < 1) {
    list.Clear();
    return;
  }
  const auto wanted = static_cast<std::uint32_t>(n);
  while (list.Count() > wanted) delete list.TakeLast();
  while (list.Count() < wanted) list.AddLast(new Otrezok);
}

}  // namespace gem
