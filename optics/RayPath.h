#pragma once
// RayPath: the one record of a ray pass that every zone's ray reuses: the
// snapshot of the stone being traced, the zone's start point and entry
// facet, and room for the segments of the zone's internal path (traced as
// far as the zone's colour needs them).

#include <cstddef>
#include <span>
#include <vector>

#include "geometry/Vec3.h"
#include "optics/FacetBounds.h"
#include "optics/InternalPath.h"
#include "optics/StoneBody.h"
#include "optics/StoneMesh.h"

namespace gem {

struct RayPath {
  // The stone and its bounds must outlive the record; maxSegments must not
  // be negative (the scene only holds checked counts).
  RayPath(const FacetBounds& bounds, const StoneMesh& stone, int segments)
      : mesh(&stone),
        facetBounds(&bounds),
        segmentDirs(static_cast<std::size_t>(segments)),
        segmentLengths(static_cast<std::size_t>(segments)),
        segmentFacets(static_cast<std::size_t>(segments)),
        maxSegments(segments) {}

  double scale = 1.0;  // perspective scale of the start point (1 without perspective)
  double spare = 0.0;
  Vec3 start{0.0, 0.0, 0.0};     // start of the zone's rays: the piece's centroid
  Vec3 viewDir{0.0, 0.0, -1.0};  // the eye looks along it
  const StoneMesh* mesh;
  int facet = -1;  // the facet the piece is seen through
  const FacetBounds* facetBounds;
  // One record per facet of the mesh (the stone's own, or one per piece of
  // a facet the mesh split): which facets let light out, which shed light.
  std::span<const StoneFacetRecord> facetRecords;
  std::vector<Vec3> segmentDirs;  // direction of each internal segment
  std::vector<double> segmentLengths;
  std::vector<int> segmentFacets;  // facet at which each segment ends
  int maxSegments;
};

}  // namespace gem
