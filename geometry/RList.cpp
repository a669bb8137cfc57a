/*
 * Builds, chains, refines, clips and projects polygons whose edges are separate list items, so
 * each edge repeats the end of its predecessor as its own start. Much of the work goes through the
 * list cursor: an operation places it with GoFirst, and inserting, moving or removing edges acts
 * at it. ChainClosedLoop and SplitEdgeAt write the very same point into both edges at a joint,
 * which matters because clipping later compares ends exactly, without a tolerance.
 */
#include "geometry/RList.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/FacetRing.h"
#include "geometry/Numeric.h"
#include "geometry/Projection.h"

namespace gem {

double Rebro::SquaredDistanceTo(const Vec3& p) const {
  const Vec3 e = end - start, w = p - start;
  const double t = Dot(w, e), len = Dot(e, e);
  // This also catches an edge of length 0, where t and len are both 0, so the division below never
  // meets len = 0.
  if (t <= 0) return Dot(w, w);
  // Pythagoras: for the edge (0,0,0)-(4,0,0) and p = (1,3,0), t = 4 and len = 16 give 10 - 16/16 =
  // 9. fabs turns round a tiny negative left by rounding when p is on the edge.
  if (t < len) return std::fabs(Dot(w, w) - t * t / len);
  return LengthSquared(p - end);
}

// Swapping alone would turn a->b, b->c into b->a, c->b, which no longer joins in list order;
// reversing the list then gives c->b, b->a.
void RList::Reverse() {
  for (Rebro* e = First(); e; e = NextOf(e)) std::swap(e->start, e->end);
  DovrelList::Reverse();
}

Vec3 RList::Centroid() const {
  Vec3 sum{0, 0, 0};
  if (IsEmpty()) return sum;
  // For a triangle the mean of the corners is the exact area centroid, which the length-weighted
  // mean below in general is not.
  if (Count() < 4) {
    for (const Rebro* e = First(); e; e = NextOf(e)) sum = sum + e->start;
    return sum / Count();
  }
  double total = 0.0;
  for (const Rebro* e = First(); e; e = NextOf(e)) {
    const double len = Length(e->end - e->start);
    sum = sum + 0.5 * (e->start + e->end) * len;
    total += len;
  }
  return total == 0.0 ? Vec3{0, 0, 0} : sum / total;
}

namespace {

// True when r's end lies within 1e-9 of the line from r's start to e's end.
bool JointOnLine(const Rebro& r, const Rebro& e) {
  // |w x u| is |w| times the distance of r.end from the line, so comparing squares needs no root
  // and no division. When e ends where r starts, w is 0 and the test holds as 0 <= 0.
  const Vec3 u = r.end - r.start, w = e.end - r.start;
  return LengthSquared(Cross(w, u)) <= 1e-18 * LengthSquared(w);
}

}  // namespace

void RList::MergeCollinearEdges() {
  if (IsEmpty()) return;
  if (Count() < 3) {
    Clear();
    return;
  }
  RList merged;
  GoFirst();
  MoveCurrentToLast(merged);
  while (Rebro* e = First()) {
    Rebro* r = merged.Last();
    // TakeCurrent and MoveCurrentToLast act on the cursor, so it has to be on e first.
    GoFirst();
    if (JointOnLine(*r, *e)) {
      r->end = e->end;
      delete TakeCurrent();
    } else {
      MoveCurrentToLast(merged);
    }
  }
  // The loop never compared the last run with the first. If they share a line, the last run takes
  // over the first one's end, and the polygon then starts at another corner.
  if (merged.Count() > 1 && JointOnLine(*merged.Last(), *merged.First())) {
    merged.Last()->end = merged.First()->end;
    delete merged.TakeFirst();
  }
  // A polygon whose vertices all lie on one line has no area left.
  if (merged.Count() == 1) merged.Clear();
  Swap(*this, merged);
}

// Edges not needed for the loop stay in the source. A round that fails, or whose loop merges away
// to nothing, deletes at least the edge it began with, so the outer loop ends; if no loop can be
// closed, both lists end up empty.
void ZRList::ChainClosedLoop(ZRList& source) {
  Clear();
  source.GoFirst();
  while (!source.IsEmpty()) {
    source.MoveCurrentAfter(*this);
    const Vec3 head = Current()->start;
    Vec3 tail = Current()->end;
    bool gaveUp = false;
    while (!NearlyEqual3d(tail, head)) {
      Rebro* s = source.Current();
      if (!s) {
        gaveUp = true;
        break;
      }
      if (NearlyEqual3d(tail, s->start)) {
        source.MoveCurrentAfter(*this);
        // The two ends agree only within the tolerance; copying tail makes the joint exact. The
        // search then restarts at the head, since an edge passed over before may fit the new tail.
        s->start = tail;
        tail = s->end;
        source.GoFirst();
      } else if (!source.Forward()) {
        gaveUp = true;
        break;
      }
    }
    if (!gaveUp) {
      Current()->end = head;
      MergeCollinearEdges();
      if (!IsEmpty()) return;
    }
    Clear();
    source.GoFirst();
  }
}

// In a closed chain the sum does not depend on where the origin lies. The unit square with a
// corner at the origin gives cross products 0, 1, 1, 0 and so the area 1.
double EdgeListArea(const RList& list) {
  Vec3 sum{0, 0, 0};
  for (const Rebro* e = list.First(); e; e = RList::NextOf(e)) sum = sum + Cross(e->start, e->end);
  return 0.5 * Length(sum);
}

double EdgeFootParameter(Vec3 a, Vec3 b, Vec3 p) {
  const double t = Dot(p - a, b - a), len = LengthSquared(b - a);
  return (0 < t && t < len) ? t / len : 0.0;
}

namespace {

Rebro* TakeSpareOrNew(RList& spare) { return spare.IsEmpty() ? new Rebro : spare.TakeFirst(); }

}  // namespace

void SplitEdgeAt(RList& list, double t, RList& spare) {
  Rebro* old = list.Current();
  if (!old) return;
  Rebro* part = TakeSpareOrNew(spare);
  list.InsertAfter(part);
  const Vec3 q = (1 - t) * old->start + t * old->end;
  // The far end must be saved in the new edge before old->end is overwritten.
  part->end = old->end;
  part->start = q;
  old->end = q;
}

void RefinePolygon(RList& list, Vec3 p, RList& spare) {
  const std::uint32_t n = list.Count();
  if (n < 3 || n > 20) return;
  std::vector<double> lengths;
  double sum = 0.0, smallest = 0.0;
  for (const Rebro* e = list.First(); e; e = RList::NextOf(e)) {
    const double len = Length(e->end - e->start);
    smallest = lengths.empty() ? len : std::fmin(smallest, len);
    lengths.push_back(len);
    sum += len;
  }
  // Half the mean length of the edges without the shortest: lengths 4, 4, 4, 1 give h = 0.5 * 12 /
  // 3 = 2.
  const double h = 0.5 * (sum - smallest) / (n - 1);

  list.GoFirst();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Rebro* e = list.Current();
    const double t = EdgeFootParameter(e->start, e->end, p), a = lengths[i] * t;
    // Both pieces must be at least 0.66 h long, 1.32 for h = 2. After a split the far part is
    // current, so the single Forward below still reaches the next original edge and lengths[i]
    // stays in step.
    if (0.66 * h <= a && 0.66 * h <= lengths[i] - a) SplitEdgeAt(list, t, spare);
    list.Forward();
  }
  // The long-edge pass needs pieces of positive length to end. h is 0 only
  // when every edge has length 0 (and NaN for coordinates that are not
  // finite), and then no edge is longer than h / 0.66 anyway.
  if (!(h > 0)) return;

  list.GoFirst();
  double len = Length(list.Current()->end - list.Current()->start);
  for (;;) {
    const double r = h / len;
    // Cuts off pieces of length h while the rest exceeds h / 0.66. With h = 2, an edge of 8 leaves
    // 6, 4 and then 2, where r = 1 stops it; the last piece is thus never shorter than about half
    // of h.
    if (r < 0.66) {
      SplitEdgeAt(list, r, spare);
      len -= h;
      continue;
    }
    if (!list.Forward()) break;
    len = Length(list.Current()->end - list.Current()->start);
  }
}

namespace {

// Makes the list hold n edges, recycling its own and the spare's.
void ReuseEdges(RList& list, std::uint32_t n, RList& spare) {
  // The list's own edges pass through the spare too, so callers must write both ends of every edge
  // afterwards.
  list.MoveAllToLast(spare);
  spare.MoveFirstItemsTo(n, list);
  while (list.Count() < n) list.InsertAfter(new Rebro);
}

}  // namespace

void SetEdgeListFromPoints(RList& list, const Vec3* p, int n, RList& spare) {
  if (n < 1) {
    list.MoveAllToLast(spare);
    return;
  }
  ReuseEdges(list, static_cast<std::uint32_t>(n), spare);
  int i = 0;
  for (Rebro* e = list.First(); e; e = RList::NextOf(e), ++i) {
    e->start = p[i];
    e->end = p[i + 1 < n ? i + 1 : 0];
  }
}

void MeshFacetToEdges(RList& list, const std::uint32_t* ring, const Vec3* vertices, RList& spare) {
  // A ring repeats its first index at the end: 5, 7, 9, 5 makes three edges, and ring[j + 1] needs
  // no wrap.
  const int k = FacetRingLength(ring) - 1;
  ReuseEdges(list, static_cast<std::uint32_t>(k), spare);
  int j = 0;
  for (Rebro* e = list.First(); e; e = RList::NextOf(e), ++j) {
    e->start = vertices[ring[j]];
    e->end = vertices[ring[j + 1]];
  }
}

namespace {

// Keeps, shortens or drops each edge by where its two ends lie (dropped
// edges go to spare when there is one).
void CutEdgesByPlane(RList& list, const Plane3& plane, RList* spare) {
  auto f = [&plane](const Vec3& p) { return Dot(plane.normal, p) + plane.offset; };
  // In a closed chain the last end is also the first start, so each plane value is computed once
  // and handed on as f0.
  double f0 = f(list.Last()->end);
  list.GoFirst();
  while (Rebro* e = list.Current()) {
    const double f1 = f(e->end);
    if (f0 >= 0 && f1 >= 0) {
      // This must be read before e leaves the list. Stopping there keeps the loop from going on
      // with an edge it has already handled.
      const bool wasLast = e == list.Last();
      if (spare) list.MoveCurrentToLast(*spare);
      else delete list.TakeCurrent();
      f0 = f1;
      if (wasLast) break;
      continue;
    }
    // The factor is the fraction of the edge to the crossing: f0 = 1, f1 = -3 moves the start
    // forward by 1/4. In the other case f0 = -3, f1 = 1 gives -1/4, which pulls the end back.
    if (f0 > 0 && f1 < 0) e->start = e->start + (e->end - e->start) * (f0 / (f0 - f1));
    else if (f0 < 0 && f1 > 0) e->end = e->end + (e->end - e->start) * (f1 / (f0 - f1));
    f0 = f1;
    if (!list.Forward()) break;
  }
}

// Closes the gaps with edges in the plane (taken from spare while it has
// some). The unchanged ends were carried bit for bit, so exact comparison
// finds exactly the cut places.
void CloseGaps(RList& list, RList* spare) {
  auto insertGap = [&](const Vec3& from, const Vec3& to) {
    if (spare && !spare->IsEmpty()) {
      spare->Current()->start = from;
      spare->Current()->end = to;
      spare->Current()->SetInfo(0);
      spare->MoveCurrentBefore(list);
    } else {
      auto* gap = new Rebro(from, to);
      gap->SetInfo(0);
      list.InsertBefore(gap);
    }
  };
  list.GoFirst();
  Rebro* prev = list.Current();
  while (list.Forward()) {
    Rebro* cur = list.Current();
    if (!(cur->start == prev->end)) {
      insertGap(prev->end, cur->start);
      // Steps from the inserted edge back to cur.
      list.Forward();
    }
    prev = cur;
  }
  if (!(list.First()->start == list.Last()->end)) {
    list.GoFirst();
    insertGap(list.Last()->end, list.First()->start);
  }
}

// Clipping the square (0,0), (4,0), (4,4), (0,4) with x - 3 < 0 shortens the bottom and top edges
// to x = 3, drops the right one and leaves a gap that is closed by (3,0)-(3,4).
void Clip(RList& list, const Plane3& plane, RList* spare) {
  if (list.IsEmpty()) return;
  CutEdgesByPlane(list, plane, spare);
  if (!list.IsEmpty()) CloseGaps(list, spare);
}

}  // namespace

void ClipEdgeListByPlane(RList& list, const Plane3& plane) { Clip(list, plane, nullptr); }

void ClipEdgeListByPlaneToSpare(RList& list, const Plane3& plane, RList& spare) { Clip(list, plane, &spare); }

void ResizeEdgeList(RList& list, std::int32_t n) {
  if (n < 1) {
    list.Clear();
    return;
  }
  const auto wanted = static_cast<std::uint32_t>(n);
  while (list.Count() > wanted) delete list.TakeCurrent();
  while (list.Count() < wanted) list.AddLast(new Rebro);
}

void ProjectMeshFacet(OList& outline, const std::uint32_t* ring, const Vec3& normal, const Vec3* vertices,
                      OList& spare) {
  const auto k = static_cast<std::uint32_t>(FacetRingLength(ring) - 1);
  outline.MoveAllToLast(spare);
  spare.MoveFirstItemsTo(k, outline);
  while (outline.Count() < k) outline.AddLast(new Otrezok);
  const Projection proj = SelectProjection(normal);
  int j = 0;
  for (Otrezok* s = outline.First(); s; s = OList::NextOf(s), ++j) {
    s->start = proj(vertices[ring[j]]);
    s->end = proj(vertices[ring[j + 1]]);
  }
}

void ProjectEdgesToDominantPlane(OList& outline, const RList& list, const Vec3& normal) {
  ResizeOutline(outline, static_cast<std::int32_t>(list.Count()));
  const Projection proj = SelectProjection(normal);
  Otrezok* s = outline.First();
  for (const Rebro* e = list.First(); e && s; e = RList::NextOf(e), s = OList::NextOf(s)) {
    s->start = proj(e->start);
    s->end = proj(e->end);
  }
}

namespace {

// The inverse of the dominant-axis projection onto the plane.
Vec3 Lift(const Vector2d& uv, const Plane3& plane) {
  const Vec3& n = plane.normal;
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  Vec3 p{0, 0, 0};
  // The choice of axis and the order of the two coordinates must match SelectProjection. The third
  // coordinate solves the plane equation: normal (0,0,2), offset -6 and uv (1,5) give x = 1, y =
  // 5, z = 6/2 = 3.
  if (ax >= ay && ax >= az) {
    if (n.x > 0) p.y = uv.x, p.z = uv.y;
    else p.z = uv.x, p.y = uv.y;
    p.x = -(n.y * p.y + n.z * p.z + plane.offset) / n.x;
  } else if (ay >= az) {
    if (n.y > 0) p.z = uv.x, p.x = uv.y;
    else p.x = uv.x, p.z = uv.y;
    p.y = -(n.x * p.x + n.z * p.z + plane.offset) / n.y;
  } else {
    if (n.z > 0) p.x = uv.x, p.y = uv.y;
    else p.y = uv.x, p.x = uv.y;
    p.z = -(n.x * p.x + n.y * p.y + plane.offset) / n.z;
  }
  return p;
}

}  // namespace

void LiftOutlineToPlane(RList& list, const OList& outline, const Plane3& plane) {
  ResizeEdgeList(list, static_cast<std::int32_t>(outline.Count()));
  Rebro* e = list.First();
  for (const Otrezok* s = outline.First(); s && e; s = OList::NextOf(s), e = RList::NextOf(e)) {
    e->start = Lift(s->start, plane);
    e->end = Lift(s->end, plane);
  }
}

}  // namespace gem
