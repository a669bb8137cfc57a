#include "optics/InternalPath.h"

namespace gem {

int TraceInternalPath(int startFacet, const FacetBounds& bounds, Vec3 p, Vec3 d, int maxSegments,
                      Vec3* directions, double* lengths, int* facets) {
  const Plane3* const* table = bounds.Table();
  int current = startFacet;
  int k = 0;
  while (k < maxSegments) {
    // The first facet in table order, other than the one the ray is on,
    // that the ray leaves through and whose polygon holds the hit point.
    int hit = -1;
    double c = 0.0;
    double t = 0.0;
    Vec3 q{};
    for (int i = 0; table[i]; ++i) {
      if (i == current) continue;
      const Plane3& plane = table[i][0];
      c = Dot(plane.normal, d);
      if (!(c > 0.0)) continue;
      t = -(Dot(plane.normal, p) + plane.offset) / c;
      q = p + t * d;
      if (FacetHoldsPoint(table[i], q)) {
        hit = i;
        break;
      }
    }
    if (hit < 0) return k;

    directions[k] = d;
    lengths[k] = t;
    facets[k] = hit;
    d = d - 2.0 * c * table[hit][0].normal;
    p = q;
    current = hit;
    ++k;
  }
  return k;
}

}  // namespace gem
