#pragma once
// The 2-D vector of the cut construction: girdle outlines, sections and the
// lines of Line2d. A plain value of two doubles.
//
// Two length operations with different guards: SetLength leaves an exactly
// zero vector alone, WithLength divides without a test. Callers choose the
// one whose behaviour on degenerate input they rely on.

#include <cmath>

namespace gem {

class Vector2d {
public:
  double x = 0.0;
  double y = 0.0;

  constexpr Vector2d() = default;
  constexpr Vector2d(double x_, double y_) : x(x_), y(y_) {}

  double Length() const { return std::sqrt(x * x + y * y); }

  // This vector times len / Length(); a zero vector gives non-finite values.
  Vector2d WithLength(double len) const;
  // The projection of v onto the direction of this vector; no guard.
  Vector2d ProjectionOf(const Vector2d& v) const;
  // Scales in place to length len; an exactly zero vector stays as it is.
  Vector2d& SetLength(double len);

  Vector2d& operator+=(const Vector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Vector2d& operator-=(const Vector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  Vector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vector2d& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
};

// The origin, fixed from start-up on.
inline constexpr Vector2d ZeroVector2d{0.0, 0.0};

inline double Length(const Vector2d& v) { return v.Length(); }

constexpr Vector2d operator+(const Vector2d& a, const Vector2d& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2d operator-(const Vector2d& a, const Vector2d& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2d operator-(const Vector2d& a) { return {-a.x, -a.y}; }
constexpr Vector2d operator*(const Vector2d& a, double s) { return {a.x * s, a.y * s}; }
constexpr Vector2d operator*(double s, const Vector2d& a) { return {s * a.x, s * a.y}; }
constexpr Vector2d operator/(const Vector2d& a, double s) { return {a.x / s, a.y / s}; }
constexpr bool operator==(const Vector2d& a, const Vector2d& b) { return a.x == b.x && a.y == b.y; }

constexpr double Dot(const Vector2d& a, const Vector2d& b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise of a.
constexpr double Cross(const Vector2d& a, const Vector2d& b) { return a.x * b.y - a.y * b.x; }

inline Vector2d Vector2d::WithLength(double len) const { return *this * (len / Length()); }

inline Vector2d Vector2d::ProjectionOf(const Vector2d& v) const {
  return *this * (Dot(v, *this) / Dot(*this, *this));
}

inline Vector2d& Vector2d::SetLength(double len) {
  const double sq = x * x + y * y;
  if (sq != 0.0) *this *= len / std::sqrt(sq);
  return *this;
}

}  // namespace gem
