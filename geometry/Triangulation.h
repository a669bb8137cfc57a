#pragma once
// Triangulation of a simple counter-clockwise polygon by ear clipping into
// a half-edge table, its improvement by edge flips, and the decomposition
// of the polygon into convex pieces along diagonals of that triangulation.
//
// The flips are driven by two function objects: a triangle quality and a
// rule that combines the qualities of the two triangles beside an edge. An
// edge is flipped only when that raises the combined value.

#include <cstdint>

#include "geometry/List.h"
#include "geometry/Vector2d.h"

namespace gem {

// One half-edge: the next corner of its triangle (counter-clockwise), the
// record of the neighbouring triangle along the same edge (recorded only in
// the later of the two triangles; m otherwise) and the vertex it starts at.
struct HalfEdge {
  std::uint32_t next;
  std::uint32_t twin;
  std::uint32_t origin;
};

template <class R, class A1, class A2, class A3>
class Func3a {
public:
  virtual ~Func3a() = default;
  virtual R operator()(A1 a, A2 b, A3 c) const = 0;
};

template <class R, class A1, class A2>
class Func2a {
public:
  virtual ~Func2a() = default;
  virtual R operator()(A1 a, A2 b) const = 0;
};

using TriangleQuality = Func3a<double, unsigned int, unsigned int, unsigned int>;
using QualityCombine = Func2a<double, double, double>;

// The tangent of the triangle's smallest angle, negative for a clockwise
// triangle, 0 for a degenerate one.
template <class R, class P>
class TQ_MinTan : public Func3a<R, unsigned int, unsigned int, unsigned int> {
public:
  explicit TQ_MinTan(const P* points) : p_(points) {}
  R operator()(unsigned int i, unsigned int j, unsigned int k) const override;

private:
  const P* p_;
};

// The smaller of two values; the second when they are equal.
template <class T>
class Min2a : public Func2a<T, T, T> {
public:
  T operator()(T a, T b) const override { return a < b ? a : b; }
};

// Fills m = 3n - 6 records and returns m; n < 3 returns 0.
std::uint32_t TriangulateByEarClipping(std::uint32_t n, const Vector2d* p, HalfEdge* table);
// Flips edges in place; nothing unless m > 5 and m is a multiple of 3.
void ImproveTriangulation(const TriangleQuality& q, const QualityCombine& g, std::uint32_t m, HalfEdge* table);
// Writes n - 2 counter-clockwise triangles (three vertex indices each) and
// returns their number; 0 when n < 3 or the count does not come out right.
std::uint32_t TriangulatePolygon(const TriangleQuality& q, const QualityCombine& g, std::uint32_t n,
                                 const Vector2d* p, std::uint32_t* triangles);
// Replaces the output by convex pieces: lists of items whose info words are
// vertex indices, counter-clockwise.
void DecomposeIntoConvexPolygons(const Vector2d* p, std::int32_t n, List<DovrelList>& out);

template <class R, class P>
R TQ_MinTan<R, P>::operator()(unsigned int i, unsigned int j, unsigned int k) const {
  const P& a = p_[i];
  const P& b = p_[j];
  const P& c = p_[k];
  // The smallest angle lies opposite the shortest side.
  const double ab = Dot(b - a, b - a), bc = Dot(c - b, c - b), ca = Dot(a - c, a - c);
  double d;
  if (bc <= ab && bc <= ca) d = Dot(b - a, c - a);
  else if (ca <= ab) d = Dot(a - b, c - b);
  else d = Dot(a - c, b - c);
  if (d <= 0) return 0;
  return Cross(b - a, c - a) / d;
}

}  // namespace gem
