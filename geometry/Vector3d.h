#pragma once
// The 3-D vector of the cut models: the vertex type of POLYHEDRON and of
// every cut, and the normal of a Plane. A plain value of three doubles x, y,
// z; stored forms hold exactly these three doubles in this order.
//
// The scene side has its own twin (Vec3) with other guards; the two meet only
// in explicit converters.

#include <cmath>

namespace gem {

class Vector3d {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Vector3d() = default;
  constexpr Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  double Length() const { return std::sqrt(x * x + y * y + z * z); }

  // This vector times len / Length(); no guard: a zero vector gives
  // non-finite components. WithLength(1) is the unit vector of the cuts.
  Vector3d WithLength(double len) const;

  // Component by index 0 = x, 1 = y, 2 = z.
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

  Vector3d& operator+=(const Vector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  Vector3d& operator-=(const Vector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  Vector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3d& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
};

// The origin and the zero translation, fixed from start-up on.
inline constexpr Vector3d ZeroVector3d{0.0, 0.0, 0.0};

inline double Length(const Vector3d& v) { return v.Length(); }

constexpr Vector3d operator+(const Vector3d& a, const Vector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3d operator-(const Vector3d& a, const Vector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3d operator-(const Vector3d& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3d operator*(const Vector3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3d operator*(double s, const Vector3d& a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vector3d operator/(const Vector3d& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr bool operator==(const Vector3d& a, const Vector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr double Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3d Cross(const Vector3d& a, const Vector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vector3d Vector3d::WithLength(double len) const { return *this * (len / Length()); }

}  // namespace gem
