/*
 * Cuts a polygon into triangles and, on top of that, into convex pieces. The ear clipper fills a
 * table of half-edges, three consecutive records to a triangle; ImproveTriangulation relinks them
 * in place, after which only the next links tell which three belong together, and
 * TriangulatePolygon reads the triangles out. DecomposeIntoConvexPolygons takes the inner edges of
 * that result as candidate diagonals and splits at corners that are not convex. A twin of m, one
 * past the last record, means no neighbour is recorded.
 */
#include "geometry/Triangulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/ListArrayHolder.h"

namespace gem {

namespace {

// The ring of vertices not yet clipped: next vertex and the record that
// will be the twin of the ring edge from that vertex to its next.
struct RingLink {
  std::uint32_t next;
  std::uint32_t half;
};

class EarClipper {
public:
  EarClipper(std::uint32_t n, const Vector2d* p, HalfEdge* table) : n_(n), m_(3 * n - 6), p_(p), table_(table) {
    ring_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) ring_[i] = {i + 1 < n ? i + 1 : 0, m_};
  }

  // Clipping n - k ears and then a fan of k - 2 triangles makes n - 2 in total, so the table is
  // filled completely even when clipping gets stuck and the fan has to cover the rest.
  void Run() {
    std::uint32_t k = n_, a = 0;
    bool relaxed = false;
    while (k > 3) {
      bool clipped = false;
      for (std::uint32_t tries = 0;;) {
        // The corner tested is the one after a. When it is clipped, a stays where it is and is
        // tried again with its new neighbour.
        if (IsEar(a, relaxed)) {
          WriteTriangle(a, false);
          --k;
          clipped = true;
          break;
        }
        a = ring_[a].next;
        if (++tries < k) continue;
        // No ear in a full turn: from now on accept any corner that turns
        // the right way; a full turn without even one ends the clipping.
        if (relaxed || k < 4) break;
        relaxed = true;
        tries = 0;
      }
      if (!clipped) break;
    }
    while (k > 2) {
      WriteTriangle(a, k == 3);
      --k;
    }
  }

private:
  bool IsEar(std::uint32_t a, bool relaxed) const {
    const std::uint32_t b = ring_[a].next, c = ring_[b].next;
    const Vector2d &pa = p_[a], &pb = p_[b], &pc = p_[c];
    const double cr = Cross(pb - pa, pc - pb), dt = Dot(pc - pb, pb - pa);
    // Besides left turns this accepts a corner that folds straight back or repeats a point: steps
    // (1,0) and (-1,0) give cr = 0, dt = -1. A corner that runs straight on has dt > 0 and is
    // refused.
    const bool candidate = cr > 0 || (cr == 0 && dt <= 0);
    if (!candidate) return false;
    if (cr == 0 || relaxed) return true;
    return !Blocked(a, b, c);
  }

  // True when an edge of the rest of the ring crosses into the ear.
  bool Blocked(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
    const Vector2d &pa = p_[a], &pb = p_[b], &pc = p_[c];
    auto sab = [&](const Vector2d& x) { return Cross(pb - pa, x - pb); };
    auto sbc = [&](const Vector2d& x) { return Cross(pc - pb, x - pc); };
    auto sca = [&](const Vector2d& x) { return Cross(pa - pc, x - pa); };
    std::uint32_t prev = c;
    for (;;) {
      const std::uint32_t cur = ring_[prev].next;
      const Vector2d &x0 = p_[prev], &x1 = p_[cur];
      // A separating-line test: the edge misses the ear if both its ends are on or outside one
      // side of the triangle, or if the three corners do not lie strictly on both sides of the
      // edge's line. Mere touching therefore does not block.
      if ((sab(x0) > 0 || sab(x1) > 0) && (sbc(x0) > 0 || sbc(x1) > 0) && (sca(x0) > 0 || sca(x1) > 0)) {
        const Vector2d e = x1 - x0;
        const double va = Cross(e, x1 - pa), vb = Cross(e, x1 - pb), vc = Cross(e, x1 - pc);
        const double lo = std::min({va, vb, vc}), hi = std::max({va, vb, vc});
        // The walk ends with the edge from a to b, a side of the ear itself, which must not count.
        if (lo < 0 && hi > 0 && cur != b) return true;
      }
      if (cur == b) return false;
      prev = cur;
    }
  }

  // Triangle (a, next a, next next a); the last one of the fan also records
  // the twin of its closing edge.
  void WriteTriangle(std::uint32_t a, bool last) {
    const std::uint32_t b = ring_[a].next, c = ring_[b].next;
    const std::uint32_t r = 3 * t_;
    table_[r] = {r + 1, ring_[a].half, a};
    table_[r + 1] = {r + 2, ring_[b].half, b};
    table_[r + 2] = {r, last ? ring_[c].half : m_, c};
    // The new ring edge a-c remembers r + 2 as its future twin. In a square whose first ear is 0,
    // 1, 2, record 2 is the side 2-0; the next triangle 0, 2, 3 then writes twin 2 into record 3.
    ring_[a] = {c, r + 2};
    ++t_;
  }

  std::uint32_t n_, m_;
  const Vector2d* p_;
  HalfEdge* table_;
  std::vector<RingLink> ring_;
  std::uint32_t t_ = 0;
};

}  // namespace

std::uint32_t TriangulateByEarClipping(std::uint32_t n, const Vector2d* p, HalfEdge* table) {
  if (n < 3) return 0;
  const std::uint32_t m = 3 * n - 6;
  if (n == 3) {
    table[0] = {1, m, 0};
    table[1] = {2, m, 1};
    table[2] = {0, m, 2};
    return 3;
  }
  EarClipper(n, p, table).Run();
  return m;
}

void ImproveTriangulation(const TriangleQuality& q, const QualityCombine& g, std::uint32_t m, HalfEdge* h) {
  if (!(m > 5 && m % 3 == 0)) return;
  const std::uint32_t triangles = m / 3;
  std::vector<double> quality(triangles);
  std::vector<std::uint32_t> owner(m);
  std::vector<Item<double>*> edgeItem(m, nullptr);
  List<Item<double>> queue;
  for (std::uint32_t t = 0; t < triangles; ++t) {
    const std::uint32_t h0 = 3 * t, h1 = h[h0].next, h2 = h[h1].next;
    quality[t] = q(h[h0].origin, h[h1].origin, h[h2].origin);
    for (std::uint32_t r : {h0, h1, h2}) owner[r] = t;
    for (std::uint32_t r : {h0, h1, h2}) {
      // The twin is known only in the later triangle, so each inner edge gets one item, and the
      // quality of the earlier triangle has already been computed.
      if (h[r].twin >= m) continue;
      auto* item = new Item<double>(g(quality[t], quality[h[r].twin / 3]));
      item->SetInfo(static_cast<std::int32_t>(r));
      queue.AddLast(item);
      edgeItem[r] = edgeItem[h[r].twin] = item;
    }
  }
  const auto mInfo = static_cast<std::int32_t>(m);
  // An item's info word is the record of its edge while it waits and that plus m once it has been
  // handled, so 2m must fit in a signed 32-bit word. NextOf is read after the body, so items put
  // back at the tail are still reached.
  for (Item<double>* e = queue.First(); e; e = List<Item<double>>::NextOf(e)) {
    const auto a = static_cast<std::uint32_t>(e->Info());
    const std::uint32_t a1 = h[a].next, a2 = h[a1].next;
    const std::uint32_t b = h[a].twin, b1 = h[b].next, b2 = h[b1].next;
    const std::uint32_t va = h[a].origin, vb = h[a1].origin, vc = h[a2].origin, vd = h[b2].origin;
    // The triangles va, vb, vc and vb, va, vd would become vd, vb, vc and vc, va, vd. If the four
    // points are not convex, one of these is clockwise, which TQ_MinTan rates negative.
    const double q1 = q(vd, vb, vc), q2 = q(vc, va, vd), v = g(q1, q2);
    // A tie, such as the two diagonals of a square, must not flip, or it could flip back and
    // forth.
    if (v > e->value) {
      e->value = v;
      quality[owner[a]] = q1;
      owner[b2] = owner[a];
      quality[owner[b]] = q2;
      owner[a2] = owner[b];
      // Relinks the six records into a, b2, a1 and b, a2, b1. The twin fields stay valid: a and b
      // remain each other's twins, and the other four still lie on their old edges.
      h[a].origin = vc;
      h[a].next = b2;
      h[b2].next = a1;
      h[a1].next = a;
      h[b].origin = vd;
      h[b].next = a2;
      h[a2].next = b1;
      h[b1].next = b;
      for (std::uint32_t r : {a2, a1, b2, b1}) {
        Item<double>* item = edgeItem[r];
        if (!item) continue;
        // The triangle beside this outer edge has changed, so an edge already handled goes back to
        // the tail; one still waiting only gets its new value.
        if (item->Info() >= mInfo) {
          item->SetInfo(item->Info() - mInfo);
          queue.Remove(item);
          queue.AddLast(item);
        }
        const auto rec = static_cast<std::uint32_t>(item->Info());
        // After a flip, record / 3 no longer names the triangle, hence the lookup through owner.
        item->value = g(quality[owner[rec]], quality[owner[h[rec].twin]]);
      }
    }
    e->SetInfo(e->Info() + mInfo);
  }
}

std::uint32_t TriangulatePolygon(const TriangleQuality& q, const QualityCombine& g, std::uint32_t n,
                                 const Vector2d* p, std::uint32_t* triangles) {
  if (n < 3) return 0;
  std::vector<HalfEdge> table(3 * n - 6);
  const std::uint32_t m = TriangulateByEarClipping(n, p, table.data());
  ImproveTriangulation(q, g, m, table.data());
  std::uint32_t count = 0;
  for (std::uint32_t r = 0; r < m && count < n - 2; ++r) {
    // An origin of n, which is no vertex index, marks the records of a triangle already written.
    if (table[r].origin >= n) continue;
    const std::uint32_t r1 = table[r].next, r2 = table[r1].next;
    triangles[3 * count] = table[r].origin;
    triangles[3 * count + 1] = table[r1].origin;
    triangles[3 * count + 2] = table[r2].origin;
    table[r].origin = table[r1].origin = table[r2].origin = n;
    ++count;
  }
  return count == n - 2 ? count : 0;
}

namespace {

Vector2d UnitOrZero(const Vector2d& v) {
  const double len2 = Dot(v, v);
  return len2 == 0 ? v : v / std::sqrt(len2);
}

// The diagonal at a reflex or straight corner whose far end is still in
// the piece and which lies nearest the corner's bisector; null for none.
DovrelItem* ChooseDiagonal(const DovrelList& piece, const DovrelList& diagonals, const Vector2d* p, std::int32_t v,
                           std::int32_t prev, std::int32_t next) {
  const Vector2d w0 = UnitOrZero(p[prev] - p[v]), w1 = UnitOrZero(p[next] - p[v]);
  DovrelItem* best = nullptr;
  double bestValue = 0.0;
  for (DovrelItem* d = diagonals.First(); d; d = d->Next()) {
    if (!piece.Find(InfoEQ(d->Info()))) continue;
    // For unit vectors w0 - w1 is perpendicular to the bisector, so the value is 0 for a diagonal
    // along it. At a straight corner it is 0 for a diagonal at right angles to the sides.
    const double value = std::fabs(Dot(UnitOrZero(p[d->Info()] - p[v]), w0 - w1));
    if (!best || value < bestValue) {
      best = d;
      bestValue = value;
    }
  }
  return best;
}

// Walks the piece once; splits it along the first usable diagonal at a
// reflex corner into the piece (v ... d) and a new one (d ... v), which is
// returned. Null when no corner needs a split.
DovrelList* SplitAtReflexCorner(DovrelList& piece, ListArrayHolder& diagonals, const Vector2d* p) {
  for (DovrelItem* item = piece.First(); item; item = item->Next()) {
    const std::int32_t v = item->Info();
    const std::int32_t prev = (item->Prev() ? item->Prev() : piece.Last())->Info();
    const std::int32_t next = (item->Next() ? item->Next() : piece.First())->Info();
    // A negative cross product means a convex corner; straight corners, with 0, go on to be split
    // as well.
    if (Cross(p[prev] - p[v], p[next] - p[v]) < 0) continue;
    DovrelList& fromV = diagonals[v];
    DovrelItem* chosen = ChooseDiagonal(piece, fromV, p, v, prev, next);
    if (!chosen) continue;
    const std::int32_t d = chosen->Info();
    DovrelList& fromD = diagonals[d];
    // The find also places fromD's cursor on the item that is moved below.
    if (!fromD.FindFirst(InfoEQ(v))) continue;
    // Example: in the piece 0 1 2 3 4 5 with v = 2 and d = 5, rotating gives 2 3 4 5 0 1. The
    // piece keeps 2 3 4 5, and the rest 0 1 becomes 5 0 1 2 once the two diagonal items are added
    // at its ends.
    piece.SetCurrent(item);
    piece.RotateToCurrent();
    piece.FindLast(InfoEQ(d));
    auto* rest = new DovrelList;
    piece.MoveAfterCurrentTo(*rest);
    // The diagonal's two items become the shared corners of the two pieces.
    fromD.MoveCurrentToLast(*rest);
    fromV.SetCurrent(chosen);
    fromV.MoveCurrentToFirst(*rest);
    return rest;
  }
  return nullptr;
}

}  // namespace

void DecomposeIntoConvexPolygons(const Vector2d* p, std::int32_t n, List<DovrelList>& out) {
  auto* whole = new DovrelList;
  for (std::int32_t i = 0; i < n; ++i) {
    auto* corner = new DovrelItem;
    corner->SetInfo(i);
    whole->AddLast(corner);
  }
  List<DovrelList> work;
  work.AddLast(whole);
  // The polygon goes out as a single piece, an empty one for n < 1; the former contents of out
  // leave with work.
  if (n < 4) {
    DovrelList::Swap(work, out);
    return;
  }
  out.Clear();
  const auto count = static_cast<std::uint32_t>(n);
  std::vector<std::uint32_t> triangles(3 * (count - 2));
  const TQ_MinTan<double, Vector2d> quality(p);
  const Min2a<double> combine;
  const std::uint32_t made = TriangulatePolygon(quality, combine, count, p, triangles.data());
  ListArrayHolder diagonals(count);
  for (std::uint32_t t = 0; t < made; ++t) {
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t x = triangles[3 * t + e], y = triangles[3 * t + (e + 1) % 3];
      // Takes each diagonal once, from the triangle that runs it upward. Sides x, x + 1 fail the
      // test, and the closing side runs from n - 1 down to 0 and fails too.
      if (!(x + 1 < y)) continue;
      auto* toY = new DovrelItem;
      toY->SetInfo(static_cast<std::int32_t>(y));
      diagonals[x].AddLast(toY);
      auto* toX = new DovrelItem;
      toX->SetInfo(static_cast<std::int32_t>(x));
      diagonals[y].AddLast(toX);
    }
  }
  // Pieces split off join the tail of work and get their own turn. Without any diagonals the
  // polygon goes out undivided.
  while (DovrelList* piece = work.Current()) {
    while (piece->Count() > 3) {
      DovrelList* rest = SplitAtReflexCorner(*piece, diagonals, p);
      if (!rest) break;
      work.AddLast(rest);
    }
    work.MoveCurrentToLast(out);
  }
}

}  // namespace gem
