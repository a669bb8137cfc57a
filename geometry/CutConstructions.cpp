/*
 * Builds lines, planes, points and angles from coordinates, tests convexity, samples superellipse
 * outlines and follows one ray through a flat profile. The functions share no state and hand
 * results back through pointers, references or return values. Planes are coefficients with a x + b
 * y + c z + d = 0, mostly from PlaneThrough3Points, which the edge, inclination and convexity
 * functions build on. These coefficients are not normalised, so the absolute tolerances here act
 * on values that grow with the size of the input.
 */
#include "geometry/CutConstructions.h"

#include "geometry/Numeric.h"
#include "geometry/Vector2d.h"

#include <algorithm>
#include <cmath>

namespace gem {

double Determinant2(double a, double b, double c, double d) { return a * d - b * c; }

double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  return a * e * i + b * f * g + c * d * h - c * e * g - b * d * i - a * f * h;
}

int SignWithTolerance(double x) {
  if (std::fabs(x) < kConstructionTolerance) return 0;
  return x > 0 ? 1 : -1;
}

double Length3d(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

void LineThrough2Points(double* a, double* b, double* c, double x1, double y1, double x2, double y2) {
  *a = y2 - y1;
  *b = x1 - x2;
  *c = y1 * x2 - y2 * x1;
}

void IntersectLines2d(double* x, double* y, double a1, double b1, double c1, double a2, double b2, double c2) {
  const double det = a1 * b2 - b1 * a2;
  if (std::fabs(det) > kConstructionTolerance) {
    *x = (b1 * c2 - c1 * b2) / det;
    *y = (c1 * a2 - a1 * c2) / det;
    return;
  }
  // Parallel lines have no crossing, so the answer is a point on the line midway between them,
  // where it meets an axis. Averaging c1 and c2 gives that line only if both lines have equal a
  // and b.
  const double m = (c1 + c2) / 2;
  if (std::fabs(b1) >= kConstructionTolerance) {
    *x = 0;
    *y = -m / b1;
  } else {
    *x = -m / a1;
    *y = 0;
  }
}

// The normal equals Cross(p1 - p0, p2 - p0), so swapping two points flips all four signs, and
// collinear points give a zero normal.
void PlaneThrough3Points(double* a, double* b, double* c, double* d, const Vector3d& p0, const Vector3d& p1,
                         const Vector3d& p2) {
  *a = Determinant3(1, p0.y, p0.z, 1, p1.y, p1.z, 1, p2.y, p2.z);
  *b = Determinant3(1, p0.z, p0.x, 1, p1.z, p1.x, 1, p2.z, p2.x);
  *c = Determinant3(1, p0.x, p0.y, 1, p1.x, p1.y, 1, p2.x, p2.y);
  *d = -Determinant3(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
}

bool IntersectThreePlanes(Vector3d* point, const double p1[4], const double p2[4], const double p3[4]) {
  const double det = Determinant3(p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], p3[0], p3[1], p3[2]);
  if (std::fabs(det) < kConstructionTolerance) {
    *point = ZeroVector3d;
    return false;
  }
  // Cramer's rule: each plane becomes n . p = -d, and the right-hand sides replace one column at a
  // time.
  const double r1 = -p1[3], r2 = -p2[3], r3 = -p3[3];
  point->x = Determinant3(r1, p1[1], p1[2], r2, p2[1], p2[2], r3, p3[1], p3[2]) / det;
  point->y = Determinant3(p1[0], r1, p1[2], p2[0], r2, p2[2], p3[0], r3, p3[2]) / det;
  point->z = Determinant3(p1[0], p1[1], r1, p2[0], p2[1], r2, p3[0], p3[1], r3) / det;
  return true;
}

void PointOnBisector(Vector3d* point, double x1, double y1, double x2, double y2, double angle) {
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  const double dx = x2 - x1, dy = y2 - y1;
  // The perpendicular bisector of the edge is followed to the y axis, or to the x axis when the
  // edge runs along x and the division by dy would fail. The edge (1,-1)-(1,1) gives (0,0), one
  // unit from the midpoint, hence z = tan(angle).
  if (std::fabs(dy) >= kConstructionTolerance) {
    point->x = 0;
    point->y = my + dx * mx / dy;
  } else {
    point->x = mx + dy * my / dx;
    point->y = 0;
  }
  point->z = std::tan(angle) * std::hypot(point->x - mx, point->y - my);
}

void FacetPlaneThroughEdge(double* a, double* b, double* c, double* d, double x1, double y1, double x2, double y2,
                           double z, double angle) {
  Vector3d q;
  PointOnBisector(&q, x1, y1, x2, y2, angle);
  // PointOnBisector measures its rise from height 0, so the edge's own height is added before the
  // three points span the plane.
  q.z += z;
  PlaneThrough3Points(a, b, c, d, Vector3d(x1, y1, z), Vector3d(x2, y2, z), q);
}

void SetZOnPlaneOf3Points(Vector3d& p, const Vector3d& p0, const Vector3d& p1, const Vector3d& p2) {
  const Vector3d n = Cross(p1 - p0, p2 - p0);
  // On a near-vertical plane x and y do not determine z, so p stays as it was.
  if (std::fabs(n.z) > 1e-8) p.z = (Dot(n, p0) - p.x * n.x - p.y * n.y) / n.z;
}

double FacetInclination(const PolyhedronFacet& facet) {
  const Vector3d u = facet.plane.normal.WithLength(1.0);
  return std::acos(std::min(std::fabs(u.z), 1.0));
}

double AcuteAngleBetween(const Vector3d& u, const Vector3d& v) {
  const double lengths = u.Length() * v.Length();
  if (std::fabs(lengths) < kConstructionTolerance) return 0;
  // Rounding can put the cosine of (anti)parallel directions a hair outside
  // [-1, 1], where acos gives NaN; clamping changes no other result.
  const double t = std::acos(std::clamp(Dot(u, v) / lengths, -1.0, 1.0));
  // Directions count as undirected lines: 120 degrees comes back as 60.
  return t > kRoundedHalfPi ? kRoundedPi - t : t;
}

double PlaneInclination(const Vector3d& p0, const Vector3d& p1, const Vector3d& p2) {
  double a, b, c, d;
  PlaneThrough3Points(&a, &b, &c, &d, p0, p1, p2);
  return AcuteAngleBetween(Vector3d(0, 0, 1), Vector3d(a, b, c));
}

namespace {

struct PlaneCoefficients {
  double a, b, c, d;
  double At(const Vector3d& q) const { return a * q.x + b * q.y + c * q.z + d; }
};

PlaneCoefficients PlaneThrough(const Vector3d& p0, const Vector3d& p1, const Vector3d& p2) {
  PlaneCoefficients p;
  PlaneThrough3Points(&p.a, &p.b, &p.c, &p.d, p0, p1, p2);
  return p;
}

}  // namespace

bool IsConvexAtEdge(const Vector3d& p0, const Vector3d& p1, const Vector3d& p2, const Vector3d& p3) {
  const PlaneCoefficients A = PlaneThrough(p0, p1, p2), B = PlaneThrough(p0, p1, p3);
  const int sA = SignWithTolerance(A.d), sB = SignWithTolerance(B.d);
  // A.d is plane A's value at the origin, so p3 must lie strictly on the origin's side of A, and
  // p2 on its side of B. Coplanar faces, or a plane through the origin, give false.
  return sA != 0 && sA == SignWithTolerance(A.At(p3)) && sB != 0 && sB == SignWithTolerance(B.At(p2));
}

bool IsConvexOutline(const Vector3d* p, int n) {
  auto edge = [&](int i) { return i < n - 1 ? p[i + 1] - p[i] : p[0] - p[n - 1]; };
  int seen = 0;
  for (int i = 0; i < n; ++i) {
    const Vector3d e = edge(i), next = edge(i < n - 1 ? i + 1 : 0);
    // The z part of the cross product tells a left turn from a right one. Straight corners are
    // skipped, and either winding passes as long as the turns agree.
    const int s = SignWithTolerance(e.x * next.y - next.x * e.y);
    if (s == 0) continue;
    if (seen != 0 && s != seen) return false;
    seen = s;
  }
  return true;
}

namespace {

bool ExponentInRange(double e) { return !(e < -1 || e >= 0.995); }

// The radius factor of the outline point at angle t for the exponent p.
void SuperellipseAt(double t, double a, double b, double p, double* x, double* y) {
  const double c = std::cos(t), s = std::sin(t);
  // This r puts the point on |x/a|^p + |y/b|^p = 1. For p = 1 and t at 45 degrees r is 0.7071,
  // giving x = a/2 and y = b/2.
  const double r = 1 / PowOrZero(PowOrZero(std::fabs(c), p) + PowOrZero(std::fabs(s), p), 1 / p);
  *x = a * r * c;
  *y = b * r * s;
}

}  // namespace

int SampleSuperellipse(Vector3d* out, int n, double t0, double z, double a, double b, double e) {
  if (!ExponentInRange(e)) return 0;
  // With no buffer or no points the call only reports that the exponent is acceptable.
  if (!out || n < 1) return 1;
  // The exponent e = -1 gives p = 1, a rhombus; e = 0 gives p = 2, an ellipse; p grows without
  // bound as e nears 1.
  const double p = 2 / (1 - e);
  const double dt = kRoundedTwoPi / n;
  for (int i = 0; i < n; ++i) {
    SuperellipseAt(t0 + i * dt, a, b, p, &out[i].x, &out[i].y);
    out[i].z = z;
  }
  return 1;
}

int SuperellipsePoint(double* x, double* y, double t, double a, double b, double e) {
  if (!ExponentInRange(e)) return 0;
  SuperellipseAt(t, a, b, 2 / (1 - e), x, y);
  return 1;
}

int ScaleVerticesOntoFacetPlanes(const std::uint16_t r1[4], const std::uint16_t r2[4], Vector3d* v) {
  auto planeOf = [&](const std::uint16_t r[4]) {
    const Vector3d& F = v[r[0]];
    const Vector3d n = Cross(v[r[1]] - F, v[r[3]] - F);
    return PlaneCoefficients{n.x, n.y, n.z, -Dot(n, F)};
  };
  const PlaneCoefficients A = planeOf(r1), B = planeOf(r2);
  Vector3d& T1 = v[r1[2]];
  Vector3d& T2 = v[r2[2]];
  const double P1 = T1.x * A.a + T1.y * A.b, P2 = T1.x * B.a + T1.y * B.b;
  const double den = P1 * B.c - P2 * A.c, num = B.d * A.c - A.d * B.c;
  // Scaling both targets' x and y by t would give them equal heights on their planes. The branches
  // below pick a k no greater than 1 that keeps num - k * den from being positive: den = 2, num =
  // 1 gives t = 0.5 and k = 0.500001, while den = -2, num = -1 gives 0.499999. Where no such k
  // exists, 0 is returned before a vertex moves.
  const double t = num / den;
  double k;
  if (std::fabs(den) < 1e-6) {
    if (!(num < 0)) return 0;
    k = 1;
  } else if (den > 0) {
    if (t > 0.999999) return 0;
    k = num > 0 ? t + 1e-6 : 1;
  } else {
    if (t < 1e-6) return 0;
    k = num > den ? t - 1e-6 : 1;
  }
  T1 *= k;
  T2 *= k;
  // The scaled z survives only on a near-vertical plane; otherwise it is solved anew from x and y.
  if (std::fabs(A.c) > 1e-8) T1.z = (-A.d - T1.x * A.a - T1.y * A.b) / A.c;
  if (std::fabs(B.c) > 1e-8) T2.z = (-B.d - T2.x * B.a - T2.y * B.b) / B.c;
  return 1;
}

double RefractedRayAngle(double w, double h, double alpha, double beta, double n) {
  const Vector2d A(-1, 0), B(0, std::tan(beta)), R(1, 0);
  const Vector2d D(-w, -2 * h - (1 - w) * std::tan(alpha));
  const Vector2d D1 = (A - B).WithLength(1.0);
  const Vector2d F = B + Dot(R - B, D1) * D1;
  const Vector2d G = R - F;
  const double k = Dot(D - F, G) / Dot(G, G);
  const double e3 = Dot(D - F, D1);
  // The line through A and B acts as a mirror. By similar triangles the ray from D to R meets it
  // e3 / (k + 1) from F, and W points from there back towards D.
  const Vector2d W = G + (e3 / (k + 1)) * D1;
  const double r = W.WithLength(1.0).x * n;
  // Total reflection returns kRoundedPi, which asin cannot produce.
  return std::fabs(r) < 1 ? std::asin(r) : kRoundedPi;
}

}  // namespace gem
