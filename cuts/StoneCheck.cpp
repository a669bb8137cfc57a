#include "cuts/StoneCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gem {

namespace {

bool Finite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One corner of one facet: the vertex, its neighbours along the loop (and
// the one after the next) and the facet.
struct Corner {
  int vertex;
  int previous;
  int next;
  int afterNext;
  int facet;
};

// An edge as the two facets run along it: f from a to b, g from b to a.
// fAfter and gAfter are the corners that follow the edge in each loop, the
// nearest corners of each facet off the edge.
struct Edge {
  int a, b;
  int f, g;
  int fAfter, gAfter;
};

// The corners grouped by vertex (a counting sort), each group in the order
// of the corners' next vertices: the corners at vertex v are
// at[first[v]] .. at[first[v + 1] - 1]. A lookup by vertex costs the
// logarithm of that vertex's corners, however many facets meet there.
struct CornersByVertex {
  std::vector<Corner> at;
  std::vector<int> first;

  CornersByVertex(const std::vector<Corner>& corners, int vertexCount) : first(vertexCount + 2, 0) {
    for (const Corner& c : corners) ++first[c.vertex + 2];
    for (int v = 2; v <= vertexCount + 1; ++v) first[v] += first[v - 1];
    at.resize(corners.size());
    for (const Corner& c : corners) at[first[c.vertex + 1]++] = c;
    for (int v = 0; v < vertexCount; ++v)
      std::sort(at.begin() + first[v], at.begin() + first[v + 1],
                [](const Corner& x, const Corner& y) { return x.next < y.next; });
  }
  const Corner* begin(int v) const { return at.data() + first[v]; }
  const Corner* end(int v) const { return at.data() + first[v + 1]; }
  // The corner at v whose loop goes on to w, and how many there are.
  const Corner* Towards(int v, int w, int* count) const {
    const auto [lo, hi] = std::equal_range(begin(v), end(v), w, Next{});
    *count = static_cast<int>(hi - lo);
    return lo == hi ? nullptr : lo;
  }

private:
  struct Next {
    bool operator()(const Corner& c, int w) const { return c.next < w; }
    bool operator()(int w, const Corner& c) const { return w < c.next; }
  };
};

StoneFault CheckNumbers(const POLYHEDRON& p) {
  for (int v = 0; v < p.vertexCount; ++v)
    if (!Finite(p.vertices[v])) return StoneFault::kNotFinite;
  for (int f = 0; f < p.facetCount; ++f)
    if (!Finite(p.facets[f].plane.normal) || !std::isfinite(p.facets[f].plane.offset))
      return StoneFault::kNotFinite;
  return StoneFault::kSound;
}

// Every facet's corners, facet by facet; false for a facet without a loop
// of three corners or more that name vertices.
bool CollectCorners(const POLYHEDRON& p, std::vector<Corner>* corners) {
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    if (!loop) return false;
    const int k = FacetLoopLength(loop) - 1;
    if (k < 3) return false;
    for (int i = 0; i < k; ++i) {
      if (loop[i] >= p.vertexCount) return false;
      corners->push_back({loop[i], loop[(i + k - 1) % k], loop[(i + 1) % k], loop[(i + 2) % k], f});
    }
  }
  return true;
}

// The largest side of the bounding box of the vertices the facets use.
double StoneSize(const POLYHEDRON& p, const std::vector<Corner>& corners) {
  Vector3d lo = p.vertices[corners.front().vertex], hi = lo;
  for (const Corner& c : corners) {
    const Vector3d& v = p.vertices[c.vertex];
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  }
  return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

// Area, a unit normal and every corner on the plane, facet by facet.
StoneFault CheckFacets(const POLYHEDRON& p, double tolerance) {
  for (int f = 0; f < p.facetCount; ++f) {
    const PolyhedronFacet& facet = p.facets[f];
    const double area = FacetAreaVector(facet.loop, p.vertices).Length();
    if (!(area > tolerance * tolerance) || !std::isfinite(area)) return StoneFault::kNoArea;
    if (!(std::fabs(facet.plane.normal.Length() - 1.0) <= kFlatTolerance)) return StoneFault::kNotUnitNormal;
    const int k = FacetLoopLength(facet.loop) - 1;
    for (int i = 0; i < k; ++i)
      if (!(std::fabs(facet.plane.Value(p.vertices[facet.loop[i]])) <= tolerance)) return StoneFault::kNotFlat;
  }
  return StoneFault::kSound;
}

std::pair<int, int> Key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// Pairs every edge a facet runs along from a to b with the one facet that
// runs along it from b to a; false when an edge is not on exactly two
// facets running opposite ways. edgeOf gives the edge a corner starts.
bool PairEdges(const CornersByVertex& byVertex, std::vector<Edge>* edges, std::vector<int>* edgeOf) {
  edgeOf->assign(byVertex.at.size(), -1);
  for (std::size_t i = 0; i < byVertex.at.size(); ++i) {
    const Corner& c = byVertex.at[i];
    int forward = 0, backward = 0;
    byVertex.Towards(c.vertex, c.next, &forward);
    const Corner* back = byVertex.Towards(c.next, c.vertex, &backward);
    if (forward != 1 || backward != 1 || back->facet == c.facet) return false;
    if (c.vertex > c.next) continue;  // the edge is made from its other corner
    (*edgeOf)[i] = static_cast<int>(edges->size());
    (*edgeOf)[static_cast<std::size_t>(back - byVertex.at.data())] = static_cast<int>(edges->size());
    edges->push_back({c.vertex, c.next, c.facet, back->facet, c.afterNext, back->afterNext});
  }
  return true;
}

// One edge record for every edge of the loops, naming its two facets.
bool EdgeTableAgrees(const POLYHEDRON& p, const CornersByVertex& byVertex, const std::vector<Edge>& edges,
                     const std::vector<int>& edgeOf) {
  if (p.edgeCount != edges.size()) return false;
  std::vector<bool> listed(edges.size(), false);
  for (int e = 0; e < p.edgeCount; ++e) {
    const PolyhedronEdge& r = p.edges[e];
    if (r.v1 >= p.vertexCount || r.v2 >= p.vertexCount) return false;
    int count = 0;
    const Corner* c = byVertex.Towards(r.v1, r.v2, &count);
    if (!c) c = byVertex.Towards(r.v2, r.v1, &count);
    if (!c) return false;
    const int edge = edgeOf[static_cast<std::size_t>(c - byVertex.at.data())];
    if (listed[edge]) return false;
    listed[edge] = true;
    if (Key(r.f1, r.f2) != Key(edges[edge].f, edges[edge].g)) return false;
  }
  return true;
}

StoneFault CheckClosed(const POLYHEDRON& p, const CornersByVertex& byVertex, std::vector<Edge>* edges) {
  std::vector<int> edgeOf;
  if (!PairEdges(byVertex, edges, &edgeOf) || !EdgeTableAgrees(p, byVertex, *edges, edgeOf))
    return StoneFault::kOpen;
  long used = 0;
  for (int v = 0; v < p.vertexCount; ++v)
    if (byVertex.begin(v) != byVertex.end(v)) ++used;
  // One closed surface without handles: V - E + F = 2.
  if (used - static_cast<long>(edges->size()) + p.facetCount != 2) return StoneFault::kOpen;
  return StoneFault::kSound;
}

// What a fold allowance names, in a form to look up.
struct Allowed {
  std::vector<std::pair<int, int>> edges;  // sorted keys
  std::vector<bool> vertices;              // the ends of those edges

  Allowed(const FoldAllowance& folds, int vertexCount) : vertices(vertexCount, false) {
    for (auto [a, b] : folds.edges) {
      edges.push_back(Key(a, b));
      if (a >= 0 && a < vertexCount) vertices[a] = true;
      if (b >= 0 && b < vertexCount) vertices[b] = true;
    }
    std::sort(edges.begin(), edges.end());
  }
  bool HasEdge(int a, int b) const { return std::binary_search(edges.begin(), edges.end(), Key(a, b)); }
};

// Twice the largest distance of a facet's corners from its first corner:
// no less than the facet's diameter.
std::vector<double> FacetExtents(const POLYHEDRON& p) {
  std::vector<double> extents(p.facetCount, 0.0);
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    const int k = FacetLoopLength(loop) - 1;
    for (int i = 1; i < k; ++i)
      extents[f] = std::max(extents[f], Length(p.vertices[loop[i]] - p.vertices[loop[0]]));
    extents[f] *= 2.0;
  }
  return extents;
}

// At every edge the two facets turn away from each other: the nearest
// corner of each lies on or below the other's plane, and the angle between
// their normals, carried across the wider facet, stays within the tolerance.
StoneFault CheckEdgeFolds(const POLYHEDRON& p, const std::vector<Edge>& edges, const Allowed& allowed,
                          double tolerance) {
  const std::vector<double> extents = FacetExtents(p);
  for (const Edge& e : edges) {
    if (allowed.HasEdge(e.a, e.b)) continue;
    const Plane& pf = p.facets[e.f].plane;
    const Plane& pg = p.facets[e.g].plane;
    if (pf.Value(p.vertices[e.gAfter]) > tolerance || pg.Value(p.vertices[e.fAfter]) > tolerance)
      return StoneFault::kFolded;
    const Vector3d d = p.vertices[e.b] - p.vertices[e.a];
    const double length = d.Length();
    if (!(length > tolerance)) continue;
    const double turn = Dot(Cross(pf.normal, pg.normal), d) / length;
    if (-turn * std::max(extents[e.f], extents[e.g]) > tolerance) return StoneFault::kFolded;
  }
  return StoneFault::kSound;
}

// A direction that every facet at the corner faces (positive against each
// normal), or none. Seen along it each facet's corner keeps its turn. A
// convex corner has one: the reverse of the mean edge direction (each edge
// lies below every facet's plane, and some edge off it), or at a flat
// corner the mean normal. A corner without one is no convex corner: a facet
// there faces against the others (turned over onto its neighbour, say).
bool FacedDirection(const POLYHEDRON& p, const Corner* first, const Corner* end, Vector3d* axis) {
  Vector3d normals, rays;
  const Vector3d& v = p.vertices[first->vertex];
  for (const Corner* c = first; c != end; ++c) {
    normals += p.facets[c->facet].plane.normal;
    rays += (p.vertices[c->next] - v).WithLength(1.0);
  }
  for (const Vector3d& candidate : {normals, -rays}) {
    const double length = candidate.Length();
    if (!(length > 0.0)) continue;
    *axis = candidate / length;
    bool faced = true;
    for (const Corner* c = first; c != end && faced; ++c)
      faced = Dot(p.facets[c->facet].plane.normal, *axis) > 1e-9;
    if (faced) return true;
  }
  return false;
}

// A measure of direction in the plane that grows with the angle, from 0 to
// 4 over a whole turn (one per quarter), without trigonometry.
double PseudoAngle(double x, double y) {
  const double r = std::fabs(x) + std::fabs(y);
  if (!(r > 0.0)) return 0.0;
  const double t = y / r;  // -1 .. 1 along each half
  return x >= 0.0 ? (y >= 0.0 ? t : 4.0 + t) : 2.0 - t;
}

// True when the corner of a facet lies within the tolerance of the line
// through its two neighbours along the loop, between them: the facet runs
// straight on there, and whether it bends in or out by that little is
// rounding.
bool RunsStraightOn(const Vector3d& toPrevious, const Vector3d& toNext, double tolerance) {
  if (!(Dot(toPrevious, toNext) < 0.0)) return false;
  return Cross(toPrevious, toNext).Length() <= tolerance * (toPrevious - toNext).Length();
}

// How many times the facets go round the corner about axis: each facet's
// corner turns from its next corner to its previous one, by less than half
// a turn seen along a direction every facet faces. A facet that runs
// straight on through the corner turns by half a turn, and its loop runs
// round its own normal, which faces the axis, so that half turn goes the
// way the others do: rounding may put it just past half a turn the other
// way, which it is not.
double TurnsAbout(const POLYHEDRON& p, const Corner* first, const Corner* end, const Vector3d& axis,
                  double tolerance) {
  const Vector3d u = std::fabs(axis.x) < 0.6 ? Cross(axis, Vector3d(1, 0, 0)) : Cross(axis, Vector3d(0, 1, 0));
  const Vector3d w = Cross(axis, u);
  const Vector3d& v = p.vertices[first->vertex];
  const auto angle = [&](int corner) {
    const Vector3d r = p.vertices[corner] - v;
    return PseudoAngle(Dot(r, u), Dot(r, w));
  };
  double total = 0.0;
  for (const Corner* c = first; c != end; ++c) {
    double step = angle(c->previous) - angle(c->next);
    if (step > 2.0) step -= 4.0;
    if (step <= -2.0) step += 4.0;
    if (step < 0.0 && RunsStraightOn(p.vertices[c->previous] - v, p.vertices[c->next] - v, tolerance)) step += 4.0;
    total += step;
  }
  return total / 4.0;
}

// One corner of the stone, with every facet that meets there: no edge
// rises above the plane across the facets' summed normal (which a convex
// corner's edges all lie below), every facet faces one way, and the facets
// go round the corner once (a corner whose facets wrap round twice passes
// every edge test and is still no convex corner).
bool CornerIsConvex(const POLYHEDRON& p, const Corner* first, const Corner* end, double tolerance) {
  Vector3d sum;
  for (const Corner* c = first; c != end; ++c) sum += p.facets[c->facet].plane.normal;
  const Vector3d& v = p.vertices[first->vertex];
  bool rays = true;
  if (sum.Length() > 0.0) {
    const Vector3d up = sum.WithLength(1.0);
    for (const Corner* c = first; c != end; ++c) {
      const Vector3d ray = p.vertices[c->next] - v;
      if (Dot(up, ray) > tolerance) return false;
      // Directions of edges shorter than the tolerance are rounding noise.
      rays = rays && ray.Length() > tolerance;
    }
  }
  if (!rays) return true;
  Vector3d axis;
  if (!FacedDirection(p, first, end, &axis)) return false;
  return std::fabs(std::fabs(TurnsAbout(p, first, end, axis, tolerance)) - 1.0) < 0.1;
}

StoneFault CheckCornerFolds(const POLYHEDRON& p, const CornersByVertex& byVertex, const Allowed& allowed,
                            double tolerance) {
  for (int v = 0; v < p.vertexCount; ++v) {
    if (byVertex.begin(v) == byVertex.end(v) || allowed.vertices[v]) continue;
    if (!CornerIsConvex(p, byVertex.begin(v), byVertex.end(v), tolerance)) return StoneFault::kFolded;
  }
  return StoneFault::kSound;
}

}  // namespace

StoneFault CheckStone(const POLYHEDRON& p, const FoldAllowance& folds) {
  if (p.facetCount == 0) return StoneFault::kSound;
  if (const StoneFault f = CheckNumbers(p); f != StoneFault::kSound) return f;
  std::vector<Corner> corners;
  if (!CollectCorners(p, &corners)) return StoneFault::kBadLoop;
  const double size = StoneSize(p, corners);
  if (!std::isfinite(size)) return StoneFault::kNotFinite;
  if (const StoneFault f = CheckFacets(p, kFlatTolerance * size); f != StoneFault::kSound) return f;
  const CornersByVertex byVertex(corners, p.vertexCount);
  std::vector<Edge> edges;
  if (const StoneFault f = CheckClosed(p, byVertex, &edges); f != StoneFault::kSound) return f;
  if (!folds.anywhere) {
    const Allowed allowed(folds, p.vertexCount);
    const double tolerance = kFoldTolerance * size;
    if (const StoneFault f = CheckEdgeFolds(p, edges, allowed, tolerance); f != StoneFault::kSound) return f;
    if (const StoneFault f = CheckCornerFolds(p, byVertex, allowed, tolerance); f != StoneFault::kSound) return f;
  }
  if (!(p.Volume() > 0.0)) return StoneFault::kNoVolume;
  return StoneFault::kSound;
}

const char* StoneFaultText(StoneFault fault) {
  switch (fault) {
    case StoneFault::kSound: return "sound";
    case StoneFault::kNotFinite: return "not finite";
    case StoneFault::kBadLoop: return "bad facet loop";
    case StoneFault::kNoArea: return "facet without area";
    case StoneFault::kNotUnitNormal: return "normal not of unit length";
    case StoneFault::kNotFlat: return "facet not flat";
    case StoneFault::kOpen: return "not closed";
    case StoneFault::kFolded: return "folded";
    case StoneFault::kNoVolume: return "no volume";
  }
  return "unknown";
}

}  // namespace gem
