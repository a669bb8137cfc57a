#pragma once
// Whether a stone's mesh bounds a convex body. The facet search relies on
// it: inside a convex stone the line of a ray leaves through one facet
// only, so the first facet found that holds its point is the one; in any
// other stone the line may cross several facets, ahead and behind.

#include "optics/StoneMesh.h"

namespace gem {

// True when the facets form one closed surface (every edge shared by
// exactly two facets, every facet reached from every other across edges)
// and no facet's corner rises above the plane of a facet across an edge
// by more than rounding. A closed connected surface that is convex at every
// edge bounds a convex body, so the edges alone decide. A mesh without
// facets counts as convex.
bool MeshIsConvex(const StoneMesh& mesh);

}  // namespace gem
