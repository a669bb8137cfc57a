#pragma once
// The pieces of ray optics the zone ray handlers of the scene use: the
// refraction of a direction at a plane and the light an aperture edge lets
// through.

#include "geometry/Vec3.h"

namespace gem {

// The direction d after refraction at a plane with the outward unit
// normal; eta is the index of the inside relative to the outside. A d
// leaving through the plane (d . normal >= 0) goes out, any other goes in.
// The zero vector where no refracted ray exists (total internal
// reflection). |result| = |d|.
Vec3 RefractDirection(const Vec3& d, const Vec3& normal, double eta);

// The visible part of a disc of light cut by the aperture's edge, x being
// the distance of the disc's centre inside the edge in disc radii: 1 -
// (theta - sin theta) / (2 pi) with theta = pi - 2 asin x; 1 at x = 1, 0.5
// at x = 0, 0 at x = -1. Only for |x| <= 1.
double ApertureEdgeFactor(double x);

}  // namespace gem
