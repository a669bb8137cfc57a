/*
 * Follows a ray inside the stone from facet to facet by mirror reflection, tracing a segment only
 * when Reach asks for it and writing it into the caller's arrays.
 */
#include "optics/InternalPath.h"

namespace gem {

InternalPathTracer::InternalPathTracer(const FacetBounds& bounds, int startFacet, Vec3 p, Vec3 d, int maxSegments,
                                       Vec3* directions, double* lengths, int* facets)
    : bounds_(&bounds),
      current_(startFacet),
      p_(p),
      d_(d),
      maxSegments_(maxSegments),
      directions_(directions),
      lengths_(lengths),
      facets_(facets) {}

// ended_ latches the first failed step, so later calls do not search again.
bool InternalPathTracer::Reach(int i) {
  while (count_ <= i && !ended_) ended_ = !TraceNext();
  return i < count_;
}

InternalPath InternalPathTracer::Path() { return {count_, directions_, lengths_, facets_, this}; }

bool InternalPathTracer::TraceNext() {
  if (count_ >= maxSegments_) return false;
  const int hit = bounds_->NextFacet(current_, p_, d_);
  if (hit < 0) return false;
  double c = 0.0, t = 0.0;
  Vec3 q{};
  StepReachesFacet(bounds_->Facet(static_cast<std::uint32_t>(hit)), p_, d_, c, t, q);

  directions_[count_] = d_;
  lengths_[count_] = t;
  facets_[count_] = hit;
  // Must come after the store above, which keeps the incoming direction. With c = 0.8 and normal
  // (0, 0, 1), (0.6, 0, 0.8) becomes (0.6, 0, -0.8).
  d_ = d_ - 2.0 * c * bounds_->FacetPlane(static_cast<std::uint32_t>(hit)).normal;
  p_ = q;
  current_ = hit;
  ++count_;
  return true;
}

int TraceInternalPath(int startFacet, const FacetBounds& bounds, Vec3 p, Vec3 d, int maxSegments, Vec3* directions,
                      double* lengths, int* facets) {
  InternalPathTracer tracer(bounds, startFacet, p, d, maxSegments, directions, lengths, facets);
  // With maxSegments 0 this asks for index -1, so the loop in Reach traces nothing.
  tracer.Reach(maxSegments - 1);
  return tracer.Count();
}

}  // namespace gem
