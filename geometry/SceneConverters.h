#pragma once
// Crossing between the cut-side value types (Vector3d, Plane, Quaternion,
// Similarity) and their scene-side twins (Vec3, Plane3, Quat, Frame).
// Vectors and planes are copied; rotations cross through axis and angle, so
// that each side rebuilds its quaternion with its own conventions (very
// small angles, below about 1e-8, are lost on the way).

#include "geometry/Frame.h"
#include "geometry/Plane.h"
#include "geometry/Plane3.h"
#include "geometry/Similarity.h"

#include <type_traits>

namespace gem {

// The twins share their memory layout.
static_assert(sizeof(Vec3) == sizeof(Vector3d) && sizeof(Vec3) == 3 * sizeof(double));
static_assert(sizeof(Plane3) == sizeof(Plane) && sizeof(Plane3) == 4 * sizeof(double));
static_assert(sizeof(Quat) == sizeof(Quaternion) && sizeof(Quat) == 4 * sizeof(double));
static_assert(sizeof(Frame) == sizeof(Similarity) && sizeof(Frame) == 8 * sizeof(double));
static_assert(std::is_standard_layout_v<Vec3> && std::is_standard_layout_v<Frame>);

inline Vector3d ToVector3d(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec3(const Vector3d& v) { return {v.x, v.y, v.z}; }
inline Plane3 ToPlane3(const Plane& p) { return {ToVec3(p.normal), p.offset}; }
inline Plane ToPlane(const Plane3& p) { return {ToVector3d(p.normal), p.offset}; }

// Angle 2 acos(w) with w clamped to [-1, 1]; the axis (1, 0, 0) for a
// rotation without one.
Quat ToQuat(const Quaternion& q);
Quaternion ToQuaternion(const Quat& q);
Frame ToFrame(const Similarity& s);
Similarity ToSimilarity(const Frame& f);

}  // namespace gem
