#pragma once
// The internal path of a ray through the stone: from facet to facet by
// mirror reflection, as if every facet reflected it whole. The tracers
// record it once per image zone (with the mean index) and the path radiance
// then follows it at every sample wavelength.

#include "geometry/Vec3.h"
#include "optics/FacetBounds.h"

namespace gem {

class InternalPathTracer;

// A recorded path: segment i runs along directions[i] (before the
// reflection at its end) for lengths[i] and ends on facet facets[i]. The
// arrays belong to the caller. With a tracer, the segments beyond
// segmentCount are traced into the same arrays when a reader first asks
// for them (Reaches), so a walk that stops early pays only for the
// segments it used.
struct InternalPath {
  int segmentCount = 0;
  const Vec3* directions = nullptr;
  const double* lengths = nullptr;
  const int* facets = nullptr;
  InternalPathTracer* tracer = nullptr;

  // True when segment i is (now) recorded.
  bool Reaches(int i) const;
};

// Follows a ray one segment at a time, recording each into the caller's
// arrays: from point p (on facet startFacet, which it cannot hit next; -1
// for none) in direction d, at most maxSegments segments. It stops early
// when no facet holds the point where the ray meets its plane. The
// segments are those of TraceInternalPath, however far it is asked to go.
class InternalPathTracer {
public:
  InternalPathTracer(const FacetBounds& bounds, int startFacet, Vec3 p, Vec3 d, int maxSegments, Vec3* directions,
                     double* lengths, int* facets);

  // True when segment i is recorded, tracing the ones before it first.
  bool Reach(int i);
  int Count() const { return count_; }
  // The segments recorded so far, the later ones traced on demand.
  InternalPath Path();

private:
  bool TraceNext();

  const FacetBounds* bounds_;
  int current_;
  Vec3 p_, d_;
  int maxSegments_;
  Vec3* directions_;
  double* lengths_;
  int* facets_;
  int count_ = 0;
  bool ended_ = false;
};

inline bool InternalPath::Reaches(int i) const { return i < segmentCount || (tracer && tracer->Reach(i)); }

// The whole path at once: records up to maxSegments segments and returns
// how many. Allocates nothing: it is the inner step of every picture and
// estimate.
int TraceInternalPath(int startFacet, const FacetBounds& bounds, Vec3 p, Vec3 d, int maxSegments, Vec3* directions,
                      double* lengths, int* facets);

}  // namespace gem
