#pragma once
// The formulas the round cuts share: the round brilliant, the round-diamond
// family (marquise, pear, oval, 57-facet round) and the heart. Each is
// written once here so that every cut that answers the same quantity gives
// the same double.

namespace gem {

// The refractive index of diamond the cut measures are computed with.
inline constexpr double kDiamondRefractiveIndex = 2.423;

// cos(pi/8) and cos(pi/16) of the rounded literals, and the valley constant
// (1 / cos(pi/16) - 1) cos(pi/8); computed once before first use.
double CosEighthTurn();
double CosSixteenthTurn();
double GirdleValleyConstant();

// The valley term of a pair of half facets whose radial reach is the
// fraction x of the radius: times 0.5 tan(facet angle) it is the height, as
// a fraction of D, by which those halves cut into the girdle between its
// main points.
double GirdleValleyFactor(double x);
// The crown span s (= 1 - table) that gives the crown height v to the
// valleys at crown angle A; -1.0 when there is no real solution.
double CrownSpanFromValleyHeight(double A, double v);

// How far the star points reach toward the outline corners for a table of
// fraction w and a star offset u (0 puts the stars on the line of the table
// and the outline corner).
double StarRadius(double w, double u);

// Id 46 of the round cuts: with x = n sin(atan2(2 totalDepth, table) -
// pi/2 + crownAngle) for diamond's index n, crownAngle - asin(x), or
// crownAngle -+ pi/2 (by the sign of x) once |x| reaches 0.999999.
// totalDepth and table are fractions of D.
double CrownRayAngle(double crownAngle, double totalDepth, double table);
// Id 47 of the round cuts: table + 2 / (1 + tan P tan 2P) for a pavilion
// angle P below a quarter turn, 0.0 from there on.
double PavilionRayReach(double table, double pavilionAngle);

}  // namespace gem
