#include "geometry/OutlineIntersection.h"

#include <algorithm>

#include "geometry/Numeric.h"

namespace gem {

namespace {

// Where segments come from and go to: a spare list, or the heap.
class SegmentSource {
public:
  explicit SegmentSource(OList* spare) : spare_(spare) {}

  // Drops a segment already unlinked from its list.
  void Drop(Otrezok* s) {
    if (spare_) spare_->AddLast(s);
    else delete s;
  }
  // Drops the current segment of a list.
  void DropCurrent(OList& list) {
    if (spare_) list.MoveCurrentToLast(*spare_);
    else delete list.TakeCurrent();
  }
  // Drops every segment of a list.
  void DropAll(OList& list) {
    if (spare_) list.MoveAllToLast(*spare_);
    else list.Clear();
  }
  // Links a zero-length segment at p before (or after) the output's cursor.
  void InsertPoint(OList& out, const Vector2d& p, bool before) {
    if (spare_) {
      if (spare_->IsEmpty()) spare_->AddLast(new Otrezok);
      Otrezok* s = spare_->Current();
      s->start = s->end = p;
      if (before) spare_->MoveCurrentBefore(out);
      else spare_->MoveCurrentAfter(out);
    } else {
      auto* s = new Otrezok(p, p);
      if (before) out.InsertBefore(s);
      else out.InsertAfter(s);
    }
  }
  OList* spare() const { return spare_; }

private:
  OList* spare_;
};

double Side(const ChordLine& l, const Vector2d& p) { return l.ux * p.y - l.uy * p.x + l.c; }

// The vertex rule counts a vertex touched from the positive side twice and
// one touched from the negative side not at all, so a closed outline yields
// an even number of points.
bool CrossingPoint(double f0, double f1, const Otrezok& s, Vector2d* p) {
  constexpr double tol = kPolygonTolerance;
  const bool pos0 = f0 > tol, neg0 = f0<-tol, pos1 = f1> tol, neg1 = f1 < -tol;
  const bool on0 = !pos0 && !neg0, on1 = !pos1 && !neg1;
  if ((pos0 && pos1) || (neg0 && neg1) || (on0 && on1)) return false;
  if (on0) {
    *p = s.start;
    return f1 > f0;
  }
  if (on1) {
    *p = s.end;
    return f1 <= f0;
  }
  *p = s.start + (s.end - s.start) * (f0 / (f0 - f1));
  return true;
}

void LineChords(const OList& outline, const ChordLine& line, OList& out, SegmentSource& source) {
  const Otrezok* first = outline.First();
  if (!first) return;
  const Vector2d u(line.ux, line.uy);
  double f0 = Side(line, first->start);
  for (const Otrezok* s = first; s; s = OList::NextOf(s)) {
    const double f1 = Side(line, s->end);
    Vector2d p;
    if (CrossingPoint(f0, f1, *s, &p)) {
      out.GoFirst();
      while (out.Current() && !(Dot(p - out.Current()->start, u) < 0) && out.Forward()) {
      }
      const bool before = out.Current() && Dot(p - out.Current()->start, u) < 0;
      source.InsertPoint(out, p, before);
    }
    f0 = f1;
  }
  // Pair the points into chords: each odd item takes the end of the even
  // one after it; an odd last point stays as a zero-length chord.
  out.GoFirst();
  while (Otrezok* a = out.Current()) {
    if (!out.Forward()) break;
    a->end = out.Current()->end;
    source.DropCurrent(out);
    // The cursor is now on the next pair's first point, or back on a when
    // the dropped point was the last.
    if (out.Current() == a) break;
  }
}

void SegmentParts(const OList& outline, const Otrezok& segment, OList& out, SegmentSource& source) {
  const Vector2d d = segment.end - segment.start;
  if (IsNearZero2d(d)) return;
  Vector2d u = d;
  const double len2 = Dot(d, d);
  if (len2 != 0) u = d / std::sqrt(len2);
  const ChordLine line{u.x, u.y, segment.start.x * u.y - segment.start.y * u.x};
  OList chords;
  LineChords(outline, line, chords, source);
  const double a = Dot(u, segment.start), b = Dot(u, segment.end);
  chords.GoLast();
  while (Otrezok* c = chords.Current()) {
    const double s = Dot(u, c->start), e = Dot(u, c->end);
    if (e < a || s > b) {
      source.DropCurrent(chords);
      continue;
    }
    if (s < a) c->start = segment.start;
    if (e > b) c->end = segment.end;
    if (NearlyEqual2d(c->start, c->end)) source.DropCurrent(chords);
    else chords.MoveCurrentAfter(out);
  }
}

struct Box {
  double minX, maxX, minY, maxY;
};

Box StartPointBox(const OList& outline) {
  const Otrezok* s = outline.First();
  Box box{s->start.x, s->start.x, s->start.y, s->start.y};
  for (; s; s = OList::NextOf(s)) {
    box.minX = std::min(box.minX, s->start.x);
    box.maxX = std::max(box.maxX, s->start.x);
    box.minY = std::min(box.minY, s->start.y);
    box.maxY = std::max(box.maxY, s->start.y);
  }
  return box;
}

bool Meets(const Otrezok& s, const Box& box) {
  return (s.start.x <= box.maxX || s.end.x <= box.maxX) && (box.minX <= s.start.x || box.minX <= s.end.x) &&
         (s.start.y <= box.maxY || s.end.y <= box.maxY) && (box.minY <= s.start.y || box.minY <= s.end.y);
}

void PartsInsideOther(const OList& from, const OList& other, OList& parts, SegmentSource& source) {
  const Box box = StartPointBox(other);
  for (const Otrezok* s = from.First(); s; s = OList::NextOf(s))
    if (Meets(*s, box)) SegmentParts(other, *s, parts, source);
}

// Boundary shared by both outlines and running the same way is kept once:
// each part of b absorbs the overlapping collinear parts of a.
void MergeSameWay(OList& partsA, OList& partsB, SegmentSource& source) {
  while (!partsB.IsEmpty()) {
    Otrezok* q = partsB.Current();
    const Vector2d g = q->end - q->start;
    const double qs = Dot(g, q->start), qe = Dot(g, q->end);
    partsA.GoFirst();
    while (Otrezok* r = partsA.Current()) {
      if (q->IsCollinearWith(*r)) {
        const double ts = Dot(g, r->start), te = Dot(g, r->end);
        if (ts <= qe && qs <= te && ts <= te) {
          if (ts < qs) q->start = r->start;
          if (te > qe) q->end = r->end;
          source.DropCurrent(partsA);
          continue;
        }
      }
      if (!partsA.Forward()) break;
    }
    partsB.MoveCurrentToLast(partsA);
  }
}

// Boundary shared by both outlines and running opposite ways cancels out.
void CancelOpposite(OList& parts, OList& out, SegmentSource& source) {
  while (Otrezok* r = parts.Current()) {
    Otrezok* o = out.First();
    while (o && !r->IsReverseOf(*o)) o = OList::NextOf(o);
    if (o) {
      source.Drop(static_cast<Otrezok*>(out.Remove(o)));
      source.DropCurrent(parts);
    } else {
      parts.MoveCurrentAfter(out);
    }
  }
}

void Intersect(OList& a, OList& b, OList& out, SegmentSource& source) {
  source.DropAll(out);
  if (a.IsEmpty() || b.IsEmpty()) return;
  OList partsA, partsB;
  PartsInsideOther(a, b, partsA, source);
  PartsInsideOther(b, a, partsB, source);
  if (!partsA.IsEmpty()) {
    MergeSameWay(partsA, partsB, source);
    CancelOpposite(partsA, out, source);
  }
  CancelOpposite(partsB, out, source);
}

}  // namespace

void LineChordsInOutline(const OList& outline, const ChordLine& line, OList& out) {
  SegmentSource heap(nullptr);
  LineChords(outline, line, out, heap);
}

void LineChordsInOutlineToSpare(const OList& outline, const ChordLine& line, OList& out, OList& spare) {
  SegmentSource recycle(&spare);
  LineChords(outline, line, out, recycle);
}

void SegmentPartsInside(const OList& outline, const Otrezok& segment, OList& out) {
  SegmentSource heap(nullptr);
  SegmentParts(outline, segment, out, heap);
}

void SegmentPartsInsideToSpare(const OList& outline, const Otrezok& segment, OList& out, OList& spare) {
  SegmentSource recycle(&spare);
  SegmentParts(outline, segment, out, recycle);
}

void IntersectOutlines(OList& a, OList& b, OList& out) {
  SegmentSource heap(nullptr);
  Intersect(a, b, out, heap);
}

void IntersectOutlinesToSpare(OList& a, OList& b, OList& out, OList& spare) {
  SegmentSource recycle(&spare);
  Intersect(a, b, out, recycle);
}

}  // namespace gem
