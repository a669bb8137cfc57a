/*
 * Builds the geometry the octagonal brilliants share. MakeOctagonFrame derives lengths from the
 * proportions at one radius, PlaceOctagonVertices turns them into vertices, and the Append
 * functions join those vertices into facets. The crown test needs a frame made at R = 1, and the
 * height setters invert the formulas the getters use. One rule ties the heights together: a point
 * at share t of the way from the axis to a tangent line stands at 1 - t of the full cone height,
 * which keeps bezels and pavilion mains flat.
 */
#include "cuts/OctagonBrilliant.h"

#include "geometry/RoundedConstants.h"

#include <cmath>

namespace gem {

namespace {

// The % operator keeps the sign of its left operand, so -1 % 8 is -1; adding 8 turns it into 7,
// the neighbour that sector 0 asks for with m - 1.
int Mod8(int i) { return ((i % 8) + 8) % 8; }

// The eight points of a tangent-octagon ring: on the axes at (xAxis, 0) and
// (0, yAxis), at the corners of the tangent octagon at scale times X, and
// their mirror images, in the clockwise order of the outline.
Vector2d RingPoint(int m, double xAxis, double yAxis, double scale, const Vector2d& X) {
  // Point m lies between outline corners m and m + 1, which is why even m fall on the axes and odd
  // m at the cut corners.
  switch (Mod8(m)) {
    case 0: return {xAxis, 0.0};
    case 1: return {scale * X.x, -scale * X.y};
    case 2: return {0.0, -yAxis};
    case 3: return {-scale * X.x, -scale * X.y};
    case 4: return {-xAxis, 0.0};
    case 5: return {-scale * X.x, scale * X.y};
    case 6: return {0.0, yAxis};
    default: return {scale * X.x, scale * X.y};
  }
}

Vector3d At(const Vector2d& p, double z) { return {p.x, p.y, z}; }

}  // namespace

OctagonFrame MakeOctagonFrame(const OctagonProportions& p, double R) {
  OctagonFrame f;
  f.R = R;
  f.a = R;
  f.b = p.q * R;
  f.c = p.k * R;
  f.e = f.a - std::tan(p.gamma) * (f.b - f.c);
  f.O[0] = {f.a, f.c};
  f.O[1] = {f.a, -f.c};
  f.O[2] = {f.e, -f.b};
  f.O[3] = {-f.e, -f.b};
  f.O[4] = {-f.a, -f.c};
  f.O[5] = {-f.a, f.c};
  f.O[6] = {-f.e, f.b};
  f.O[7] = {f.e, f.b};
  f.r1 = std::hypot(f.a, f.c);
  f.r2 = std::hypot(f.e, f.b);
  // With a unit normal and offset -r1, N0 touches the circle of radius r1 at O0, at right angles
  // to the line from the centre.
  f.N0 = Line2d(f.O[0] / f.r1, -f.r1);
  f.N7 = Line2d(f.O[7] / f.r2, -f.r2);
  f.X = Intersect(f.N0, f.N7);
  f.x1 = f.r1 * f.r1 / f.a;
  f.y2 = f.r2 * f.r2 / f.b;
  // At q = 1 the root is that of 8 and tau is 0.4142, the tangent of 22.5 degrees, as in a regular
  // octagon. Tau() repeats this formula for the setters, so the two must change together.
  f.tau = (std::sqrt(3.0 + 3.0 * p.q * p.q + 2.0 * p.q) - (p.q + 1.0)) / 2.0;

  const double along = std::hypot(1.0, f.tau);
  f.t0 = {p.w * R / along, p.w * R * f.tau / along};
  const Vector2d projection = f.O[0].ProjectionOf(f.t0);
  f.f = projection.Length() / f.r1;
  // Z lies on N7, so f * Z reaches the same share f toward N7 as t0 does toward N0. The table can
  // then be level and still meet every bezel plane.
  const Vector2d Z = Intersect(f.N7, Line2d(ZeroVector2d, Vector2d(f.tau * R, f.b)));
  f.t7 = f.f * Z;

  f.Hc = std::tan(p.A) * (f.O[0] - projection).Length();
  f.Hp = std::tan(p.P) * f.r1;
  // u = 0 would put the star on the table edge and u = 1 on the straight side x = a.
  f.s = f.t0.x + (f.a - f.t0.x) * p.u;
  f.sigma = f.s / f.x1;
  return f;
}

void PlaceOctagonVertices(const OctagonProportions& p, const OctagonFrame& f, double D, std::vector<Vector3d>& v) {
  using namespace octagon;
  // Only the girdle is scaled by D, the other heights by the frame, so D must be 2 * f.R to match
  // the reported fractions.
  const double girdle = p.g * D;
  for (int m = 0; m < 8; ++m) {
    v[kUpper + m] = At(f.O[m], 0.0);
    v[kLower + m] = At(f.O[m], girdle);
  }

  const Vector2d t0 = f.t0, t7 = f.t7;
  const Vector2d table[8] = {{t0.x, t0.y},   {t0.x, -t0.y}, {t7.x, -t7.y}, {-t7.x, -t7.y},
                             {-t0.x, -t0.y}, {-t0.x, t0.y}, {-t7.x, t7.y}, {t7.x, t7.y}};
  // All eight stars lie at share sigma, so one height serves them all.
  const double starZ = -std::tan(p.A) * f.r1 * (1.0 - f.sigma);
  const double lowerZ = girdle + (1.0 - p.h) * f.Hp;
  for (int m = 0; m < 8; ++m) {
    v[kTable + m] = At(table[m], -f.Hc);
    v[kStar + m] = At(RingPoint(m, f.s, f.sigma * f.y2, f.sigma, f.X), starZ);
    // The peak rises from the plane z = 0 by a share of the pavilion depth Hp, not of the crown
    // height.
    v[kCrownPeak + m] = At((f.O[m] + f.O[Mod8(m + 1)]) / 2.0, -p.p * f.Hp);
    v[kLowerFacet + m] = At(RingPoint(m, p.h * f.x1, p.h * f.y2, p.h, f.X), lowerZ);
  }
  v[kCulet] = {0.0, 0.0, girdle + f.Hp};
}

bool OctagonRangesAreCorrect(const OctagonProportions& p) {
  // Both ends are excluded, and a NaN fails too because its comparisons are false.
  const auto inside = [](double x, double low, double high) { return low < x && x < high; };
  const double kMinAngle = kRoundedDegree, kMaxAngle = kRoundedEightyNineDegrees;
  return inside(p.w, 0.0, 1.0) && inside(p.gamma, 0.0, kRoundedPi) && inside(p.A, kMinAngle, kMaxAngle) &&
         inside(p.P, kMinAngle, kMaxAngle) && inside(p.q, 0.5, 2.0) && inside(p.u, 0.0, 1.0) &&
         inside(p.h, 0.0, 1.0) && inside(p.p, 0.0, 1.0);
}

bool OctagonCrownIsCorrect(const OctagonProportions& p, const OctagonFrame& u) {
  if (!(0.0 < p.k && p.k < p.q)) return false;
  if (!(0.0 < u.e && u.e < 1.0)) return false;
  if (!(u.f <= u.sigma)) return false;
  // The star on the x axis needs no such test: with w and u inside their ranges it already lies
  // between t0.x and a.
  const double starOnY = u.sigma * u.y2;
  if (!(u.t7.y <= starOnY && starOnY <= p.q)) return false;

  const Vector2d cornerStar = u.sigma * u.X;
  // The sides run round in one direction, so inside means negative for all four; a star exactly on
  // a side is refused.
  const Line2d sides[4] = {Line2d(u.O[0], u.O[7]), Line2d(u.O[7], u.t7), Line2d(u.t7, u.t0), Line2d(u.t0, u.O[0])};
  for (const Line2d& side : sides) {
    if (!(Dot(side.normal, cornerStar) + side.c < 0.0)) return false;
  }
  return true;
}

double OctagonCornerPeakRoom(const OctagonFrame& u) {
  // Y is where the ray to X crosses the corner edge. For a regular octagon at R = 1, X is 1.172
  // out and Y is 1, giving 0.146.
  const Vector2d Y = Intersect(Line2d(u.O[0], u.O[7]), Line2d(ZeroVector2d, u.X));
  return (u.X - Y).Length() / u.X.Length();
}

namespace {

// At R = 1 the diameter is 2, hence the factor 0.5.
double CrownHeightFraction(const OctagonProportions& p) { return 0.5 * MakeOctagonFrame(p, 1.0).Hc; }

double PavilionDepthFraction(const OctagonProportions& p) { return 0.5 * std::tan(p.P) * std::hypot(1.0, p.k); }

double Tau(double q) { return (std::sqrt(3.0 + 3.0 * q * q + 2.0 * q) - (q + 1.0)) / 2.0; }

}  // namespace

bool GetOctagonParameter(const OctagonProportions& p, double D, int id, double* value) {
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: *value = p.g; return true;
    case kParamCrownAngle: *value = p.A; return true;
    case kParamPavilionAngle: *value = p.P; return true;
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight: *value = CrownHeightFraction(p); return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: *value = PavilionDepthFraction(p); return true;
    case kParamTable: *value = p.w; return true;
    case kParamGirdleRatio: *value = p.q; return true;
    case kParamLowerFacets: *value = p.h; return true;
    case kParamTotalDepth: *value = p.g + CrownHeightFraction(p) + PavilionDepthFraction(p); return true;
    case kParamOctagonStraightSides: *value = p.k; return true;
    case kParamOctagonGirdlePeak: *value = p.p; return true;
    case kParamGirdleLength: *value = p.q * D; return true;
    case kParamOctagonCornerDirection: *value = p.gamma; return true;
    case kParamOctagonStarRatio: *value = p.u; return true;
    default: return false;
  }
}

bool SetOctagonParameter(OctagonProportions& p, double D, int id, double value) {
  const double tau = Tau(p.q);
  const double sideLength = std::hypot(1.0, p.k);
  switch (id) {
    case kParamGirdleAtValleys:
    case kParamGirdleThickness: p.g = value; return true;
    case kParamCrownAngle: p.A = value; return true;
    // Here j * w equals the frame's f, so the height goes with tan(A) * (1 - j * w). If the
    // tangent doubles while j * w is 0.6, j * w becomes 0.8. The old p.A is needed for this, so it
    // is overwritten last.
    case kParamCrownAngleAlias: {
      // The table moves so that the crown keeps its height at the new angle.
      const double j = (1.0 + tau * p.k) / (std::hypot(1.0, tau) * (1.0 + p.k * p.k));
      p.w = (1.0 - std::tan(p.A) * (1.0 - j * p.w) / std::tan(value)) / j;
      p.A = value;
      return true;
    }
    case kParamPavilionAngle: p.P = value; return true;
    case kParamCrownHeightAtValleys:
    case kParamCrownHeight:
      // Solves CrownHeightFraction for w at the present angle; a height too large for that angle
      // gives a negative w, which OctagonRangesAreCorrect refuses.
      p.w = std::hypot(1.0, tau) * sideLength * sideLength * (1.0 - 2.0 * value / (std::tan(p.A) * sideLength)) /
            (1.0 + tau * p.k);
      return true;
    case kParamPavilionDepthAtValleys:
    case kParamPavilionDepthAlias: p.P = std::atan2(2.0 * value, sideLength); return true;
    case kParamTable: p.w = value; return true;
    case kParamGirdleRatio: p.q = value; return true;
    case kParamLowerFacets: p.h = value; return true;
    case kParamOctagonStraightSides: p.k = value; return true;
    case kParamOctagonGirdlePeak: p.p = value; return true;
    case kParamGirdleLength: p.q = value / D; return true;
    case kParamOctagonCornerDirection: p.gamma = value; return true;
    case kParamOctagonStarRatio: p.u = value; return true;
    default: return false;
  }
}

void AppendTableLoop(std::vector<std::uint16_t>& loops) {
  using namespace octagon;
  AppendClosedLoop(
      loops, {kTable + 0, kTable + 1, kTable + 2, kTable + 3, kTable + 4, kTable + 5, kTable + 6, kTable + 7});
}

void AppendStarLoop(std::vector<std::uint16_t>& loops, int m) {
  using namespace octagon;
  AppendClosedLoop(loops, {kTable + Mod8(m), kStar + Mod8(m), kTable + Mod8(m + 1)});
}

void AppendUpperGirdleLoops(std::vector<std::uint16_t>& loops, int m) {
  using namespace octagon;
  AppendClosedLoop(loops, {kStar + Mod8(m), kUpper + Mod8(m), kCrownPeak + Mod8(m)});
  AppendClosedLoop(loops, {kStar + Mod8(m), kCrownPeak + Mod8(m), kUpper + Mod8(m + 1)});
}

void AppendBezelLoop(std::vector<std::uint16_t>& loops, int m) {
  using namespace octagon;
  // Seen from outside the stone this loop runs anticlockwise, like the table's.
  AppendClosedLoop(loops, {kTable + Mod8(m), kStar + Mod8(m - 1), kUpper + Mod8(m), kStar + Mod8(m)});
}

void AppendPavilionMainLoop(std::vector<std::uint16_t>& loops, int m) {
  using namespace octagon;
  // The neighbours come in the opposite order to the bezel's because this facet faces +z; seen
  // from outside, both wind alike.
  AppendClosedLoop(loops, {kLower + Mod8(m), kLowerFacet + Mod8(m - 1), kCulet, kLowerFacet + Mod8(m)});
}

}  // namespace gem
