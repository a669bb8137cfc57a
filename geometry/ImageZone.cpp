/*
 * Manages a zone's vertex array and measures the polygon over it, treating the last vertex as
 * joined to the first.
 */
#include "geometry/ImageZone.h"

#include <algorithm>
#include <cmath>

namespace gem {

Vector2d* ImageZone::AllocatePoints(std::uint32_t n) {
  delete[] points;
  points = n ? new Vector2d[n] : nullptr;
  pointCount = n;
  return points;
}

double ImageZone::SignedArea() const {
  double sum = 0.0;
  for (std::uint32_t i = 0; i < pointCount; ++i) {
    const Vector2d& a = points[i];
    // The index wraps to 0 for the closing edge. A counter-clockwise unit square sums to 2, giving
    // area 1.
    const Vector2d& b = points[i + 1 < pointCount ? i + 1 : 0];
    sum += a.x * b.y - b.x * a.y;
  }
  return 0.5 * sum;
}

double ImageZone::Diameter() const {
  double largest = 0.0;
  for (std::uint32_t i = 0; i < pointCount; ++i)
    for (std::uint32_t j = i + 1; j < pointCount; ++j) {
      const Vector2d d = points[j] - points[i];
      // Squared lengths are compared so that one root at the end is enough.
      largest = std::max(largest, Dot(d, d));
    }
  return std::sqrt(largest);
}

}  // namespace gem
