#pragma once
// ColourConstants: the fixed colour matrices of the program, built once
// before anything reads them and never changed.
//
// Colours are CIE XYZ relative to the equal-energy white (1, 1, 1); a matrix
// applied to a colour means matrix times column vector. The 59 objects are
// literal matrices, their inverses and, for seven sets of RGB primaries, the
// matrices between that RGB and XYZ built from the primaries' chromaticities.

#include "geometry/Matrix3d.h"

namespace gem {

struct ColourConstants {
  Matrix3d CieRgbToXyz;  // CIE 1931 RGB -> XYZ, with this program's own rows
  Matrix3d XyzToCieRgb;
  Matrix3d XyzToKries;  // von Kries cone responses: Y, -0.46X + 1.36Y + 0.1Z, Z
  Matrix3d KriesToXyz;
  Matrix3d XyzToUvw;  // CIE 1960 UVW
  Matrix3d UvwToXyz;
  // diag(1, a, b) in the Kries space, for illuminant kinds 8..14.
  static constexpr int kFirstKriesKind = 8;
  static constexpr int kKriesKinds = 7;
  Matrix3d KriesGain[kKriesKinds];
  Matrix3d CieBgrToZyx;  // CieRgbToXyz with its columns reversed: (B, G, R) -> (X, Y, Z)
  static constexpr int kDisplayMatrices = 8;
  Matrix3d DisplayRgbMatrix[kDisplayMatrices];  // every row sums to 1
  Matrix3d XyzToBradford;
  Matrix3d BradfordToXyz;

  static constexpr int kPrimarySets = 7;
  // Rows (xR/yR, xG/yG, xB/yB), (1, 1, 1), (zR/yR, zG/yG, zB/yB): the
  // primaries' XYZ at Y = 1 as columns.
  Matrix3d PrimarySetBasis[kPrimarySets];
  Matrix3d PrimarySetBasisInverse[kPrimarySets];
  Vec3 PrimarySetScale[kPrimarySets];         // luminance of each primary in the white
  Matrix3d PrimarySetRgbToXyz[kPrimarySets];  // RGB (1, 1, 1) -> the white
  Matrix3d PrimarySetXyzToRgb[kPrimarySets];

  // The Kries gain of an illuminant kind 8..14; null for any other kind.
  const Matrix3d* KriesGainOfKind(int kind) const {
    const int i = kind - kFirstKriesKind;
    return i >= 0 && i < kKriesKinds ? &KriesGain[i] : nullptr;
  }

  ColourConstants();
};

// The chromaticities (x, y, z) of the red, green and blue primary of each
// set, and the equal-energy white the sets are balanced to.
extern const double PrimarySetChromaticity[ColourConstants::kPrimarySets][9];
inline constexpr Vec3 ColourConstantsWhite{1.0, 1.0, 1.0};

// The primary-set construction for any chromaticities and white: the columns
// of the result are the primaries' XYZ, scaled so that RGB (1, 1, 1) gives
// the white.
Matrix3d RgbToXyzFromPrimaries(const double chromaticity[9], const Vec3& white);

// The one set, built on first use (at the latest during start-up).
const ColourConstants& Colours();

}  // namespace gem
