#include "colour/NonLinTrans3d.h"

#include "colour/ColourConstants.h"
#include "geometry/Numeric.h"

#include <cmath>

namespace gem {

namespace {

enum Primary { kRed = 0, kGreen = 1, kBlue = 2 };

Vec3 Load(const double in[3]) { return {in[0], in[1], in[2]}; }

void Store(double out[3], const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsInGamut(const Vec3& rgb) { return rgb.x >= 0.0 && rgb.y >= 0.0 && rgb.z >= 0.0; }

constexpr Vec3 kBlack{0.0, 0.0, 0.0};

// Red on ties, then green.
Primary PrimaryToDrop(const Vec3& rgb) {
  if (rgb.x <= rgb.y && rgb.x <= rgb.z) return kRed;
  if (rgb.y <= rgb.z && rgb.y <= rgb.x) return kGreen;
  return kBlue;
}

// The point of the gamut edge opposite the dropped primary nearest to p,
// the edge taken from its first to its second end.
Vec3 NearestOnEdge(const Vec3& p, const Vec3 primaries[3], Primary dropped) {
  static const Primary kEnds[3][2] = {{kBlue, kGreen}, {kBlue, kRed}, {kRed, kGreen}};
  const Vec3& first = primaries[kEnds[dropped][0]];
  const Vec3& second = primaries[kEnds[dropped][1]];
  const Vec3 edge = second - first;
  const double length2 = LengthSquared(edge);
  const double t = length2 > 0.0 ? Dot(p - first, edge) / length2 : 0.0;
  if (!(t > 0.0)) return first;
  if (t >= 1.0) return second;
  return (1.0 - t) * first + t * second;
}

// The duals of a and b in their plane: dual(a) . a = 1, dual(a) . b = 0.
void PlaneDuals(const Vec3& a, const Vec3& b, Vec3* dualA, Vec3* dualB) {
  const double aa = Dot(a, a), bb = Dot(b, b), ab = Dot(a, b);
  const double d = aa * bb - ab * ab;
  if (d == 0.0) {  // parallel primaries span no plane
    *dualA = *dualB = kBlack;
    return;
  }
  *dualA = (bb * a - ab * b) / d;
  *dualB = (aa * b - ab * a) / d;
}

// a / b, or a unchanged when b cannot divide (zero or not finite).
double DivideOrKeep(double a, double b) { return b != 0.0 && std::isfinite(b) ? a / b : a; }

}  // namespace

void NonLinTrans3d::Transform(double out[3], const double in[3]) const {
  double rgb[3];
  ApplyMatrix(rgb, in);
  ApplyNonLinear(out, rgb);
}

void NonLinTrans3d::ApplyMatrix(double out[3], const double in[3]) const { Store(out, matrix_ * Load(in)); }

// The grey pull keeps the green component and lifts the smallest one to 0.
// A colour whose green is not positive has no grey of its green level to be
// pulled towards (the scale G / (G - m) would be 0 or negative and turn the
// colour over); such a colour is shown black, the limit of the pull as its
// green falls to 0.
void NLT_xx_xx_xx::ApplyNonLinear(double out[3], const double in[3]) const {
  const Vec3 c = Load(in);
  if (!IsFinite(c)) return Store(out, kBlack);
  const double m = std::fmin(c.x, std::fmin(c.y, c.z));
  if (!(m < 0.0)) return Store(out, c);
  if (!(c.y > 0.0)) return Store(out, kBlack);
  const double f = c.y / (c.y - m);
  Store(out, {(c.x - m) * f, (c.y - m) * f, (c.z - m) * f});
}

NLT_14_02_02::NLT_14_02_02(const Matrix3d& m)
    : NonLinTrans3d(m), inverse_(m.Inverse()), uvwToRgb_(m * Colours().UvwToXyz) {
  const Matrix3d rgbToUvw = uvwToRgb_.Inverse();
  for (int i = 0; i < 3; ++i) {
    unit_[i] = rgbToUvw.Column(i);
    const double length = Length(unit_[i]);
    if (length != 0.0) unit_[i] = unit_[i] / length;
  }
  PlaneDuals(unit_[kGreen], unit_[kBlue], &duals_[kRed][0], &duals_[kRed][1]);
  PlaneDuals(unit_[kBlue], unit_[kRed], &duals_[kGreen][0], &duals_[kGreen][1]);
  PlaneDuals(unit_[kRed], unit_[kGreen], &duals_[kBlue][0], &duals_[kBlue][1]);
}

void NLT_14_02_02::ApplyNonLinear(double out[3], const double in[3]) const {
  static const Primary kKept[3][2] = {{kGreen, kBlue}, {kBlue, kRed}, {kRed, kGreen}};
  const Vec3 rgb = Load(in);
  if (!IsFinite(rgb)) return Store(out, kBlack);
  if (IsInGamut(rgb)) return Store(out, rgb);
  const Vec3 uvw = Colours().XyzToUvw * (inverse_ * rgb);
  const Primary dropped = PrimaryToDrop(rgb);
  const Vec3& a = unit_[kKept[dropped][0]];
  const Vec3& b = unit_[kKept[dropped][1]];
  const double alpha = Dot(duals_[dropped][0], uvw);
  const double beta = Dot(duals_[dropped][1], uvw);
  Vec3 projected = kBlack;
  if (alpha >= 0.0 && beta >= 0.0) {
    projected = alpha * a + beta * b;  // onto the gamut face
  } else if (alpha > 0.0) {
    projected = Dot(a, uvw) * a;  // onto the edge of a
  } else if (beta > 0.0) {
    projected = Dot(b, uvw) * b;
  }
  Store(out, uvwToRgb_ * projected);
}

NLT_15_02_02::NLT_15_02_02(const Matrix3d& m)
    : NonLinTrans3d(m), inverse_(m.Inverse()), uvwToRgb_(m * Colours().UvwToXyz) {
  const Matrix3d rgbToUvw = uvwToRgb_.Inverse();
  for (int i = 0; i < 3; ++i) {
    const Vec3 column = rgbToUvw.Column(i);
    primaries_[i] = column / column.y;
  }
}

void NLT_15_02_02::ApplyNonLinear(double out[3], const double in[3]) const {
  const Vec3 rgb = Load(in);
  if (!IsFinite(rgb)) return Store(out, kBlack);
  if (IsInGamut(rgb)) return Store(out, rgb);
  const Vec3 xyz = inverse_ * rgb;
  if (!(xyz.y > 0.0)) return Store(out, kBlack);
  const Vec3 p = (Colours().XyzToUvw * xyz) / xyz.y;
  const Vec3 point = NearestOnEdge(p, primaries_, PrimaryToDrop(rgb));
  Store(out, uvwToRgb_ * (xyz.y * point));
}

NLT_CAT97::NLT_CAT97(const Matrix3d& m, double sourceX, double sourceY, double sourceZ, double destX, double destY,
                     double destZ, double d)
    : NonLinTrans3d(Matrix3d()), display_(m), d_(d) {
  const Matrix3d& toCone = Colours().XyzToBradford;
  const Vec3 s = toCone * Vec3{sourceX / sourceY, 1.0, sourceZ / sourceY};
  const Vec3 t = toCone * Vec3{destX / destY, 1.0, destZ / destY};
  p_ = SafePow(s.z / t.z, 0.0834);
  redGain_ = d * t.x / s.x + 1.0 - d;
  greenGain_ = d * t.y / s.y + 1.0 - d;
  blueGain_ = d * t.z / SafePow(s.z, p_) + 1.0 - d;
  if (sourceX == destX && sourceY == destY && sourceZ == destZ) d_ = 0.0;
  // Whites without luminance or with a non-positive blue response give no
  // usable adaptation: the transform then works unadapted.
  if (!std::isfinite(redGain_) || !std::isfinite(greenGain_) || !std::isfinite(blueGain_) || !(p_ > 0.0) ||
      !std::isfinite(p_)) {
    redGain_ = greenGain_ = blueGain_ = p_ = 1.0;
    d_ = 0.0;
  }
  SetMatrix(m);
}

void NLT_CAT97::SetMatrix(const Matrix3d& m) {
  display_ = m;
  displayInverse_ = m.Inverse();
  const Matrix3d& toUvw = Colours().XyzToUvw;
  for (int i = 0; i < 3; ++i) {
    const Vec3 uvw = toUvw * InverseAdapt(displayInverse_.Column(i));
    matrix_.rows[i] = uvw / uvw.y;
  }
}

Vec3 NLT_CAT97::Adapt(const Vec3& c) const {
  if (d_ == 0.0) return c;
  const ColourConstants& k = Colours();
  if (c.y == 0.0) {
    // Nothing to normalise by (the unit colours X and Z that the linear part
    // is read with are such): the blue power law has no scale, so only the
    // linear gains apply.
    const Vec3 cone = k.XyzToBradford * c;
    return k.BradfordToXyz * Vec3{redGain_ * cone.x, greenGain_ * cone.y, blueGain_ * cone.z};
  }
  const Vec3 cone = k.XyzToBradford * Vec3{c.x / c.y, 1.0, c.z / c.y};
  const double blue = blueGain_ * SafePow(std::fabs(cone.z), p_);
  return c.y * (k.BradfordToXyz * Vec3{redGain_ * cone.x, greenGain_ * cone.y, cone.z < 0.0 ? -blue : blue});
}

Vec3 NLT_CAT97::InverseAdapt(const Vec3& c) const {
  if (d_ == 0.0) return c;
  const ColourConstants& k = Colours();
  if (c.y == 0.0) {
    const Vec3 cone = k.XyzToBradford * c;
    return k.BradfordToXyz *
           Vec3{DivideOrKeep(cone.x, redGain_), DivideOrKeep(cone.y, greenGain_), DivideOrKeep(cone.z, blueGain_)};
  }
  const Vec3 cone = k.XyzToBradford * Vec3{c.x / c.y, 1.0, c.z / c.y};
  const double r = DivideOrKeep(cone.x, redGain_);
  const double g = DivideOrKeep(cone.y, greenGain_);
  const double inverseP = 1.0 / p_;
  double b = DivideOrKeep(SafePow(std::fabs(cone.z), inverseP), SafePow(blueGain_, inverseP));
  if (cone.z < 0.0) b = -b;
  const double y1 = 0.43231 * r + 0.51836 * g + 0.04929 * b;
  b = DivideOrKeep(b, SafePow(y1, inverseP - 1.0));
  return c.y * (k.BradfordToXyz * Vec3{r, g, b});
}

void NLT_CAT97::Adapt(double out[3], const double in[3]) const { Store(out, Adapt(Load(in))); }

void NLT_CAT97::InverseAdapt(double out[3], const double in[3]) const { Store(out, InverseAdapt(Load(in))); }

void NLT_CAT97::ApplyMatrix(double out[3], const double in[3]) const { Store(out, display_ * Adapt(Load(in))); }

Vec3 NLT_CAT97::MapOntoEdge(const Vec3& xyz, const Vec3& rgb) const {
  const ColourConstants& k = Colours();
  const Vec3 p = (k.XyzToUvw * xyz) / xyz.y;
  const Vec3 point = NearestOnEdge(p, matrix_.rows, PrimaryToDrop(rgb));
  return display_ * Adapt(k.UvwToXyz * (xyz.y * point));
}

void NLT_CAT97::Transform(double out[3], const double in[3]) const {
  const Vec3 xyz = Load(in);
  if (!IsFinite(xyz)) return Store(out, kBlack);
  const Vec3 rgb = display_ * Adapt(xyz);
  if (IsInGamut(rgb)) return Store(out, rgb);
  if (!(xyz.y > 0.0)) return Store(out, kBlack);
  Store(out, MapOntoEdge(xyz, rgb));
}

void NLT_CAT97::ApplyNonLinear(double out[3], const double in[3]) const {
  const Vec3 rgb = Load(in);
  if (!IsFinite(rgb)) return Store(out, kBlack);
  if (IsInGamut(rgb)) return Store(out, rgb);
  const Vec3 xyz = InverseAdapt(displayInverse_ * rgb);
  if (!(xyz.y > 0.0)) return Store(out, kBlack);
  Store(out, MapOntoEdge(xyz, rgb));
}

}  // namespace gem
