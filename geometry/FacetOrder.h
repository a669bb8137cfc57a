#pragma once
// The drawn copy of the stone: every non-convex facet replaced by convex
// pieces with the same plane, and the facets ordered back to front along a
// viewing vector, so that painting them in order hides what lies behind.

#include <cstdint>
#include <vector>

#include "geometry/Polyhedron.h"
#include "geometry/Vector3d.h"

namespace gem {

// A facet of the drawn copy before it is stored: a closed loop (the first
// index repeated at its end) and its plane.
struct FacetPiece {
  std::vector<std::uint16_t> loop;
  Plane plane;
};

// Appends one piece per convex piece of facet i (same plane). A facet with
// fewer than three vertices gives nothing.
void SplitFacetIntoConvexPieces(const POLYHEDRON& p, int i, std::vector<FacetPiece>& out);

// Replaces the facets by convex ones ordered back to front for an eye in
// the direction e (the stone about the origin; only the direction counts)
// and rebuilds the edge table: first the facets turned away from the eye
// (stored normal . e <= 0), then those turned towards it, each group in
// increasing order of the mean position of its vertices along e. Facets with
// fewer than three vertices are dropped. Returns false, leaving the
// polyhedron as it was, when it has no facets or the result would exceed
// the 16-bit counts.
bool SortFacetsByDistance(POLYHEDRON& p, const Vector3d& e);

}  // namespace gem
