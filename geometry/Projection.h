#pragma once
// Projections of space onto a coordinate plane, for working on a planar
// polygon in 2-D. SelectProjection drops the dominant axis of the polygon's
// normal and orders the two remaining axes so that a polygon running
// counter-clockwise seen from the side the normal points to still runs
// counter-clockwise in 2-D.

#include "geometry/Vec3.h"
#include "geometry/Vector2d.h"

namespace gem {

using Projection = Vector2d (*)(const Vec3& v);

inline Vector2d ProjectToYZ(const Vec3& v) { return {v.y, v.z}; }
inline Vector2d ProjectToZY(const Vec3& v) { return {v.z, v.y}; }
inline Vector2d ProjectToZX(const Vec3& v) { return {v.z, v.x}; }
inline Vector2d ProjectToXZ(const Vec3& v) { return {v.x, v.z}; }
inline Vector2d ProjectToXY(const Vec3& v) { return {v.x, v.y}; }
inline Vector2d ProjectToYX(const Vec3& v) { return {v.y, v.x}; }

Projection SelectProjection(const Vec3& normal);

}  // namespace gem
