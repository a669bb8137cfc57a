#pragma once
// The construction shared by the two octagonal brilliants (FLANDERS and
// HAPPY_8): a girdle outline that is a rectangle with cut corners, an
// octagonal table, brilliant-style stars, bezels and upper girdle facets, and
// pavilion mains that run from the tangent lines of the outline to the culet.
// The two cuts differ only in the pavilion band under the girdle and in the
// order of their stored blocks, so each keeps its own block and hands the
// shared proportions over as an OctagonProportions.
//
// The cut's frame has the crown toward -z and the pavilion toward +z. The
// vertex groups both cuts share sit at the same indices:
//   T0..T7 0-7, S0..S7 8-15, G0..G7 16-23, U0..U7 24-31, L0..L7 32-39,
//   F0..F7 48-55, culet 56.

#include "cuts/FacetLoops.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/Line2d.h"
#include "geometry/Vector2d.h"
#include "geometry/Vector3d.h"

#include <cstdint>
#include <vector>

namespace gem {

// The parameter ids the octagon family gives a meaning of its own.
inline constexpr int kParamOctagonStraightSides = 26;
inline constexpr int kParamOctagonGirdlePeak = 29;
inline constexpr int kParamOctagonCornerDirection = 33;
inline constexpr int kParamOctagonStarRatio = 50;

struct OctagonProportions {
  double w;      // table corner at distance w R from the axis
  double g;      // girdle thickness at the outline corners, fraction of D
  double q;      // half-length along y over the half-width R along x
  double k;      // straight sides x = +-R run from y = -k R to +k R
  double u;      // star ratio
  double p;      // girdle peak, fraction of the pavilion depth
  double h;      // lower facets: the mains end at depth (1 - h) Hp
  double A;      // crown angle
  double P;      // pavilion angle
  double gamma;  // direction of the corner edges
};

// Everything the construction derives from the proportions at one radius.
// At R = 1 it is the unit frame of the validity tests and of the heights.
struct OctagonFrame {
  double R, a, b, c, e;
  Vector2d O[8];  // outline corners, clockwise seen from +z
  double r1, r2;
  Line2d N0, N7;  // tangent lines through O0 and O7
  Vector2d X;     // corner of the tangent octagon between O7 and O0
  double x1, y2;  // where N0 crosses the x axis and N7 the y axis
  double tau;     // direction of the first table corner
  Vector2d t0, t7;
  double f;         // how far out the table reaches, relative to the outline
  double Hc, Hp;    // crown height and pavilion depth
  double s, sigma;  // star point on the x axis, and its share of x1
};

OctagonFrame MakeOctagonFrame(const OctagonProportions& p, double R);

namespace octagon {
inline constexpr int kTable = 0, kStar = 8, kCrownPeak = 16, kUpper = 24, kLower = 32;
inline constexpr int kLowerFacet = 48, kCulet = 56, kVertexCount = 57;
}  // namespace octagon

// Writes T, S, G, U, L, F and the culet for a stone of diameter D; the
// pavilion band (the K and E points) is the cut's own.
void PlaceOctagonVertices(const OctagonProportions& p, const OctagonFrame& f, double D, std::vector<Vector3d>& v);

// The ranges both cuts require of the shared proportions: table below 1,
// corner angle within (0, pi), crown and pavilion angles within (1, 89)
// degrees, girdle ratio within (0.5, 2), star, lower-facet and peak shares
// within (0, 1).
bool OctagonRangesAreCorrect(const OctagonProportions& p);

// The part of the validity test both cuts share: the outline, the table and
// the stars are in order, and the corner star lies inside its bezel.
bool OctagonCrownIsCorrect(const OctagonProportions& p, const OctagonFrame& unit);

// The peaks at the middles of the corner edges must stay within this share
// of the bezel and main heights (rho of the validity tests).
double OctagonCornerPeakRoom(const OctagonFrame& unit);

// The shared parameter ids (all but the Flanders side facets). True when the
// id is one of them; the setter stores any value.
bool GetOctagonParameter(const OctagonProportions& p, double D, int id, double* value);
bool SetOctagonParameter(OctagonProportions& p, double D, int id, double value);

// The facets both cuts share: table, stars, upper girdle facets, bezels and
// pavilion mains. The two cuts interleave them differently, so each call
// appends one facet (two for the upper girdle pair) of sector m.
void AppendTableLoop(std::vector<std::uint16_t>& loops);
void AppendStarLoop(std::vector<std::uint16_t>& loops, int m);
void AppendUpperGirdleLoops(std::vector<std::uint16_t>& loops, int m);
void AppendBezelLoop(std::vector<std::uint16_t>& loops, int m);
void AppendPavilionMainLoop(std::vector<std::uint16_t>& loops, int m);

}  // namespace gem
