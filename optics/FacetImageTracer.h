#pragma once
// The facet-image tracer. Looking into a cut stone through one facet, the
// eye sees the other facets from inside, each a mirror that shows further
// facets, and so on. The tracer finds that picture as polygons: it clips
// every facet seen from inside by the pyramid from the eye through the
// window, mirrors the eye in each such facet and repeats to a set depth,
// then projects every piece back onto the facet the eye looks through. Each
// piece is tagged (its info word) with the facet it lies on at the deepest
// level.
//
// Orientation carries through the levels: a facet ring runs
// counter-clockwise about its outward normal, so a window seen from outside
// runs counter-clockwise, and every piece handed out runs clockwise as seen
// from the eye (the ray pass keeps only such pieces).
//
// Polygons are built from the edges of the spare list and give their edges
// back to it, so a whole pass allocates few edges.

#include <cstdint>

#include "geometry/List.h"
#include "geometry/Plane3.h"
#include "geometry/RList.h"
#include "geometry/Vec3.h"
#include "optics/Crystal.h"
#include "optics/FacetBounds.h"
#include "optics/StoneMesh.h"

namespace gem {

struct PerspectiveView;

using PieceList = List<RList>;

// A facet is looked through when the tracer's eye lies at least this far
// outside its plane (s x (n . eye + d) >= kFacetFacingMargin).
inline constexpr double kFacetFacingMargin = 0.01;
// Pieces whose doubled clockwise area is below this are dropped.
inline constexpr double kLeastFacetPieceArea = 5e-5;

// The eye of the facet-image tracer and the orientation s of its tests: at
// (0, 0, viewingDistance) with s = +1; with a perspective record (a, b):
// s = -1 when b > 0, and the eye at a^2 / -b, or at 100000 s when that is
// too far.
struct FacetTracerEye {
  Vec3 point;
  double s;
};
FacetTracerEye EyeOfFacetTracer(const PerspectiveView* perspective, double viewingDistance);

// Every vertex Q becomes apex + (Q - apex) t, t = (n . apex + d) /
// (n . apex - n . Q): the central projection of the polygon from the apex
// onto the plane; each edge starts where the one before it ends.
void ProjectBeamOntoPlane(RList& polygon, const Vec3& apex, const Plane3& plane);

// Twice the area of a polygon's outline on the x-y plane, counted positive
// clockwise as seen from +z: the sum of end.x start.y - start.x end.y.
double TwiceClockwiseArea(const RList& polygon);

// Appends to out the pieces seen from the eye through the window, a polygon
// in the plane of facet windowFacet; s (+1 or -1) orients every side test
// and pyramid plane. depth >= 0; minArea 0 sets no least piece size (a
// piece of at most minArea is not looked into further).
void TraceReflectedImages(double s, RList& window, int windowFacet, const FacetBounds& bounds,
                          const StoneMesh& mesh, const Vec3& eye, int depth, double minArea, RList& spare,
                          PieceList& out);

// Appends to out the pieces seen from the eye through the facet, entering
// the stone's material: the eye is first moved to where the facet's
// refraction (at the wavelength, 0 for the mean index) makes it appear from
// inside. Nothing when the material cannot place it. Every piece is cleaned
// of collinear edges; a piece left with fewer than three edges is emptied.
void TraceFacetImage(double s, int facet, const StoneMesh& mesh, const Vec3& eye, int depth,
                     const CCrystal& material, double minArea, const FacetBounds& bounds, RList& spare,
                     PieceList& out, bool noDispersion, std::uint32_t wavelength = 0);

}  // namespace gem
