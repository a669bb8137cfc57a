/*
 * Gives the three segment arrays one shared length; copies get their own arrays but point to the
 * same stone.
 */
#include "optics/RayPath.h"

namespace gem {

RayPath::RayPath(const FacetBounds& bounds, const StoneMesh& stone, int segments)
    : mesh(&stone),
      facetBounds(&bounds),
      segmentDirs(static_cast<std::size_t>(segments)),
      segmentLengths(static_cast<std::size_t>(segments)),
      segmentFacets(static_cast<std::size_t>(segments)),
      maxSegments(segments) {}

}  // namespace gem
