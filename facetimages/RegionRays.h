#pragma once
// The central-ray tracers of the facet-image pass: the ray through a
// region's centroid (and one through each of its vertices) refracted into
// the stone at the region's facet and followed from facet to facet, with
// the Fresnel split at each; where light leaves, the exit point, the
// outgoing directions and the weight go into the region's sample grid.
//
// Image segments (the first `order`) record an exit only from segment k on
// (the region's image order) and only when more than 0.005 of the light
// leaves; they stop when 0.05 or less is left inside. Extra segments follow
// the deepest order's light further and record each exit alike.

#include <cstdint>
#include <vector>

#include "geometry/RList.h"
#include "optics/FacetBounds.h"
#include "optics/SampleGrid.h"

namespace gem {

struct RegionRayRequest {
  const FacetBounds* bounds = nullptr;
  int facet = -1;  // the region's facet
  const RList* region = nullptr;
  Vec3 direction{0.0, 0.0, -1.0};  // unit: from the eye through the centroid
  Vec3 eyeOffset{0.0, 0.0, 0.0};   // E: a vertex ray runs along vertex + E
  double index = 2.42;
  double absorption = 0.0;
  int imageOrder = 0;     // k
  int imageSegments = 1;  // order = k + 1
  int extraSegments = 0;
};

// Traces, searching each exit facet; true when an exit was recorded.
bool TraceRegionRay(const RegionRayRequest& request, SampleGrid& grid);
// The facets the central ray meets one after another (at the request's
// index), at most `segments` of them.
std::vector<int> TraceRegionPath(const RegionRayRequest& request, int segments);
// As TraceRegionRay along a given sequence of facets.
bool TraceRegionRayOnPath(const RegionRayRequest& request, const std::vector<int>& path, SampleGrid& grid);

// The light left inside below which a path ends, and the least exit weight
// that is recorded.
inline constexpr double kRegionPathCutoff = 0.05;
inline constexpr double kLeastExitWeight = 0.005;

}  // namespace gem
