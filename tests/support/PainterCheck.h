#pragma once
// The painter's check of a back-to-front facet order: counts the pairs where
// a facet turned away from the eye is painted after a facet turned towards
// it whose shadow (its projection along the viewing direction) overlaps its
// own. For a convex solid seen from afar that count must be 0.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/OutlineIntersection.h"
#include "geometry/Polyhedron.h"
#include "geometry/Vec3.h"

namespace gem {

namespace painter {

// Projects facet f onto the plane across e, counter-clockwise.
inline ZOList Shadow(const POLYHEDRON& p, int f, const Vec3& u, const Vec3& w) {
  const std::uint16_t* loop = p.facets[f].loop;
  const int n = FacetLoopLength(loop) - 1;
  std::vector<Vector2d> pts;
  for (int i = 0; i < n; ++i) {
    const Vector3d& v = p.vertices[loop[i]];
    const Vec3 q{v.x, v.y, v.z};
    pts.push_back({Dot(q, u), Dot(q, w)});
  }
  double area = 0;
  for (int i = 0; i < n; ++i) area += Cross(pts[i], pts[(i + 1) % n]);
  if (area < 0) std::reverse(pts.begin(), pts.end());
  return ZOList(n, pts.data());
}

inline double OverlapArea(ZOList& a, ZOList& b) {
  OList boundary;
  IntersectOutlines(a, b, boundary);
  ZOList chain;
  chain.ChainFrom(boundary);
  return chain.Count() >= 3 ? std::fabs(chain.TwiceSignedArea()) / 2 : 0.0;
}

// Pairs where a facet turned away from the eye comes after a facet turned
// towards it whose shadow overlaps its own.
inline int HiddenAfterCovering(const POLYHEDRON& solid, const Vector3d& eye) {
  const Vec3 e = Vec3{eye.x, eye.y, eye.z} / Length(Vec3{eye.x, eye.y, eye.z});
  Vec3 u, w;
  CompleteBasis(e, &u, &w);
  const Vector3d ev(e.x, e.y, e.z);
  int wrong = 0;
  for (int i = 0; i < solid.facetCount; ++i) {
    if (Dot(solid.facets[i].plane.normal, ev) <= 0) continue;
    ZOList front = Shadow(solid, i, u, w);
    for (int j = i + 1; j < solid.facetCount; ++j) {
      if (Dot(solid.facets[j].plane.normal, ev) >= 0) continue;
      ZOList back = Shadow(solid, j, u, w);
      if (OverlapArea(front, back) > 1e-9) ++wrong;
    }
  }
  return wrong;
}

}  // namespace painter

}  // namespace gem
