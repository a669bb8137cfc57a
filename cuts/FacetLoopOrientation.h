#pragma once
// Facet loops of a mesh turned to run one way round: counter-clockwise seen
// from outside, as the stone's facet model has them. A writer may store the
// loops of a closed surface the other way round (clockwise), or some loops
// one way and some the other; the surface is the same, and its loops can be
// made to agree across every shared edge and then to face outward.

#include "cuts/UserModel.h"
#include "geometry/Polyhedron.h"

#include <vector>

namespace gem {

// Turns the loops of each closed piece of the surface so that every edge is
// run once each way, then turns a piece whose signed volume is negative
// inside out. False, with the loops as they were, when the loops do not form
// closed surfaces (an edge not on exactly two facets, a loop that is not
// sound) or a piece cannot be oriented at all (a one-sided surface).
bool OrientClosedSurface(const std::vector<Vector3d>& points, std::vector<FacetLoop>& loops);

// The same for the facet loops of a polyhedron; the loops that turn get
// their planes and the edges anew. False, with the polyhedron as it was,
// where OrientClosedSurface refuses.
bool OrientPolyhedronLoops(POLYHEDRON& p);

}  // namespace gem
