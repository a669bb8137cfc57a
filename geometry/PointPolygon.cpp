/*
 * Measures, widens, reorders and combines closed polygons held as point arrays. The sweep takes
 * from each of two polygons the run of vertices facing away from the other's apex and joins the
 * runs with two bridge points. The clip instead turns p into an edge list and cuts it by one plane
 * per edge of q, borrowing edges from the caller's spare list and parking them there at the end.
 * Both return a plain copy of p when a and b coincide.
 */
#include "geometry/PointPolygon.h"

#include <cmath>
#include <utility>

#include "geometry/Plane3.h"

namespace gem {

double PolygonArea(const Vec3* p, int n) {
  Vec3 sum{0, 0, 0};
  for (int i = 0; i < n; ++i) sum = sum + Cross(p[i], p[i + 1 < n ? i + 1 : 0]);
  return 0.5 * Length(sum);
}

void OffsetPolygonAboutApex(Vec3* p, int n, Vec3 apex, double d) {
  if (n < 1) return;
  // Each vertex needs its neighbours' old positions, and the loop overwrites p as it goes.
  const std::vector<Vec3> before(p, p + n);
  for (int i = 0; i < n; ++i) {
    const Vec3 prev = before[(i + n - 1) % n] - apex, cur = before[i] - apex, next = before[(i + 1) % n] - apex;
    const Vec3 np = Cross(prev, cur), nq = Cross(cur, next);
    // Edge times plane normal points away from the polygon in either turning direction, since
    // reversing the order flips both factors.
    const Vec3 m = 0.5 * (Cross(cur - prev, np) + Cross(next - cur, nq));
    const double len2 = LengthSquared(m);
    if (len2 == 0.0) continue;
    p[i] = p[i] + d * m / std::sqrt(len2);
  }
}

namespace {

double TurnAbout(const Vec3& apex, const Vec3& a, const Vec3& b) { return Dot(apex, Cross(a - apex, b - apex)); }

}  // namespace

void OrderPolygonAroundApex(Vec3* p, int n, Vec3 apex) {
  if (n < 2) return;
  const double reference = TurnAbout(apex, p[n - 1], p[0]);
  // Far more than an ordering of a convex polygon ever takes.
  long swapsLeft = 4L * n * n + 16;
  int i = 0;
  while (i < n) {
    const int j = i + 1 < n ? i + 1 : 0;
    if (TurnAbout(apex, p[i], p[j]) * reference < 0) {
      // With n = 4 the budget is 80 swaps; when it runs out the points stay in the order reached
      // so far.
      if (--swapsLeft < 0) return;
      std::swap(p[i], p[j]);
      i = i >= 2 ? i - 1 : 1;
    } else {
      ++i;
    }
  }
}

PositiveRun FindPositiveRun(const Vec3* p, int n, Vec3 q, Vec3 m) {
  PositiveRun run;
  // An empty polygon has no run (and no p[0] to look at).
  if (n < 1) {
    run.failed = true;
    return run;
  }
  auto s = [&](int i) { return Dot(p[i] - q, m); };
  if (s(0) >= 0) {
    int i = 1;
    while (i < n && s(i) > 0) run.last = i++;
    if (i >= n) {
      run.failed = true;
      return run;
    }
    for (int j = i + 1; j < n; ++j) {
      if (s(j) > 0) {
        run.first = j;
        break;
      }
    }
  } else {
    int i = 1;
    while (i < n && !(s(i) > 0)) ++i;
    if (i >= n) {
      run.failed = true;
      return run;
    }
    run.first = run.last = i;
    while (run.last + 1 < n && s(run.last + 1) > 0) ++run.last;
  }
  // A run that wraps past the end has last < first: with n = 6 and vertices 0, 1, 4 and 5
  // positive, first = 4 and last = 1, so the length is 1 - 4 + 1 + 6 = 4.
  run.length = run.last - run.first + 1 + (run.last < run.first ? n : 0);
  if (run.length >= n) run.failed = true;
  return run;
}

namespace {

// The limit is on the square, so points closer than 1e-4 coincide.
bool SamePlace(const Vec3& a, const Vec3& b) { return LengthSquared(b - a) < 1e-8; }

void CopyOf(const Vec3* p, int n, PolygonResult* out) {
  out->points.assign(p, p + n);
  out->count = n;
  out->area = PolygonArea(p, n);
}

int Mod(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

void SweepPolygonOutline(const Vec3* p, Vec3 a, int n, const Vec3* q, Vec3 b, int k, Vec3 c, PolygonResult* out,
                         RList&) {
  out->failed = false;
  if (SamePlace(a, b)) {
    CopyOf(p, n, out);
    return;
  }
  const PositiveRun run1 = FindPositiveRun(p, n, a, a - b);
  if (run1.failed) {
    out->failed = true;
    return;
  }
  const PositiveRun run2 = FindPositiveRun(q, k, b, b - a);
  if (run2.failed) {
    out->failed = true;
    return;
  }
  Plane3 f;
  f.SetThroughPoints(a, b, c);
  // The candidate farther from the plane through a, b and c; ties go to v.
  auto bridge = [&f](const Vec3& u, const Vec3& v) {
    const double fu = std::fabs(Dot(f.normal, u) + f.offset), fv = std::fabs(Dot(f.normal, v) + f.offset);
    return fv >= fu ? v : u;
  };
  std::vector<Vec3> points;
  points.reserve(run1.length + run2.length + 2);
  for (int i = 0; i < run1.length; ++i) points.push_back(p[(run1.first + i) % n]);
  // The outline leaves p just past its run and enters q just before its own, so only one of those
  // two neighbours is kept; this relies on p and q turning the same way.
  points.push_back(bridge(p[(run1.last + 1) % n], q[Mod(run2.first - 1, k)]));
  for (int i = 0; i < run2.length; ++i) points.push_back(q[(run2.first + i) % k]);
  points.push_back(bridge(q[(run2.last + 1) % k], p[Mod(run1.first - 1, n)]));
  // Count and area must be read before the move below empties the local vector.
  out->count = static_cast<int>(points.size());
  out->area = PolygonArea(points.data(), out->count);
  out->points = std::move(points);
}

void ClipPolygonToPyramid(const Vec3* p, Vec3 a, int n, const Vec3* q, Vec3 b, int k, Vec3 c, PolygonResult* out,
                          RList& spare) {
  out->failed = false;
  if (SamePlace(a, b)) {
    CopyOf(p, n, out);
    return;
  }
  ZRList list;
  SetEdgeListFromPoints(list, p, n, spare);
  for (int i = 0; i < k; ++i) {
    Plane3 side;
    // When q runs counter-clockwise seen from c, these normals point out of the pyramid; reversing
    // q flips them.
    side.SetThroughPoints(c, q[i], q[i + 1 < k ? i + 1 : 0]);
    ClipEdgeListByPlaneToSpare(list, side, spare);
  }
  out->count = static_cast<int>(list.Count());
  // The points are left as the caller passed them here, so count, not the vector's size, tells
  // whether there is a polygon.
  if (out->count <= 2) {
    out->area = 0.0;
  } else {
    out->points.clear();
    for (const Rebro* e = list.First(); e; e = RList::NextOf(e)) out->points.push_back(e->start);
    out->area = EdgeListArea(list);
  }
  list.MoveAllToLast(spare);
}

}  // namespace gem
