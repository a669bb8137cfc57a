#pragma once
// 3-D edges (Rebro) and closed plane polygons of them (RList, ZRList,
// RListS): the beam cross-sections, facet outlines and light patches of the
// tracers.
//
// A polygon is a closed chain in list order. Operations that take a spare
// list reuse its edges instead of allocating and park the edges they drop at
// its tail. The dominant-axis projection to 2-D is that of SelectProjection:
// a polygon counter-clockwise about its normal stays counter-clockwise.

#include <cstdint>

#include "geometry/List.h"
#include "geometry/OList.h"
#include "geometry/Plane3.h"
#include "geometry/Vec3.h"

namespace gem {

class Rebro : public DovrelItem {
public:
  Rebro() = default;
  Rebro(const Vec3& a, const Vec3& b) : start(a), end(b) {}

  double SquaredDistanceTo(const Vec3& p) const;

  Vec3 start{};
  Vec3 end{};
};

class RList : public List<Rebro> {
public:
  // Swaps the ends of every edge and reverses their order.
  void Reverse();
  // Length-weighted mean of the edge midpoints (4 or more edges), the mean
  // of the start points (1 to 3 edges), or the origin.
  Vec3 Centroid() const;
  // Joins consecutive edges on one line (within 1e-9), across the closing
  // joint too; fewer than three edges, or all on one line, leave it empty.
  void MergeCollinearEdges();
};

class ZRList : public RList {
public:
  // Empties this list, then moves edges from the source until they close
  // one loop; edges of abandoned chains are deleted.
  void ChainClosedLoop(ZRList& source);
};

// An edge list with one value of its users' (the tracers keep twice the
// piece's area there).
class RListS : public RList {
public:
  double value = 0.0;
};

// Area of the closed polygon: half the length of the sum of start x end.
double EdgeListArea(const RList& list);
// (p - a) . (b - a) / |b - a|^2 when strictly between 0 and 1, else 0.
double EdgeFootParameter(Vec3 a, Vec3 b, Vec3 p);
// Splits the current edge at parameter t; the far part becomes current.
void SplitEdgeAt(RList& list, double t, RList& spare);
// Adds vertices at the feet of the perpendiculars from p and along long
// edges; only polygons of 3 to 20 edges are changed.
void RefinePolygon(RList& list, Vec3 p, RList& spare);
// Makes the list the closed polygon p[0] -> ... -> p[n-1] -> p[0]; n < 1
// leaves it empty.
void SetEdgeListFromPoints(RList& list, const Vec3* p, int n, RList& spare);
// Keeps the part of the polygon where normal . p + offset < 0; the gaps
// are closed by new edges with info word 0.
void ClipEdgeListByPlane(RList& list, const Plane3& plane);
void ClipEdgeListByPlaneToSpare(RList& list, const Plane3& plane, RList& spare);
// Makes the list hold exactly n edges: deletes at the cursor, appends at
// the tail (new edges have unset coordinates).
void ResizeEdgeList(RList& list, std::int32_t n);
// The closed polygon of a facet ring (closed, 32-bit indices) over the
// vertex array.
void MeshFacetToEdges(RList& list, const std::uint32_t* ring, const Vec3* vertices, RList& spare);
// The dominant-axis projection of a facet ring, of an edge list, and the
// way back into a plane.
void ProjectMeshFacet(OList& outline, const std::uint32_t* ring, const Vec3& normal, const Vec3* vertices,
                      OList& spare);
void ProjectEdgesToDominantPlane(OList& outline, const RList& list, const Vec3& normal);
// The plane's dominant normal component must not be 0.
void LiftOutlineToPlane(RList& list, const OList& outline, const Plane3& plane);

}  // namespace gem
