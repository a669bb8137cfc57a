#pragma once
// Vec3: the scene-side 3-D vector of doubles.
//
// It has the memory layout of the cut-side Vector3d (x, y, z) but its own
// operations and guards; the two families meet only in SceneConverters.h.
// Vec3 is a plain aggregate without constructors, so arrays of it cost
// nothing to allocate and it can be written as Vec3{x, y, z}.

#include <cmath>

namespace gem {

struct Vec3 {
  double x, y, z;

  // True only when all three components are exactly 0.
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }

  // Scales in place to the length len; a vector whose squared length is
  // exactly 0 is left as it is. Returns the vector. Inline: the lighting
  // asks it for every ray.
  Vec3& SetLength(double len) {
    const double squared = x * x + y * y + z * z;
    if (squared == 0.0) return *this;
    const double f = len / std::sqrt(squared);
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }

  // A unit vector perpendicular to this one, built from the two largest
  // components so that it stays well conditioned; (1, 0, 0) for the zero
  // vector.
  Vec3 Perpendicular() const;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(double s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr Vec3 operator*(const Vec3& v, double s) { return {s * v.x, s * v.y, s * v.z}; }
// No guard: a zero divisor gives non-finite components.
constexpr Vec3 operator/(const Vec3& v, double s) { return {v.x / s, v.y / s, v.z / s}; }

constexpr bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr double LengthSquared(const Vec3& v) { return Dot(v, v); }
inline double Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }

// a x b, with the same formula as for Vector3d.
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// u = v.Perpendicular(), w = v x u: a right-handed triple when v is a unit
// vector.
void CompleteBasis(const Vec3& v, Vec3* u, Vec3* w);

}  // namespace gem
