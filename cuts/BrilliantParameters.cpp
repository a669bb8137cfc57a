// The round brilliant's parameter ids: what each reads and writes.

#include "cuts/Brilliant.h"

#include "cuts/BrilliantLayout.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/RoundFormulas.h"
#include "geometry/CutConstructions.h"
#include "geometry/Line2d.h"

#include <cmath>

namespace gem {

using namespace brilliant_layout;

namespace {

// A round brilliant of one carat is this many millimetres across.
constexpr double kOneCaratDiameter = 6.47;

// The trigonometric terms that the depth and valley formulas share, so that reads and writes work
// from the same numbers.
struct Derived {
  double tanA, tanP, upperValley, lowerValley;
};

// Derives everything from the block, so it also works on a holder without vertices. The upper
// valley factor follows from the table fraction alone and the star offset u does not enter: w =
// 0.55 gives (0.45 * 2.4142 - 0.4142) / 2 = 0.336 as its argument. The lower factor depends on h
// alone.
Derived DerivedOf(const BrilliantBlock& b) {
  const double s0c = ((1.0 - b.w) * kRoundedSqrt2Plus1 - kRoundedSqrt2Minus1) * 0.5;
  return {std::tan(b.A), std::tan(b.P), GirdleValleyFactor(s0c), GirdleValleyFactor(b.h)};
}

// How much thinner the girdle is at the valleys than at the main points, as a fraction of D. It
// does not depend on t, so the valley girdle is read as t minus this cut and written by adding the
// same cut back.
double ValleyCut(const Derived& d) { return 0.5 * (d.tanA * d.upperValley + d.tanP * d.lowerValley); }

// Girdle, crown and pavilion heights added up. The spans 1 - w and 1 - c are in half-diameters,
// hence the 0.5: t = 0.03, tan A = 0.7, w = 0.6, tan P = 0.9, c = 0.02 give 0.03 + 0.5 * (0.28 +
// 0.882) = 0.611.
double TotalDepth(const BrilliantBlock& b, const Derived& d) {
  return b.t + 0.5 * (d.tanA * (1.0 - b.w) + d.tanP * (1.0 - b.c));
}

// Equals 1 for a circle: q = 1 and e = 0 give 2^-0.5 * sqrt(2). It grows with e, so both outline
// writes can solve it for e.
double OutlineCornerFactor(const BrilliantBlock& b) {
  return std::pow(2.0, 0.5 * b.e - 0.5) * std::hypot(1.0, b.q);
}

}  // namespace

// Measures eight consecutive facets from first on. A cut without the full topology has none to
// measure and answers with the block's nominal angle.
bool BRILLIANT::FacetInclinationRange(int first, double fallback, int which, double* value) const {
  if (facetCount < kFacetCount) {
    *value = fallback;
    return true;
  }
  double low = kRoundedTwoPi, high = -kRoundedTwoPi, sum = 0.0;
  for (int k = 0; k < 8; ++k) {
    const double a = FacetInclination(facets[first + k]);
    low = a < low ? a : low;
    high = a > high ? a : high;
    sum += a;
  }
  *value = which == 0 ? low : which == 1 ? high : sum * 0.125;
  return true;
}

// Here which 0 is the maximum and 1 the minimum, unlike FacetInclinationRange. Without rings or a
// diameter it answers with fallbackId, which must be an id that DoGetParameter computes from the
// block; one that leads back here would recurse without end.
bool BRILLIANT::GirdleHeightRange(int offset, int which, int fallbackId, double* value) const {
  if (vertexCount <= 144 || diameter_ <= 0.0) return BRILLIANT::DoGetParameter(fallbackId, value);
  double high = 0.0, low = 1e10;
  // Sixteen places, four ring steps apart: offset 0 visits 0, 4, ..., 60 and offset 2 visits 2, 6,
  // ..., 62.
  for (int m = 0; m < 16; ++m) {
    const double height = std::fabs(vertices[U(4 * m + offset)].z - vertices[L(4 * m + offset)].z) / diameter_;
    high = height > high ? height : high;
    low = height < low ? height : low;
  }
  *value = which == 0 ? high : low;
  return true;
}

// Most ids are computed from the block, but star length, the inclination ranges and the girdle
// ranges measure the built vertices or facets when there are any. After a write those keep
// describing the old stone until it is rebuilt.
bool BRILLIANT::DoGetParameter(int id, double* value) const {
  const BrilliantBlock& b = block_;
  const Derived d = DerivedOf(b);
  switch (id) {
    case kParamGirdleAtValleys: *value = b.t - ValleyCut(d); return true;
    case kParamCrownAngle:
    case kParamCrownAngleAlias:
    case kParamCrownAngleKeepingGirdle: *value = b.A; return true;
    case kParamPavilionAngle: *value = b.P; return true;
    // The crown's share of the valley cut is added to its height at the mains, and the pavilion
    // does likewise. Crown, girdle and pavilion at the valleys therefore still add up to
    // TotalDepth.
    case kParamCrownHeightAtValleys: *value = 0.5 * d.tanA * ((1.0 - b.w) + d.upperValley); return true;
    case kParamPavilionDepthAtValleys: *value = 0.5 * d.tanP * ((1.0 - b.c) + d.lowerValley); return true;
    case kParamTable: *value = b.w; return true;
    case kParamGirdleRatio: *value = b.q; return true;
    case kParamLowerFacets: *value = 1.0 - b.h; return true;
    case kParamTotalDepth: *value = TotalDepth(b, d); return true;
    case kParamGirdleLength: *value = b.q * diameter_; return true;
    case kParamGirdleThickness: *value = b.t; return true;
    case kParamCrownHeight: *value = 0.5 * d.tanA * (1.0 - b.w); return true;
    case kParamPavilionDepthAlias:
    case kParamPavilionDepth: *value = 0.5 * d.tanP * (1.0 - b.c); return true;
    case kParamCulet: *value = b.c; return true;
    case kParamStarOffset: *value = b.u; return true;
    case kParamOutlineCornerExcess: *value = OutlineCornerFactor(b) - 1.0; return true;
    case kParamCrownRayAngle: *value = CrownRayAngle(b.A, TotalDepth(b, d), b.w); return true;
    case kParamPavilionRayReach: *value = PavilionRayReach(b.w, b.P); return true;
    case kParamStarLength: {
      if (vertexCount < kVertexCount) {
        *value = 1.0;
        return true;
      }
      // Distances from the table edge T0-T1: a star point on the edge gives 0, one as far out as
      // U4 gives 1. The quotient cancels the sign of the normal.
      const Line2d edge(XY(vertices[T(0)]), XY(vertices[T(1)]));
      const double girdle = Dot(edge.normal, XY(vertices[U(4)])) + edge.c;
      const double star = Dot(edge.normal, XY(vertices[S(0)])) + edge.c;
      *value = std::fabs(girdle) <= 1e-6 ? 0.0 : star / girdle;
      return true;
    }
    case kParamOutlineDiagonal: *value = diameter_ * OutlineCornerFactor(b); return true;
    case kParamRefractedRayAngle:
      *value = RefractedRayAngle(b.w, b.t, b.A, b.P, kDiamondRefractiveIndex);
      return true;
    // With h = 0.8 this gives 1 - 0.2 / 0.9239 = 0.784, while kParamLowerFacets gives 0.2. The
    // write below is its exact inverse.
    case kParamLowerHalfLength: *value = 1.0 - (1.0 - b.h) / std::cos(kRoundedEighthPi); return true;
    case kParamBezelInclinationMinimum:
    case kParamBezelInclinationMaximum:
    case kParamBezelInclinationMean:
      // The difference of ids serves as the selector, so the three ids must stay consecutive in
      // the order minimum, maximum, mean.
      return FacetInclinationRange(kFirstBezel, b.A, id - kParamBezelInclinationMinimum, value);
    case kParamPavilionMainInclinationMinimum:
    case kParamPavilionMainInclinationMaximum:
    case kParamPavilionMainInclinationMean:
      return FacetInclinationRange(kFirstPavilionMain, b.P, id - kParamPavilionMainInclinationMinimum, value);
    case kParamCuletOffset: *value = b.o; return true;
    case kParamCuletDirection: *value = b.phi; return true;
    case kParamUpperHalfTwist: *value = b.tauU; return true;
    case kParamLowerHalfTwist: *value = b.tauL; return true;
    case kParamMainGirdleMaximum:
    case kParamMainGirdleMinimum:
      return GirdleHeightRange(0, id - kParamMainGirdleMaximum, kParamGirdleThickness, value);
    case kParamValleyGirdleMaximum:
    case kParamValleyGirdleMinimum:
      return GirdleHeightRange(2, id - kParamValleyGirdleMaximum, kParamGirdleAtValleys, value);
    // Scales the mass to the one-carat diameter by the cube of the size: 12.94 across with a mass
    // of 7.2 gives 1 - 7.2 / 8 = 0.1.
    case kParamMassShortfall:
      if (diameter_ < 1e-6) return false;
      *value = 1.0 - Mass() * std::pow(kOneCaratDiameter / diameter_, 3.0);
      return true;
    default: return DIAMOND::DoGetParameter(id, value);
  }
}

// Changes the block only: no range is tested and nothing is rebuilt here, so IsCorrect has to
// judge the result. A value that a guard turns away leaves the block as it was and still returns
// true.
bool BRILLIANT::DoSetParameter(int id, double* value) {
  BrilliantBlock& b = block_;
  const double x = *value;
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamValleyGirdleMaximum:
    case kParamValleyGirdleMinimum: b.t = x + ValleyCut(DerivedOf(b)); return true;
    case kParamCrownAngle: b.A = x; return true;
    case kParamCrownAngleAlias:
    case kParamCrownAngleKeepingGirdle:
      // Keeps the crown height: the table follows the new angle.
      if (std::fabs(std::tan(x)) > 1e-6) b.w = 1.0 - (1.0 - b.w) * std::tan(b.A) / std::tan(x);
      // Must follow the table's update, which needs the old angle. With w = 0.6 and tan A going
      // from 0.7 to 0.8, w becomes 1 - 0.4 * 0.7 / 0.8 = 0.65 and the height stays 0.14.
      b.A = x;
      return true;
    case kParamPavilionAngle: b.P = x; return true;
    case kParamCrownHeightAtValleys: b.w = 1.0 - CrownSpanFromValleyHeight(b.A, x); return true;
    case kParamPavilionDepthAtValleys:
      // Solves the read formula for the angle, whereas the crown heights keep their angle and move
      // the table. atan2 needs no guard against a zero span.
      b.P = std::atan2(2.0 * x, (1.0 - b.c) + GirdleValleyFactor(b.h));
      return true;
    case kParamTable: b.w = x; return true;
    case kParamGirdleRatio: b.q = x; return true;
    case kParamLowerFacets: b.h = 1.0 - x; return true;
    case kParamGirdleLength:
      if (diameter_ > 0.0) b.q = x / diameter_;
      return true;
    case kParamGirdleThickness:
    case kParamMainGirdleMaximum:
    case kParamMainGirdleMinimum: b.t = x; return true;
    case kParamCrownHeight:
      if (std::fabs(std::tan(b.A)) > 1e-6) b.w = 1.0 - 2.0 * x / std::tan(b.A);
      return true;
    case kParamPavilionDepthAlias:
    case kParamPavilionDepth: b.P = std::atan2(2.0 * x, 1.0 - b.c); return true;
    case kParamCulet: b.c = x; return true;
    case kParamStarOffset: b.u = x; return true;
    case kParamOutlineCornerExcess:
      // OutlineCornerFactor solved for e; x = 0 with q = 1 gives 2 * (-0.5) + 1 = 0, the plain
      // circle. The guard keeps the logarithm's argument positive.
      if (x > -0.999999) b.e = 2.0 * std::log((x + 1.0) / std::hypot(1.0, b.q)) / 0.6931471805599 + 1.0;
      return true;
    case kParamOutlineDiagonal: {
      const double v = diameter_ > 0.0 ? x / diameter_ : 0.0;
      if (v > 1e-6) b.e = 2.0 * std::log(v / std::hypot(1.0, b.q)) / std::log(2.0) + 1.0;
      return true;
    }
    case kParamLowerHalfLength: b.h = 1.0 - (1.0 - x) * std::cos(kRoundedEighthPi); return true;
    case kParamCuletOffset: b.o = x; return true;
    case kParamCuletDirection: b.phi = x; return true;
    case kParamUpperHalfTwist: b.tauU = x; return true;
    case kParamLowerHalfTwist: b.tauL = x; return true;
    default: return DIAMOND::DoSetParameter(id, value);
  }
}

}  // namespace gem
