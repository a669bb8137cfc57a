#pragma once
// Checks of a built facet model shared by the cut tests: closed topology,
// flat facets, the vertices a topology actually uses.

#include "cuts/Diamond.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace gem {

namespace facet_checks {

// Vertices named by at least one facet loop.
inline int UsedVertexCount(const POLYHEDRON& p) {
  std::set<int> used;
  for (int f = 0; f < p.facetCount; ++f) {
    const int n = FacetLoopLength(p.facets[f].loop);
    for (int i = 0; i < n; ++i) used.insert(p.facets[f].loop[i]);
  }
  return static_cast<int>(used.size());
}

// Every edge joins two different facets: the model is closed.
inline bool EveryEdgeJoinsTwoFacets(const POLYHEDRON& p) {
  for (int e = 0; e < p.edgeCount; ++e)
    if (p.edges[e].f1 == p.edges[e].f2) return false;
  return true;
}

// The largest distance of a facet's vertex from the facet's plane.
inline double LargestPlaneDistance(const POLYHEDRON& p, int facet) {
  double worst = 0.0;
  const PolyhedronFacet& f = p.facets[facet];
  const int n = FacetLoopLength(f.loop);
  for (int i = 0; i < n; ++i) worst = std::max(worst, std::abs(f.plane.Value(p.vertices[f.loop[i]])));
  return worst;
}

inline double LargestPlaneDistance(const POLYHEDRON& p) {
  double worst = 0.0;
  for (int f = 0; f < p.facetCount; ++f) worst = std::max(worst, LargestPlaneDistance(p, f));
  return worst;
}

// True when every vertex lies inside or on every facet plane: a convex stone
// whose planes face outward.
inline bool IsConvex(const POLYHEDRON& p, double tolerance) {
  for (int f = 0; f < p.facetCount; ++f)
    for (int v = 0; v < p.vertexCount; ++v)
      if (p.facets[f].plane.Value(p.vertices[v]) > tolerance) return false;
  return true;
}

}  // namespace facet_checks

}  // namespace gem
