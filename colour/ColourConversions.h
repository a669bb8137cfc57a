#pragma once
// Part of the colour library's own API, kept for its users: nothing in
// the program calls it; tests/colour/ColourConversionsTest.cpp checks it.

namespace gem {

// Colour conversions that the cut-quality evaluation uses to describe the
// colour of image areas: illuminant adaptation in the von Kries cone space,
// RGB to HSV, XYZ to CIE 1976 L*u*v*, and saturation measures.
//
// Every function writes three doubles to out (which it returns where a
// value is returned) and keeps no state.

// XYZ adapted for an illuminant kind: kind 0 leaves the colour as it is,
// kinds 8..14 apply their Kries gain, any other kind maps through the Kries
// space and back (the identity up to rounding).
double* ApplyKriesAdaptation(double out[3], int illuminantKind, double x, double y, double z);

// r, g, b in 0..255 to (h, s, v), each in 0..1. Red wins ties, then green.
void RgbToHsv(double out[3], double r, double g, double b);

// (L*, u*, v*) relative to the white (xn, yn, zn), with the constants
// 0.008856 and 7.787 of the original 1976 definition. Black gives
// (0, 0, 0); a colour or white whose chromaticity is undefined (zero
// denominator) counts as neutral; a white without luminance gives (0, 0, 0).
double* XyzToLuv(double out[3], double x, double y, double z, double xn, double yn, double zn);

// sqrt(u*^2 + v*^2) / L*, 0 for L* below 1e-7.
double LuvSaturation(double l, double u, double v);

// The largest of three values.
double MaxComponent(double a, double b, double c);
// (max - min) / max of three values, 0 when the largest is 0.
double HsvSaturation(double a, double b, double c);

}  // namespace gem
