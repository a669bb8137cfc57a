#include "optics/InternalPath.h"

namespace gem {

InternalPathTracer::InternalPathTracer(const FacetBounds& bounds, int startFacet, Vec3 p, Vec3 d, int maxSegments,
                                       Vec3* directions, double* lengths, int* facets)
    : table_(bounds.Table()),
      current_(startFacet),
      p_(p),
      d_(d),
      maxSegments_(maxSegments),
      directions_(directions),
      lengths_(lengths),
      facets_(facets) {}

bool InternalPathTracer::Reach(int i) {
  while (count_ <= i && !ended_) ended_ = !TraceNext();
  return i < count_;
}

InternalPath InternalPathTracer::Path() { return {count_, directions_, lengths_, facets_, this}; }

bool InternalPathTracer::TraceNext() {
  if (count_ >= maxSegments_) return false;
  // The first facet in table order, other than the one the ray is on, that
  // the ray leaves through and whose polygon holds the hit point.
  int hit = -1;
  double c = 0.0;
  double t = 0.0;
  Vec3 q{};
  for (int i = 0; table_[i]; ++i) {
    if (i == current_) continue;
    const Plane3& plane = table_[i][0];
    c = Dot(plane.normal, d_);
    if (!(c > 0.0)) continue;
    t = -(Dot(plane.normal, p_) + plane.offset) / c;
    q = p_ + t * d_;
    if (FacetHoldsPoint(table_[i], q)) {
      hit = i;
      break;
    }
  }
  if (hit < 0) return false;

  directions_[count_] = d_;
  lengths_[count_] = t;
  facets_[count_] = hit;
  d_ = d_ - 2.0 * c * table_[hit][0].normal;
  p_ = q;
  current_ = hit;
  ++count_;
  return true;
}

int TraceInternalPath(int startFacet, const FacetBounds& bounds, Vec3 p, Vec3 d, int maxSegments,
                      Vec3* directions, double* lengths, int* facets) {
  InternalPathTracer tracer(bounds, startFacet, p, d, maxSegments, directions, lengths, facets);
  tracer.Reach(maxSegments - 1);
  return tracer.Count();
}

}  // namespace gem
