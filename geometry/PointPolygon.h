#pragma once
// Beam cross-sections as plain point arrays: a closed polygon p[0] .. p[n-1]
// (the last joined to the first) seen from an apex the beam's rays come
// from. Area, widening and reordering about the apex, the run of vertices
// on one side of a plane, the outline swept by a moving cross-section and
// the clip of a cross-section to a pyramid. Every count must be at least 1.

#include <vector>

#include "geometry/RList.h"
#include "geometry/Vec3.h"

namespace gem {

// Half the length of the sum of p[i] x p[i+1].
double PolygonArea(const Vec3* p, int n);

// Moves every vertex by d along the outward bisector of the planes through
// the apex and its two edges (computed from the positions before the call).
void OffsetPolygonAboutApex(Vec3* p, int n, Vec3 apex, double d);

// Restores a consistent turning direction about the apex by adjacent swaps.
// The number of swaps is bounded, so a polygon that cannot be ordered ends.
void OrderPolygonAroundApex(Vec3* p, int n, Vec3 apex);

// The cyclic run of vertices with (p[i] - q) . m > 0: first and last index
// and length; *failed is set when no vertex or every vertex is on that side
// (and for an empty polygon).
struct PositiveRun {
  int last = 0;
  int first = 0;
  int length = 0;
  bool failed = false;
};
PositiveRun FindPositiveRun(const Vec3* p, int n, Vec3 q, Vec3 m);

// Outputs of the sweep and the clip. On a failed sweep only `failed` is
// written; a clip with 2 edges or fewer writes no points.
struct PolygonResult {
  std::vector<Vec3> points;
  int count = 0;
  double area = 0.0;
  bool failed = false;
};

// The outline swept by p placed at a and Q placed at b; c fixes the plane
// through a and b that picks the bridge points.
void SweepPolygonOutline(const Vec3* p, Vec3 a, int n, const Vec3* q, Vec3 b, int k, Vec3 c, PolygonResult* out,
                         RList& spare);

// p clipped to the pyramid with apex c over the edges of Q (the inside is
// kept when Q runs counter-clockwise seen from c).
void ClipPolygonToPyramid(const Vec3* p, Vec3 a, int n, const Vec3* q, Vec3 b, int k, Vec3 c, PolygonResult* out,
                          RList& spare);

}  // namespace gem
