#pragma once
// The plane and line constructions from which the cut models build their
// facets: superellipse girdle outlines, planes through three points or
// through a horizontal edge at an angle, intersections, the radial move of
// girdle vertices onto two facet planes, and convexity tests.
//
// A plane here is four doubles (a, b, c, d) for a x + b y + c z + d = 0, not
// normalised; a 2-D line three doubles (a, b, c) for a x + b y + c = 0. The
// tolerances are absolute and apply to these unnormalised values: 1e-10 for
// signs and determinants, 1e-8 for dividing by a plane's z coefficient.
// Some constructions use pi, pi/2 and 2 pi rounded to 12 significant digits
// (geometry/RoundedConstants.h); stored cut results depend on exactly those
// values.

#include "geometry/Polyhedron.h"
#include "geometry/RoundedConstants.h"
#include "geometry/Vector3d.h"

#include <cstdint>

namespace gem {

inline constexpr double kConstructionTolerance = 1e-10;

double Determinant2(double a, double b, double c, double d);
double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i);
// 0 within 1e-10 of zero, else the sign.
int SignWithTolerance(double x);
double Length3d(double x, double y, double z);

void LineThrough2Points(double* a, double* b, double* c, double x1, double y1, double x2, double y2);
// Nearly parallel lines (|det| <= 1e-10) give a point on the line halfway
// between them, found with the first line's coefficients.
void IntersectLines2d(double* x, double* y, double a1, double b1, double c1, double a2, double b2, double c2);

// The normal follows the right-hand rule round p0, p1, p2.
void PlaneThrough3Points(double* a, double* b, double* c, double* d, const Vector3d& p0, const Vector3d& p1,
                         const Vector3d& p2);
// False, and the origin, when |det| < 1e-10.
bool IntersectThreePlanes(Vector3d* point, const double plane1[4], const double plane2[4], const double plane3[4]);

// The apex of a facet rising from the edge (x1, y1)-(x2, y2) towards the
// stone's axis: where the edge's perpendicular bisector meets x = 0 (or y = 0
// for a horizontal edge), raised by tan(angle) times its distance from the
// edge's midpoint.
void PointOnBisector(Vector3d* point, double x1, double y1, double x2, double y2, double angle);
// The plane through the edge at height z inclined at angle towards the axis.
void FacetPlaneThroughEdge(double* a, double* b, double* c, double* d, double x1, double y1, double x2, double y2,
                           double z, double angle);
// Puts p.z onto the plane of the three points; a nearly vertical plane
// (|n.z| <= 1e-8) leaves p unchanged.
void SetZOnPlaneOf3Points(Vector3d& p, const Vector3d& p0, const Vector3d& p1, const Vector3d& p2);

// The angle between the facet's normal and the z axis, 0 to pi/2.
double FacetInclination(const PolyhedronFacet& facet);
// The angle between the two directions folded into [0, pi/2] with the
// rounded pi; 0 when either is (nearly) zero. Parallel directions give 0,
// opposite ones the rounded pi minus the double pi (about 2e-13).
double AcuteAngleBetween(const Vector3d& u, const Vector3d& v);
double PlaneInclination(const Vector3d& p0, const Vector3d& p1, const Vector3d& p2);

// The edge p0 p1 shared by the facets (p0, p1, p2) and (p0, p1, p3) is convex
// as seen from the origin (the stone's centre).
bool IsConvexAtEdge(const Vector3d& p0, const Vector3d& p1, const Vector3d& p2, const Vector3d& p3);
// Every corner of the outline (x and y of n >= 1 points) turns the same way;
// straight corners do not count. A self-intersecting star passes.
bool IsConvexOutline(const Vector3d* points, int n);

// n points of |x / a|^p + |y / b|^p = 1 with p = 2 / (1 - e), from the angle
// t0 on in steps of 2 pi / n, at height z. 0 (nothing written) for e < -1 or
// e >= 0.995; otherwise 1, writing nothing for a null out or n < 1.
int SampleSuperellipse(Vector3d* out, int n, double t0, double z, double a, double b, double e);
// One point of the same outline at the angle t; 0 and x, y untouched for an
// exponent out of range.
int SuperellipsePoint(double* x, double* y, double t, double a, double b, double e);

// Two facets, each given by four vertex indices {first, second, third,
// fourth} whose plane passes through the first, second and fourth vertex.
// Moves both third vertices radially by one factor so that the first
// record's third vertex lies on the line where the two planes meet, then
// sets each one's z onto its own plane. 0 leaves the vertices unchanged.
int ScaleVerticesOntoFacetPlanes(const std::uint16_t record1[4], const std::uint16_t record2[4],
                                 Vector3d* vertices);

// The exit angle of a reflected ray in a vertical 2-D section of a stone of
// half-width 1 with refractive index n; the rounded pi on total internal
// reflection.
double RefractedRayAngle(double w, double h, double alpha, double beta, double n);

}  // namespace gem
