/*
 * Holds the literal colour numbers and derives the other matrices from them in one constructor,
 * whose single result Colours() shares. For RGB primaries the path runs from chromaticities to a
 * basis at unit luminance, then to the scale that balances it to a white, then to the finished
 * matrix. RgbToXyzFromPrimaries takes the same path for a caller's own primaries.
 */
#include "colour/ColourConstants.h"

namespace gem {

const double PrimarySetChromaticity[ColourConstants::kPrimarySets][9] = {
    {0.672, 0.328, 0.0, 0.22786, 0.700149, 0.071991, 0.14197, 0.086318, 0.771712},
    {0.646117, 0.328369, 0.025514, 0.323761, 0.585061, 0.091178, 0.152577, 0.061689, 0.785734},
    {0.735, 0.265, 0.0, 0.274, 0.717, 0.009, 0.167, 0.009, 0.824},
    {0.646117, 0.328369, 0.025514, 0.235349, 0.690654, 0.073997, 0.152577, 0.061689, 0.785734},
    {0.732066, 0.265647, 0.002287, 0.223438, 0.775932, 0.00063, 0.13103, 0.036312, 0.832658},
    {0.688192, 0.310667, 0.001141, 0.205476, 0.772872, 0.021652, 0.128183, 0.036449, 0.835368},
    {0.732066, 0.265647, 0.002287, 0.16, 0.84, 0.0, 0.05682, 0.008518, 0.934662},
};

namespace {

// (a, b) of diag(1, a, b) for the illuminant kinds 8..14.
const double kKriesGains[ColourConstants::kKriesKinds][2] = {
    {1.123695921105615, 2.807469891289151},   {1.0089537725894433, 1.1944956684003578},
    {0.9701298719844562, 0.8619582484663608}, {0.9926292631704642, 1.0439994617138777},
    {0.9740581375521771, 0.8917391249292628}, {0.9611400948459966, 0.796834336547763},
    {0.9670994060935413, 0.826139669765049},
};

// A row sum of 1 (to rounding) turns equal inputs into equal outputs, as in 2.4 - 0.67 - 0.73 = 1;
// changing one entry means rebalancing its row.
const Matrix3d kDisplayRgbMatrices[ColourConstants::kDisplayMatrices] = {
    {{2.34015, -0.97788, -0.36227}, {-1.18705, 2.15189, 0.03516}, {0.15173, -0.3667, 1.21497}},
    {{0.58277, 0.40219, 0.01503}, {0, 1, 0}, {-0.03126, 0.15062, 0.88064}},
    {{1.76469, -0.54018, -0.22451}, {-0.8298, 1.84991, -0.02011}, {0.08511, -0.18973, 1.10463}},
    {{2.22934, -0.95391, -0.27543}, {-1.24905, 2.21726, 0.03179}, {0.11871, -0.26034, 1.14163}},
    {{2.692, -1.205, -0.487}, {-1.482, 2.737, -0.255}, {0.148, -0.292, 1.144}},
    {{2.38999, -1.01345, -0.37654}, {-1.3935, 2.29392, 0.09958}, {0.11626, -0.26008, 1.14382}},
    {{2.4, -0.67, -0.73}, {-1.58, 2.8, -0.22}, {-0.2, -0.1, 1.3}},
    {{2.22, -0.42, -0.8}, {-1.69, 3.14, -0.45}, {-0.5, 0.07, 1.43}},
};

// Divides each primary by its y, which must not be zero: 0.672, 0.328, 0.0 becomes the column
// (2.049, 1, 0).
Matrix3d PrimaryBasis(const double c[9]) {
  return Matrix3d({c[0] / c[1], c[3] / c[4], c[6] / c[7]}, {1.0, 1.0, 1.0},
                  {c[2] / c[1], c[5] / c[4], c[8] / c[7]});
}

// Solves basis * scale = white. As the middle row of the basis is all ones, the three scales add
// up to the white's Y.
Vec3 PrimaryScale(const Matrix3d& basisInverse, const Vec3& white) { return basisInverse * white; }

// The diagonal must stand on the right to scale columns, one per primary; on the left it would
// scale rows.
Matrix3d ScaledColumns(const Matrix3d& basis, const Vec3& scale) {
  return basis * Matrix3d::Diagonal(scale.x, scale.y, scale.z);
}

}  // namespace

// The three primaries must not lie on one line in the chromaticity diagram, or the basis has no
// inverse.
Matrix3d RgbToXyzFromPrimaries(const double chromaticity[9], const Vec3& white) {
  const Matrix3d basis = PrimaryBasis(chromaticity);
  return ScaledColumns(basis, PrimaryScale(basis.Inverse(), white));
}

// Built in the order in which the objects read each other.
ColourConstants::ColourConstants() {
  CieRgbToXyz = Matrix3d({0.49, 0.31, 0.2}, {0.177, 0.81237, 0.01063}, {0.00002, 0.01002, 0.98996});
  XyzToCieRgb = CieRgbToXyz.Inverse();
  // Its rows sum to 1, so the equal-energy white becomes (1, 1, 1) here and a gain diag(1, a, b)
  // takes it to (1, a, b).
  XyzToKries = Matrix3d({0, 1, 0}, {-0.46, 1.36, 0.1}, {0, 0, 1});
  KriesToXyz = XyzToKries.Inverse();
  XyzToUvw = Matrix3d({0.6666666666666666, 0, 0}, {0, 1, 0}, {-0.5, 1.5, 0.5});
  UvwToXyz = XyzToUvw.Inverse();
  for (int i = 0; i < kKriesKinds; ++i)
    KriesGain[i] = Matrix3d::Diagonal(1.0, kKriesGains[i][0], kKriesGains[i][1]);
  // These numbers repeat those of CieRgbToXyz, so a change to one must be made in both.
  CieBgrToZyx = Matrix3d({0.2, 0.31, 0.49}, {0.01063, 0.81237, 0.177}, {0.98996, 0.01002, 0.00002});
  for (int i = 0; i < kDisplayMatrices; ++i) DisplayRgbMatrix[i] = kDisplayRgbMatrices[i];
  XyzToBradford = Matrix3d({0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296});
  BradfordToXyz = XyzToBradford.Inverse();
  // Each step reads the one before it; the basis, its inverse and the scale are kept for readers
  // as well.
  for (int k = 0; k < kPrimarySets; ++k) {
    PrimarySetBasis[k] = PrimaryBasis(PrimarySetChromaticity[k]);
    PrimarySetBasisInverse[k] = PrimarySetBasis[k].Inverse();
    PrimarySetScale[k] = PrimaryScale(PrimarySetBasisInverse[k], ColourConstantsWhite);
    PrimarySetRgbToXyz[k] = ScaledColumns(PrimarySetBasis[k], PrimarySetScale[k]);
    PrimarySetXyzToRgb[k] = PrimarySetRgbToXyz[k].Inverse();
  }
}

// A local static is built on the first call, under the language's own locking, so a caller during
// start-up also gets a complete set.
const ColourConstants& Colours() {
  static const ColourConstants constants;
  return constants;
}

namespace {
// Builds the set during start-up, so that no reader ever pays for it and
// the worker threads find it complete.
[[maybe_unused]] const ColourConstants& kBuiltAtStartUp = Colours();
}  // namespace

}  // namespace gem
