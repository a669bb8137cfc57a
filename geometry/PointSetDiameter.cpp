#include "geometry/PointSetDiameter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gem {

namespace {

// Below this many points every pair is tested.
constexpr std::size_t kPairTestLimit = 48;
// The calipers look at this many corners either side of the one they stand
// at, so that a near tie decided the other way by rounding is not missed.
constexpr std::size_t kCaliperWindow = 2;

double SquaredDistance(const Vector2d& a, const Vector2d& b) {
  const Vector2d d = b - a;
  return Dot(d, d);
}

double LargestOfEveryPair(std::span<const Vector2d> points) {
  double largest = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      largest = std::max(largest, SquaredDistance(points[i], points[j]));
  return largest;
}

double Cross(const Vector2d& o, const Vector2d& a, const Vector2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The corners of the convex hull, counter-clockwise; points on its edges
// are left out (none is farther from anything than both ends of its edge).
std::vector<Vector2d> ConvexHull(std::vector<Vector2d> p) {
  std::sort(p.begin(), p.end(),
            [](const Vector2d& a, const Vector2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(),
                      [](const Vector2d& a, const Vector2d& b) { return a.x == b.x && a.y == b.y; }),
          p.end());
  if (p.size() < 3) return p;
  std::vector<Vector2d> hull(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0) --k;
    hull[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0) --k;
    hull[k++] = p[i];
  }
  hull.resize(k - 1);
  return hull;
}

// The farthest pair of corners: for each edge, the corner farthest from its
// line, and the corners next to it.
double LargestOnHull(const std::vector<Vector2d>& hull) {
  const std::size_t h = hull.size();
  if (h <= kPairTestLimit) return LargestOfEveryPair(hull);
  double largest = 0.0;
  std::size_t j = 1;
  for (std::size_t i = 0; i < h; ++i) {
    const Vector2d& a = hull[i];
    const Vector2d& b = hull[(i + 1) % h];
    for (std::size_t steps = 0;
         steps < h && std::fabs(Cross(a, b, hull[(j + 1) % h])) > std::fabs(Cross(a, b, hull[j])); ++steps)
      j = (j + 1) % h;
    for (std::size_t w = h + j - kCaliperWindow; w <= h + j + kCaliperWindow; ++w) {
      largest = std::max(largest, SquaredDistance(a, hull[w % h]));
      largest = std::max(largest, SquaredDistance(b, hull[w % h]));
    }
  }
  return largest;
}

}  // namespace

double LargestSquaredDistance(std::span<const Vector2d> points) {
  if (points.size() <= kPairTestLimit) return LargestOfEveryPair(points);
  for (const Vector2d& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return LargestOfEveryPair(points);
  return LargestOnHull(ConvexHull(std::vector<Vector2d>(points.begin(), points.end())));
}

}  // namespace gem
