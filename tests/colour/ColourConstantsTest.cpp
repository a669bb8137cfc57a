// The start-up colour matrices: their literal rows, the derived objects, and
// the primary-set construction checked against the published sRGB matrix.

#include "colour/ColourConstants.h"

#include <gtest/gtest.h>

namespace gem {

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectNear(const Matrix3d& a, const Matrix3d& b, double tol) {
  for (int i = 0; i < 3; ++i) ExpectNear(a.rows[i], b.rows[i], tol);
}

const ColourConstants& C = Colours();

TEST(ColourConstants, DerivedMatricesMatchTheirCheckValues) {
  ExpectNear(C.XyzToCieRgb,
             Matrix3d({2.3647085, -0.89659782, -0.4681107}, {-0.51529271, 1.4265065, 0.088786192},
                      {0.0051678238, -0.014420445, 1.0092526}),
             1e-7);
  ExpectNear(C.KriesToXyz, Matrix3d({68.0 / 23, -50.0 / 23, 5.0 / 23}, {1, 0, 0}, {0, 0, 1}), 1e-14);
  ExpectNear(C.UvwToXyz, Matrix3d({1.5, 0, 0}, {0, 1, 0}, {1.5, -3, 2}), 1e-14);
  ExpectNear(C.PrimarySetScale[1], {0.22282833, 0.70869085, 0.068480817}, 1e-8);
  ExpectNear(C.PrimarySetXyzToRgb[1],
             Matrix3d({3.1466539, -1.6664599, -0.48019402}, {-0.99552396, 1.9557582, 0.039765735},
                      {0.063595606, -0.21456348, 1.1509679}),
             1e-7);
  ExpectNear(C.PrimarySetRgbToXyz[2],
             Matrix3d({0.48871797, 0.31068034, 0.20060169}, {0.17620444, 0.81298469, 0.01081087},
                      {0, 0.010204829, 0.98979517}),
             1e-8);
}

TEST(ColourConstants, BradfordPairIsThePublishedOne) {
  ExpectNear(C.XyzToBradford,
             Matrix3d({0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}), 0);
  ExpectNear(C.BradfordToXyz,
             Matrix3d({0.9869929, -0.1470543, 0.1599627}, {0.4323053, 0.5183603, 0.0492912},
                      {-0.0085287, 0.0400428, 0.9684867}),
             1e-7);
}

TEST(ColourConstants, PrimaryConstructionGivesThePublishedSrgbMatrix) {
  // sRGB primaries with the D65 white; published RGB -> XYZ matrix.
  const double srgb[9] = {0.64, 0.33, 0.03, 0.30, 0.60, 0.10, 0.15, 0.06, 0.79};
  ExpectNear(RgbToXyzFromPrimaries(srgb, {0.95047, 1.0, 1.08883}),
             Matrix3d({0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750},
                      {0.0193339, 0.1191920, 0.9503041}),
             1e-7);
}

TEST(ColourConstants, EveryPrimarySetMapsItsWhiteToTheWhite) {
  for (int k = 0; k < ColourConstants::kPrimarySets; ++k) {
    ExpectNear(C.PrimarySetRgbToXyz[k] * Vec3{1, 1, 1}, {1, 1, 1}, 1e-14);
    ExpectNear(C.PrimarySetRgbToXyz[k].rows[1], C.PrimarySetScale[k], 1e-15);
    ExpectNear(C.PrimarySetRgbToXyz[k] * C.PrimarySetXyzToRgb[k], Matrix3d::Identity(), 1e-13);
    ExpectNear(RgbToXyzFromPrimaries(PrimarySetChromaticity[k], ColourConstantsWhite), C.PrimarySetRgbToXyz[k], 0);
  }
}

TEST(ColourConstants, LiteralRowsAndInverses) {
  // The program's own CIE RGB rows, close to (not equal to) the published
  // normalised ones.
  ExpectNear(C.CieRgbToXyz.rows[1], {0.177, 0.81237, 0.01063}, 0);
  ExpectNear(C.CieRgbToXyz.rows[2], {0.00002, 0.01002, 0.98996}, 0);
  ExpectNear(C.CieRgbToXyz, Matrix3d({0.49, 0.31, 0.20}, {0.17697, 0.81240, 0.01063}, {0, 0.01, 0.99}), 5e-4);
  ExpectNear(C.KriesToXyz * C.XyzToKries, Matrix3d::Identity(), 1e-14);
  ExpectNear(C.CieRgbToXyz * C.XyzToCieRgb, Matrix3d::Identity(), 1e-14);
  // The stored BGR matrix has the columns reversed but the rows kept, so it
  // takes (B, G, R) to (X, Y, Z).
  const Vec3 rgb{0.3, 0.5, 0.7}, bgr{0.7, 0.5, 0.3};
  ExpectNear(C.CieBgrToZyx * bgr, C.CieRgbToXyz * rgb, 1e-15);
  ExpectNear(C.CieBgrToZyx.rows[2], {0.98996, 0.01002, 0.00002}, 0);
}

TEST(ColourConstants, UvwGivesTheCie1960Chromaticity) {
  // U / (U + V + W) and V / (U + V + W) are the CIE 1960 UCS coordinates
  // u = 4X / (X + 15Y + 3Z) and v = 6Y / (X + 15Y + 3Z).
  for (const Vec3& xyz : {Vec3{0.95047, 1, 1.08883}, Vec3{0.3, 0.5, 0.1}, Vec3{0.7347, 0.2653, 0}}) {
    const Vec3 uvw = C.XyzToUvw * xyz;
    const double sum = uvw.x + uvw.y + uvw.z, d = xyz.x + 15 * xyz.y + 3 * xyz.z;
    EXPECT_NEAR(uvw.x / sum, 4 * xyz.x / d, 1e-15);
    EXPECT_NEAR(uvw.y / sum, 6 * xyz.y / d, 1e-15);
  }
  // D65 at (0.1978, 0.3122) in the 1960 diagram.
  const Vec3 d65 = C.XyzToUvw * Vec3{0.95047, 1, 1.08883};
  const double sum = d65.x + d65.y + d65.z;
  EXPECT_NEAR(d65.x / sum, 0.1978, 1e-4);
  EXPECT_NEAR(d65.y / sum, 0.3122, 1e-4);
}

TEST(ColourConstants, DisplayMatricesKeepWhiteAndKriesGainsAreIndexedByKind) {
  for (const Matrix3d& m : C.DisplayRgbMatrix) ExpectNear(m * Vec3{1, 1, 1}, {1, 1, 1}, 1.1e-5);
  ExpectNear(C.DisplayRgbMatrix[7].rows[0], {2.22, -0.42, -0.8}, 0);
  EXPECT_EQ(C.KriesGainOfKind(7), nullptr);
  EXPECT_EQ(C.KriesGainOfKind(15), nullptr);
  ASSERT_NE(C.KriesGainOfKind(8), nullptr);
  EXPECT_EQ(C.KriesGainOfKind(8)->rows[2].z, 2.807469891289151);
  EXPECT_EQ(C.KriesGainOfKind(14)->rows[1].y, 0.9670994060935413);
  EXPECT_EQ(C.KriesGainOfKind(14)->rows[0].x, 1.0);
}

}  // namespace

}  // namespace gem
