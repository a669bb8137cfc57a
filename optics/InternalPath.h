#pragma once
// The internal path of a ray through the stone: from facet to facet by
// mirror reflection, as if every facet reflected it whole. The tracers
// record it once per image zone (with the mean index) and the path radiance
// then follows it at every sample wavelength.

#include "geometry/Vec3.h"
#include "optics/FacetBounds.h"

namespace gem {

// A recorded path: segment i runs along directions[i] (before the
// reflection at its end) for lengths[i] and ends on facet facets[i]. The
// arrays belong to the caller.
struct InternalPath {
  int segmentCount = 0;
  const Vec3* directions = nullptr;
  const double* lengths = nullptr;
  const int* facets = nullptr;
};

// Follows the ray from point p (on facet startFacet, which it cannot hit
// next; -1 for none) in direction d, recording at most maxSegments segments
// into the caller's arrays, and returns how many it recorded. It stops
// early when no facet holds the point where the ray meets its plane.
// Allocates nothing: it is the inner step of every picture and estimate.
int TraceInternalPath(int startFacet, const FacetBounds& bounds, Vec3 p, Vec3 d, int maxSegments,
                      Vec3* directions, double* lengths, int* facets);

}  // namespace gem
