#pragma once
// Measurements on a POLYHEDRON and its facet planes: the width of the
// top-view outline (x and y of the vertices) in a direction and its smallest
// and largest width over all directions, facet planes to and from
// (distance, inclination, azimuth), and the convexity of one facet. Also the
// two growable arrays of the convex facet split.
//
// The width searches step in whole degrees and then refine in hundredths
// about the coarse best angle; the evaluation sizes its reference brilliant
// by the smallest width and the view, centred on the origin, fits its zoom
// to the largest width about the origin.

#include "geometry/Plane.h"
#include "geometry/Polyhedron.h"
#include "geometry/Vector2d.h"

#include <cstdint>

namespace gem {

// The extent of the vertices projected onto (cos angle, sin angle); 0 with
// fewer than two vertices. Always true.
bool PolyhedronWidthAtAngle(const POLYHEDRON& p, double angle, double* width);
// The smallest width and the width at right angles to its direction.
bool MeasureMinimumWidth(const POLYHEDRON& p, double* minWidth, double* widthAcross);
// The smallest and the largest width.
bool MeasureWidthRange(const POLYHEDRON& p, double* minWidth, double* maxWidth);
// The width of the narrowest band about the origin across the direction
// (cos angle, sin angle) that holds the top-view outline: twice the farther
// of its two extremes from the origin; 0 with fewer than two vertices.
// Always true.
bool PolyhedronWidthAboutOriginAtAngle(const POLYHEDRON& p, double angle, double* width);
// The largest width about the origin over all directions, searched as the
// largest width is: twice the outline's farthest reach from the origin,
// what a view centred on the origin must show. For an outline symmetric
// about the origin it is the largest width.
bool MeasureWidthAboutOrigin(const POLYHEDRON& p, double* maxWidth);

// distance = -offset; inclination of the normal from +z in [0, pi]; azimuth
// in [0, 2 pi), 0 within 0.001 degree of either pole. Exact inverses of each
// other only for a unit normal.
void PlaneToAngles(double* distance, double* inclination, double* azimuth, const Plane& plane);
void PlaneFromAngles(Plane* plane, double distance, double inclination, double azimuth);

// Every corner turns counter-clockwise about the facet's normal, within
// 1e-6 on the unnormalised cross product; a clockwise facet is not convex.
bool IsFacetConvex(const POLYHEDRON& p, int facet);

// Growable arrays: the element block, the number in use and the capacity.
// Users start with capacity 32 and double it when the number in use reaches
// it. The arrays own their blocks.
template <class T>
struct GrowableArray {
  T* data = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;

  GrowableArray() = default;
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  ~GrowableArray() { delete[] data; }
};

using Vector2dArray = GrowableArray<Vector2d>;
using IndexArray = GrowableArray<std::int32_t>;

// A new block of newCapacity elements holding the old ones; the number in
// use is unchanged. A capacity below the number in use is refused (false).
bool ResizeVector2dArray(Vector2dArray& array, std::int32_t newCapacity);
bool ResizeIndexArray(IndexArray& array, std::int32_t newCapacity);

}  // namespace gem
