// The appearance model: its start state, the published CMCCAT97 data, the
// hue quadrature and its text, and defined results for black colours.

#include "colour/CIECAM97s.h"
#include "colour/ColourConstants.h"
#include "tests/colour/Cmccat97Data.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace gem {

namespace {

Vec3 Corresponding(const ColourAppearanceModel& model) {
  double out[3];
  EXPECT_EQ(model.GetCorrespondingXYZ(out), out);
  return {out[0], out[1], out[2]};
}

void ExpectNear(const Vec3& a, const Vec3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CIECAM97s, StartsWithEqualWhites) {
  const CIECAM97s model;
  ExpectNear(Corresponding(model), {100, 100, 100}, 1e-9);
  EXPECT_NEAR(model.Lightness(), 100.0, 1e-9);
}

TEST(CIECAM97s, ReproducesThePublishedCmccat97Data) {
  CIECAM97s model;
  model.SetWhitePoints(kCmccat97TestWhite[0], kCmccat97TestWhite[1], kCmccat97TestWhite[2],
                       kCmccat97ReferenceWhite[0], kCmccat97ReferenceWhite[1], kCmccat97ReferenceWhite[2],
                       kCmccat97D);
  for (const Cmccat97Sample& s : kCmccat97Samples) {
    model.SetSample(s.sample[0], s.sample[1], s.sample[2]);
    ExpectNear(Corresponding(model), {s.corresponding[0], s.corresponding[1], s.corresponding[2]}, 1e-4);
  }
  // With complete adaptation the test white goes to the reference white.
  model.SetWhitePoints(kCmccat97TestWhite[0], kCmccat97TestWhite[1], kCmccat97TestWhite[2],
                       kCmccat97ReferenceWhite[0], kCmccat97ReferenceWhite[1], kCmccat97ReferenceWhite[2], 1.0);
  ExpectNear(model.CorrespondingTestWhite(), {94.811, 100, 107.304}, 1e-9);
}

TEST(CIECAM97s, EqualWhitesLeaveEverySampleAsItIs) {
  CIECAM97s model;
  for (double d : {0.0, 0.4, 1.0}) {
    model.SetWhitePoints(95.05, 100, 108.88, 95.05, 100, 108.88, d);
    model.SetSample(12.3, 45.6, 7.8);
    ExpectNear(Corresponding(model), {12.3, 45.6, 7.8}, 1e-12);
  }
}

TEST(CIECAM97s, WorkedExample) {
  // Sample (19.01, 20, 21.78) under a D65-like white, La = 318.31,
  // background of the white's chromaticity at Yb = 20.
  CIECAM97s model;
  model.SetViewingConditions(318.31, 1.0, 0.69, 1.0, 1.0);
  model.Compute(95.05, 100, 108.88, 100, 100, 100, 0.997, 19.01, 20.00, 21.78, 19.01, 20, 21.776,
                CIECAM97s::kNewWhites | CIECAM97s::kNewSample | CIECAM97s::kNewBackground);
  EXPECT_NEAR(model.LuminanceAdaptation(), 1.1675, 5e-5);
  EXPECT_NEAR(model.Lightness(), 42.44, 0.005);
  EXPECT_GT(model.HueAngle(), 180.0);
  EXPECT_LT(model.HueAngle(), 270.0);
  EXPECT_EQ(model.HueSegment(), 2);
  // The other correlates of this example by the model's formulas with its
  // decimal constants, worked out by hand from the same inputs.
  EXPECT_NEAR(model.BackgroundInduction(), 0.2, 1e-9);
  EXPECT_NEAR(model.AchromaticWhite(), 44.80096, 1e-4);
  EXPECT_NEAR(model.Achromatic(), 18.99102, 1e-4);
  EXPECT_NEAR(model.Brightness(), 32.86137, 1e-4);
  EXPECT_NEAR(model.Saturation(), 0.1153386, 1e-6);
  EXPECT_NEAR(model.Chroma(), 0.4211389, 1e-6);
  EXPECT_NEAR(model.Colourfulness(), 0.4310388, 1e-6);
  EXPECT_NEAR(model.HueAngle(), 225.0489, 1e-3);
  EXPECT_NEAR(model.HueQuadrature(), 285.3919, 1e-3);
  // A grey background of the same luminance: n comes from the adapted
  // background, so the lightness moves a little.
  model.SetBackground(20, 20, 20);
  EXPECT_NEAR(model.Lightness(), 42.43, 0.005);
}

TEST(CIECAM97s, CorrelatesOfAColouredSample) {
  // An orange sample seen under illuminant A, adapted to D65 with D = 0.9,
  // average surround and a grey background; worked out by hand. Its hue
  // lies just past 0 degrees, below the red unique hue, so the quadrature
  // counts from blue to red.
  CIECAM97s model;
  model.Compute(109.85, 100, 35.585, 95.047, 100, 108.883, 0.9, 40, 30, 10, 20, 20, 20,
                CIECAM97s::kNewWhites | CIECAM97s::kNewSample | CIECAM97s::kNewBackground);
  ExpectNear(Corresponding(model), {34.81314, 29.06585, 29.17380}, 1e-4);
  EXPECT_NEAR(model.LuminanceAdaptation(), 0.4641591, 1e-6);
  EXPECT_NEAR(model.BackgroundInduction(), 0.2146730, 1e-6);
  EXPECT_NEAR(model.Lightness(), 49.50254, 1e-4);
  EXPECT_NEAR(model.Brightness(), 24.39398, 1e-4);
  EXPECT_NEAR(model.Saturation(), 69.97944, 1e-3);
  EXPECT_NEAR(model.Chroma(), 36.11526, 1e-3);
  EXPECT_NEAR(model.Colourfulness(), 32.18777, 1e-3);
  EXPECT_NEAR(model.HueAngle(), 1.13568, 1e-4);
  EXPECT_EQ(model.HueSegment(), 3);
  EXPECT_NEAR(model.Eccentricity(), 0.8533043, 1e-6);
  EXPECT_NEAR(model.HueQuadrature(), 381.2596, 1e-3);
  EXPECT_EQ(model.FormatHueComposition(), "81.3 Red : 18.7 Blue");
}

TEST(CIECAM97s, HueQuadrature) {
  struct Case {
    double h;
    int segment;
    double quadrature;
  };
  const double h19 = 379.0;
  const Case cases[] = {
      {20.14, 0, 0.0},
      {90.0, 1, 100.0},
      {164.25, 2, 200.0},
      {237.53, 3, 300.0},
      {19.0, 3, 300 + 100 * (h19 - 237.53) / ((h19 - 237.53) + (380.14 - h19) * 1.2 / 0.8)},
  };
  for (const Case& c : cases) {
    double e, quadrature;
    int segment;
    CIECAM97s::QuadratureOfHue(c.h, &e, &quadrature, &segment);
    EXPECT_EQ(segment, c.segment) << c.h;
    EXPECT_NEAR(quadrature, c.quadrature, 1e-9) << c.h;
  }
  double e, quadrature;
  int segment;
  CIECAM97s::QuadratureOfHue(55.07, &e, &quadrature, &segment);
  EXPECT_NEAR(e, 0.75, 1e-12);  // halfway between the red and yellow unique hues
}

TEST(CIECAM97s, HueCompositionTextIsTheSameInAnyLocale) {
  EXPECT_EQ(HueCompositionText(50, 0), "50.0 Yellow : 50.0 Red");
  EXPECT_EQ(HueCompositionText(250, 2), "50.0 Blue : 50.0 Green");
  EXPECT_EQ(HueCompositionText(305.26, 3), " 5.3 Red : 94.7 Blue");
  EXPECT_EQ(HueCompositionText(100, 1), " 0.0 Green :100.0 Yellow");
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    EXPECT_EQ(HueCompositionText(50, 0), "50.0 Yellow : 50.0 Red");
    std::setlocale(LC_ALL, "C");
  }
}

TEST(CIECAM97s, NegativeBlueResponseKeepsItsSign) {
  CIECAM97s model;
  model.SetWhitePoints(kCmccat97TestWhite[0], kCmccat97TestWhite[1], kCmccat97TestWhite[2],
                       kCmccat97ReferenceWhite[0], kCmccat97ReferenceWhite[1], kCmccat97ReferenceWhite[2], 1.0);
  model.SetSample(50, 40, -5);
  const Matrix3d& toCone = Colours().XyzToBradford;
  const Vec3 cone = toCone * (Vec3{50, 40, -5} / 40.0);
  ASSERT_LT(cone.z, 0.0);
  const Vec3 adapted = toCone * (Corresponding(model) / 40.0);
  EXPECT_LT(adapted.z, 0.0);
  EXPECT_TRUE(std::isfinite(model.Lightness()));
}

TEST(CIECAM97s, BlackColoursGiveFiniteCorrelates) {
  CIECAM97s model;
  model.SetSample(0, 0, 0);
  ExpectNear(Corresponding(model), {0, 0, 0}, 0);
  model.SetBackground(0, 0, 0);
  model.SetWhitePoints(0, 0, 0, 100, 100, 100, 1.0);
  for (double v : {model.Lightness(), model.Brightness(), model.Saturation(), model.Chroma(),
                   model.Colourfulness(), model.HueQuadrature()})
    EXPECT_TRUE(std::isfinite(v));
}

}  // namespace

}  // namespace gem
