#pragma once
// Part of the colour library's own API, kept for its users: nothing in
// the program calls it; tests/colour/ColourConversionsTest.cpp checks it.

namespace gem {

// Saturation relative to the spectral locus: the distance of a colour from
// the equal-energy white divided by the distance from the white to the
// boundary of the colours of light (the locus and the purple line) in the
// same hue direction. The boundary distances are tabulated once, on first
// use, at 3600 hue angles of 0.1 degree.

inline constexpr int kBoundaryTableSize = 3600;

// The 37 rows of SpectralLocusXyz (CIE 1931, 5 nm from 380 nm) that form
// the boundary polygon, and the chromaticities this program keeps for them.
// The polygon closes from 700 nm back to 380 nm along the purple line.
extern const int LocusHullIndices[37];
extern const double LocusHullXyz[37][3];

// In the chromaticity plane (x - 1/3, y - 1/3).
double ChromaticitySaturation(double x, double y, double z);
// In the plane (X/Y - 1, Z/Y - 1).
double XyzRatioSaturation(double x, double y, double z);
// A CIE 1931 RGB colour, converted to XYZ first.
double CieRgbSaturation(double r, double g, double b);

// Entry k: the distance from the white to the boundary polygon along the hue
// angle k x 0.1 degrees.
void BuildChromaticityBoundaryTable(double out[kBoundaryTableSize]);
void BuildXyzRatioBoundaryTable(double out[kBoundaryTableSize]);

}  // namespace gem
