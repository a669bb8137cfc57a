/*
 * Measures the outline and facets of a stone without changing it. Each width comes from projecting
 * the vertices' x and y onto a direction and combining the two extremes. The searches sample such
 * widths at whole degrees over a half turn, then again in hundredths around the best one. The
 * plane conversions, the convexity test and the array resizing work independently of this.
 */
#include "geometry/PolyhedronMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gem {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

double WidthAtDegrees(const POLYHEDRON& p, double degrees) {
  double w = 0;
  PolyhedronWidthAtAngle(p, degrees * kRadiansPerDegree, &w);
  return w;
}

double WidthAboutOriginAtDegrees(const POLYHEDRON& p, double degrees) {
  double w = 0;
  PolyhedronWidthAboutOriginAtAngle(p, degrees * kRadiansPerDegree, &w);
  return w;
}

// The smallest and the largest projection of the vertices onto
// (cos angle, sin angle); both start at the first vertex's.
struct Projection {
  double lo, hi;
};
Projection ProjectVertices(const POLYHEDRON& p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Vertex 0 is read unconditionally, so the callers first turn away a polyhedron with fewer than
  // two vertices.
  double lo = p.vertices[0].x * c + p.vertices[0].y * s, hi = lo;
  for (int i = 1; i < p.vertexCount; ++i) {
    const double q = p.vertices[i].x * c + p.vertices[i].y * s;
    if (q > hi) hi = q;
    if (q < lo) lo = q;
  }
  return {lo, hi};
}

// Copies up to the smaller capacity, not just the elements in use, and frees the old block
// afterwards, so pointers into it go stale. A refused call leaves the array as it was.
template <class T>
bool Resize(GrowableArray<T>& array, std::int32_t newCapacity) {
  if (newCapacity < array.count || newCapacity < 0) return false;
  T* block = newCapacity > 0 ? new T[newCapacity] : nullptr;
  std::copy(array.data, array.data + std::min(array.capacity, newCapacity), block);
  delete[] array.data;
  array.data = block;
  array.capacity = newCapacity;
  return true;
}

}  // namespace

bool PolyhedronWidthAtAngle(const POLYHEDRON& p, double angle, double* width) {
  if (p.vertexCount < 2) {
    *width = 0;
    return true;
  }
  const Projection q = ProjectVertices(p, angle);
  *width = q.hi - q.lo;
  return true;
}

// Extremes of -1 and 3 give 6, where the plain width is 4.
bool PolyhedronWidthAboutOriginAtAngle(const POLYHEDRON& p, double angle, double* width) {
  if (p.vertexCount < 2) {
    *width = 0;
    return true;
  }
  // For an outline symmetric about the origin (lo == -hi) exactly its
  // width hi - lo.
  const Projection q = ProjectVertices(p, angle);
  *width = 2.0 * std::max(q.hi, -q.lo);
  return true;
}

// A 2 by 1 rectangle along the axes has width 2 at 0 degrees and 1 at 90, so minWidth is 1 and
// widthAcross, taken at 180, is 2.
bool MeasureMinimumWidth(const POLYHEDRON& p, double* minWidth, double* widthAcross) {
  double best = WidthAtDegrees(p, 0);
  int bestAngle = 0;
  // A half turn is enough, since opposite directions give the same width and 180 degrees would
  // repeat 0. On a tie the smaller angle stays.
  for (int i = 1; i <= 179; ++i) {
    const double w = WidthAtDegrees(p, i);
    if (w < best) {
      best = w;
      bestAngle = i;
    }
  }
  double refined = bestAngle;
  // Spans -0.99 to 0.99 degrees about the coarse best; leaving the range 0 to 179 is harmless
  // because the width is periodic.
  for (int j = -99; j <= 99; ++j) {
    const double a = j / 100.0 + bestAngle;
    const double w = WidthAtDegrees(p, a);
    if (w < best) {
      best = w;
      refined = a;
    }
  }
  *minWidth = best;
  *widthAcross = WidthAtDegrees(p, refined + 90);
  return true;
}

bool MeasureWidthRange(const POLYHEDRON& p, double* minWidth, double* maxWidth) {
  double lo = WidthAtDegrees(p, 0), hi = lo;
  int loAngle = 0, hiAngle = 0;
  for (int i = 1; i <= 179; ++i) {
    const double w = WidthAtDegrees(p, i);
    if (w < lo) {
      lo = w;
      loAngle = i;
    }
    if (w > hi) {
      hi = w;
      hiAngle = i;
    }
  }
  for (int j = -99; j <= 99; ++j) {
    lo = std::min(lo, WidthAtDegrees(p, j / 100.0 + loAngle));
    hi = std::max(hi, WidthAtDegrees(p, j / 100.0 + hiAngle));
  }
  *minWidth = lo;
  *maxWidth = hi;
  return true;
}

bool MeasureWidthAboutOrigin(const POLYHEDRON& p, double* maxWidth) {
  double hi = WidthAboutOriginAtDegrees(p, 0);
  int hiAngle = 0;
  for (int i = 1; i <= 179; ++i) {
    const double w = WidthAboutOriginAtDegrees(p, i);
    if (w > hi) {
      hi = w;
      hiAngle = i;
    }
  }
  for (int j = -99; j <= 99; ++j) hi = std::max(hi, WidthAboutOriginAtDegrees(p, j / 100.0 + hiAngle));
  *maxWidth = hi;
  return true;
}

void PlaneToAngles(double* distance, double* inclination, double* azimuth, const Plane& plane) {
  *distance = -plane.offset;
  const Vector3d u = plane.normal.WithLength(1.0);
  *inclination = std::acos(std::clamp(u.z, -1.0, 1.0));
  // Near a pole x and y of the normal almost vanish, and atan2 would turn their rounding noise
  // into an azimuth.
  if (*inclination < 1.7453292519943296e-5 || *inclination > 3.141575200297273) {
    *azimuth = 0;
    return;
  }
  double a = std::atan2(u.y, u.x);
  if (a < 0) a += 6.283185307179586;
  // An angle of -1e-12 has just become a hair under a full turn; it goes to 0 so that nearly equal
  // directions do not land at opposite ends of the range.
  if (a >= 6.283185307079586) a = 0;
  *azimuth = a;
}

void PlaneFromAngles(Plane* plane, double distance, double inclination, double azimuth) {
  const double s = std::sin(inclination);
  plane->normal = Vector3d(s * std::cos(azimuth), s * std::sin(azimuth), std::cos(inclination));
  plane->offset = -distance;
}

bool IsFacetConvex(const POLYHEDRON& p, int facet) {
  const PolyhedronFacet& f = p.facets[facet];
  const std::uint16_t* loop = f.loop;
  const int n = FacetLoopLength(loop);
  const Vector3d* v = p.vertices;
  auto turnsBack = [&](int a, int b, int c) {
    return Dot(Cross(v[b] - v[a], v[c] - v[b]), f.plane.normal) < -1e-6;
  };
  // n counts the closing repeat. For a, b, c, a it is 4: the loop tests (a, b, c) and (b, c, a),
  // and the return tests the last corner (c, a, b).
  for (int i = 0; i + 2 <= n - 1; ++i)
    if (turnsBack(loop[i], loop[i + 1], loop[i + 2])) return false;
  return !turnsBack(loop[n - 2], loop[0], loop[1]);
}

bool ResizeVector2dArray(Vector2dArray& array, std::int32_t newCapacity) { return Resize(array, newCapacity); }

bool ResizeIndexArray(IndexArray& array, std::int32_t newCapacity) { return Resize(array, newCapacity); }

}  // namespace gem
