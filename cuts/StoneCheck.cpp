#include "cuts/StoneCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace gem {

namespace {

bool Finite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One corner of one facet: the vertex, its neighbours along the loop and
// the facet.
struct Corner {
  int vertex;
  int previous;
  int next;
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
      corners->push_back({loop[i], loop[(i + k - 1) % k], loop[(i + 1) % k], f});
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

// Pairs every directed edge of the loops with its reverse; false when an
// edge is not on exactly two facets running opposite ways.
bool PairEdges(const POLYHEDRON& p, std::vector<Edge>* edges) {
  struct Directed {
    int from, to, facet, after;
  };
  std::vector<Directed> directed;
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    const int k = FacetLoopLength(loop) - 1;
    for (int i = 0; i < k; ++i) directed.push_back({loop[i], loop[(i + 1) % k], f, loop[(i + 2) % k]});
  }
  std::sort(directed.begin(), directed.end(), [](const Directed& x, const Directed& y) {
    return std::make_pair(Key(x.from, x.to), x.from) < std::make_pair(Key(y.from, y.to), y.from);
  });
  for (std::size_t i = 0; i < directed.size(); i += 2) {
    if (i + 1 == directed.size()) return false;
    const Directed& x = directed[i];
    const Directed& y = directed[i + 1];
    const bool last = i + 2 == directed.size();
    if (Key(x.from, x.to) != Key(y.from, y.to) || x.from != y.to || x.facet == y.facet) return false;
    if (!last && Key(directed[i + 2].from, directed[i + 2].to) == Key(x.from, x.to)) return false;
    edges->push_back({x.from, x.to, x.facet, y.facet, x.after, y.after});
  }
  return true;
}

// Each edge record names an edge of the loops and its two facets, and there
// is one record per edge.
bool EdgeTableAgrees(const POLYHEDRON& p, const std::vector<Edge>& edges) {
  if (p.edgeCount != edges.size()) return false;
  for (int e = 0; e < p.edgeCount; ++e) {
    const PolyhedronEdge& r = p.edges[e];
    const auto key = Key(r.v1, r.v2);
    const auto before = [](const Edge& x, const std::pair<int, int>& k) { return Key(x.a, x.b) < k; };
    const auto it = std::lower_bound(edges.begin(), edges.end(), key, before);
    if (it == edges.end() || Key(it->a, it->b) != key) return false;
    if (Key(r.f1, r.f2) != Key(it->f, it->g)) return false;
  }
  return true;
}

StoneFault CheckClosed(const POLYHEDRON& p, const std::vector<Corner>& corners, std::vector<Edge>* edges) {
  if (!PairEdges(p, edges) || !EdgeTableAgrees(p, *edges)) return StoneFault::kOpen;
  std::vector<bool> used(p.vertexCount, false);
  long usedCount = 0;
  for (const Corner& c : corners)
    if (!used[c.vertex]) {
      used[c.vertex] = true;
      ++usedCount;
    }
  // One closed surface without handles: V - E + F = 2.
  if (usedCount - static_cast<long>(edges->size()) + p.facetCount != 2) return StoneFault::kOpen;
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

// The angle from a to b about axis, both taken in the plane across it.
double AngleAbout(const Vector3d& axis, const Vector3d& a, const Vector3d& b) {
  const Vector3d pa = a - axis * Dot(a, axis);
  const Vector3d pb = b - axis * Dot(b, axis);
  return std::atan2(Dot(Cross(pa, pb), axis), Dot(pa, pb));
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
  double total = 0.0;
  for (const Corner* c = first; c != end; ++c)
    total += AngleAbout(axis, p.vertices[c->next] - v, p.vertices[c->previous] - v);
  constexpr double kTurn = 2.0 * std::numbers::pi;
  return std::fabs(std::fabs(total) - kTurn) < 0.5;
}

StoneFault CheckCornerFolds(const POLYHEDRON& p, std::vector<Corner> corners, const Allowed& allowed,
                            double tolerance) {
  std::sort(corners.begin(), corners.end(), [](const Corner& x, const Corner& y) { return x.vertex < y.vertex; });
  for (std::size_t i = 0; i < corners.size();) {
    std::size_t j = i;
    while (j < corners.size() && corners[j].vertex == corners[i].vertex) ++j;
    if (!allowed.vertices[corners[i].vertex] &&
        !CornerIsConvex(p, corners.data() + i, corners.data() + j, tolerance))
      return StoneFault::kFolded;
    i = j;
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
  std::vector<Edge> edges;
  if (const StoneFault f = CheckClosed(p, corners, &edges); f != StoneFault::kSound) return f;
  if (!folds.anywhere) {
    const Allowed allowed(folds, p.vertexCount);
    const double tolerance = kFoldTolerance * size;
    if (const StoneFault f = CheckEdgeFolds(p, edges, allowed, tolerance); f != StoneFault::kSound) return f;
    if (const StoneFault f = CheckCornerFolds(p, std::move(corners), allowed, tolerance); f != StoneFault::kSound)
      return f;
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
