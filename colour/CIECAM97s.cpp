/*
 * Carries a sample colour from the test white to the reference white and computes how it looks
 * there. The constructor and the three colour setters go through Compute, which refreshes the
 * stored colours its mask selects and adapts them. ComputeCorrelates then derives the correlates
 * from the adapted colours and the viewing conditions, so it must run after a change to either.
 * The viewing conditions play no part in the adaptation, so their setter calls ComputeCorrelates
 * alone.
 */
#include "colour/CIECAM97s.h"

#include "colour/ColourConstants.h"
#include "colour/FixedFormat.h"
#include "geometry/Numeric.h"

#include <cmath>
#include <numbers>

namespace gem {

namespace {

// The unique hues: angle, eccentricity, quadrature.
struct UniqueHue {
  double h, e, quadrature;
};
// The last row is the first hue one turn later (20.14 + 360 = 380.14), so the segment that crosses
// 0 degrees interpolates like the others.
const UniqueHue kUniqueHueTable[5] = {
    {20.14, 0.8, 0}, {90.0, 0.7, 100}, {164.25, 1.0, 200}, {237.53, 1.2, 300}, {380.14, 0.8, 400}};

// The colour divided by its Y when that is positive, else as it is.
Vec3 PerUnitY(const Vec3& c) { return c.y > 0.0 ? c / c.y : c; }

// The non-linear response compression, odd in x.
double Compress(double x, double fl) {
  // The power is taken of the magnitude; the returns below mirror the result about 1, which keeps
  // it between -39 and 41.
  const double q = SafePow(std::fabs(fl * 0.01 * x), 0.73);
  const double r = 40.0 * q / (q + 2.0);
  return x >= 0.0 ? r + 1.0 : 1.0 - r;
}

Vec3 Compress(const Vec3& v, double fl) { return {Compress(v.x, fl), Compress(v.y, fl), Compress(v.z, fl)}; }

double DivideOrZero(double a, double b) { return b != 0.0 ? a / b : 0.0; }

}  // namespace

CIECAM97s::CIECAM97s() {
  Compute(100, 100, 100, 100, 100, 100, 1.0, 100, 100, 100, 20, 20, 20, kNewWhites | kNewSample | kNewBackground);
}

double* CIECAM97s::GetCorrespondingXYZ(double out[3]) const {
  out[0] = correspondingSample_.x;
  out[1] = correspondingSample_.y;
  out[2] = correspondingSample_.z;
  return out;
}

void CIECAM97s::SetWhitePoints(double testX, double testY, double testZ, double refX, double refY, double refZ,
                               double d) {
  Compute(testX, testY, testZ, refX, refY, refZ, d, sample_.x, sample_.y, sample_.z, background_.x, background_.y,
          background_.z, kNewWhites);
}

void CIECAM97s::SetSample(double x, double y, double z) {
  Compute(testWhite_.x, testWhite_.y, testWhite_.z, referenceWhite_.x, referenceWhite_.y, referenceWhite_.z, d_, x,
          y, z, background_.x, background_.y, background_.z, kNewSample);
}

void CIECAM97s::SetBackground(double x, double y, double z) {
  Compute(testWhite_.x, testWhite_.y, testWhite_.z, referenceWhite_.x, referenceWhite_.y, referenceWhite_.z, d_,
          sample_.x, sample_.y, sample_.z, x, y, z, kNewBackground);
}

void CIECAM97s::SetViewingConditions(double la, double f, double c, double fll, double nc) {
  la_ = la;
  f_ = f;
  c_ = c;
  fll_ = fll;
  nc_ = nc;
  ComputeCorrelates();
}

Vec3 CIECAM97s::AdaptCone(const Vec3& cone) const {
  const double blue = blueGain_ * SafePow(std::fabs(cone.z), p_);
  return {redGain_ * cone.x, greenGain_ * cone.y, cone.z < 0.0 ? -blue : blue};
}

Vec3 CIECAM97s::Corresponding(const Vec3& cone, double y) const {
  // The cone responses come from a colour divided by its Y, so multiplying by y restores the
  // luminance.
  return y * (Colours().BradfordToXyz * AdaptCone(cone));
}

// Whites and backgrounds without luminance cannot be normalised; they are
// taken as passed, as samples are, so that nothing divides by zero.
void CIECAM97s::Compute(double testX, double testY, double testZ, double refX, double refY, double refZ, double d,
                        double sampleX, double sampleY, double sampleZ, double backgroundX, double backgroundY,
                        double backgroundZ, int mask) {
  const Matrix3d& toCone = Colours().XyzToBradford;
  // Whites go first because the sample and the background below are adapted with these gains and
  // this exponent.
  if (mask & kNewWhites) {
    testWhite_ = {testX, testY, testZ};
    referenceWhite_ = {refX, refY, refZ};
    d_ = d;
    testWhiteCone_ = toCone * PerUnitY(testWhite_);
    referenceWhiteCone_ = toCone * PerUnitY(referenceWhite_);
    const Vec3& w = testWhiteCone_;
    const Vec3& wr = referenceWhiteCone_;
    p_ = SafePow(DivideOrZero(w.z, wr.z), 0.0834);
    // d blends between no change and full adaptation: a ratio of 1.2 with d = 0.5 gives 0.5 * 1.2
    // + 1 - 0.5 = 1.1.
    redGain_ = d * DivideOrZero(wr.x, w.x) + 1.0 - d;
    greenGain_ = d * DivideOrZero(wr.y, w.y) + 1.0 - d;
    // Needs p_ from above. Dividing by the powered response takes a positive blue of the test
    // white to wr.z when d is 1.
    blueGain_ = d * DivideOrZero(wr.z, SafePow(w.z, p_)) + 1.0 - d;
    correspondingTestWhite_ = Corresponding(testWhiteCone_, testWhite_.y);
  }
  if (mask & kNewSample) {
    sample_ = {sampleX, sampleY, sampleZ};
    sampleCone_ = toCone * PerUnitY(sample_);
  }
  if (mask & kNewBackground) {
    background_ = {backgroundX, backgroundY, backgroundZ};
    backgroundCone_ = toCone * PerUnitY(background_);
  }
  // New gains make the adapted colours stale, so new whites refresh both from the stored cone
  // responses.
  if (mask & (kNewWhites | kNewSample)) correspondingSample_ = Corresponding(sampleCone_, sample_.y);
  if (mask & (kNewWhites | kNewBackground))
    correspondingBackground_ = Corresponding(backgroundCone_, background_.y);
  ComputeCorrelates();
}

void CIECAM97s::ComputeCorrelates() {
  const double k = 1.0 / (5.0 * la_ + 1.0);
  const double k4 = k * k * k * k;
  // At la_ = 20, k is 1/101 and k4 about 1e-8, so the first term all but vanishes and fl_ is about
  // 0.1 * 100^(1/3) = 0.464.
  fl_ = 0.2 * k4 * (5.0 * la_) + 0.1 * (1.0 - k4) * (1.0 - k4) * SafePow(5.0 * la_, 0.3333333333);

  const double yw = correspondingTestWhite_.y;
  n_ = DivideOrZero(correspondingBackground_.y, yw);
  // A black (or negative) background would make the induction factors
  // infinite; it counts as a very dark one.
  if (!(n_ > 0.0)) n_ = yw > 0.0 ? 0.1 / yw : 0.1;
  // Relies on n_ being above zero. A background Y of 20 against a white of 100 gives n_ = 0.2 and
  // factors of about 1.0.
  nbb_ = ncb_ = 0.725 / SafePow(n_, 0.2);
  z_ = 1.0 + fll_ * std::sqrt(n_);

  const Vec3 sample = Compress(XyzToHpe * correspondingSample_, fl_);
  const Vec3 white = Compress(XyzToHpe * correspondingTestWhite_, fl_);

  // The weights in a and in b sum to zero, so equal responses give no hue signal and the offset of
  // 1 added by Compress drops out.
  const double a = sample.x - 1.09090909 * sample.y + 0.09090909 * sample.z;
  const double b = (sample.x + sample.y - 2.0 * sample.z) * 0.1111111111;
  h_ = std::atan2(b, a) * 180.0 / std::numbers::pi;
  if (h_ < 0.0) h_ += 360.0;
  QuadratureOfHue(h_, &e_, &hueQuadrature_, &hueSegment_);

  a_ = (2.0 * sample.x + sample.y + 0.05 * sample.z - 2.05) * nbb_;
  aw_ = (2.0 * white.x + white.y + 0.05 * white.z - 2.05) * nbb_;
  j_ = 100.0 * SafePow(DivideOrZero(a_, aw_), c_ * z_);
  q_ = (1.24 / c_) * SafePow(j_ * 0.01, 0.67) * SafePow(aw_ + 3.0, 0.9);
  s_ = DivideOrZero(5000.0 * std::sqrt(a * a + b * b) * e_ * 0.76923 * nc_ * ncb_,
                    sample.x + sample.y + 1.05 * sample.z);
  chroma_ = 2.44 * SafePow(s_, 0.69) * SafePow(j_ * 0.01, 0.67 * n_) * (1.64 - SafePow(0.29, n_));
  m_ = chroma_ * SafePow(fl_, 0.15);
}

void CIECAM97s::QuadratureOfHue(double h, double* e, double* quadrature, int* segment) {
  int s = 0;
  if (h < kUniqueHueTable[0].h) {
    h += 360.0;
    s = 3;
  } else {
    // Each interval includes its lower end, so 90 opens segment 1. Angles of 380.14 or more match
    // none and keep segment 0, so h should lie within one turn.
    for (int i = 0; i < 4; ++i) {
      if (kUniqueHueTable[i].h <= h && h < kUniqueHueTable[i + 1].h) {
        s = i;
        break;
      }
    }
  }
  // For h = 55.07, halfway from 20.14 to 90, e is 0.75 and the quadrature is 100 / (1 + 0.8 / 0.7)
  // = 46.7.
  const UniqueHue& lo = kUniqueHueTable[s];
  const UniqueHue& hi = kUniqueHueTable[s + 1];
  *segment = s;
  *e = lo.e + (h - lo.h) * (hi.e - lo.e) / (hi.h - lo.h);
  *quadrature = lo.quadrature + 100.0 * (h - lo.h) / ((h - lo.h) + (hi.h - h) * lo.e / hi.e);
}

std::string CIECAM97s::FormatHueComposition() const { return HueCompositionText(hueQuadrature_, hueSegment_); }

std::string HueCompositionText(double quadrature, int segment) {
  // Per segment: the hue towards which the quadrature counts, and the one
  // it leaves.
  static const char* const kNames[4][2] = {
      {"Yellow", "Red"}, {"Green", "Yellow"}, {"Blue", "Green"}, {"Red", "Blue"}};
  const int s = segment >= 0 && segment < 4 ? segment : 0;
  // A quadrature of 130 in segment 1 gives 30 parts Green and 70 parts Yellow.
  const double share = quadrature - 100.0 * s;
  return FormatFixed(share, 4, 1) + " " + kNames[s][0] + " :" + FormatFixed(100.0 - share, 5, 1) + " " +
         kNames[s][1];
}

}  // namespace gem
