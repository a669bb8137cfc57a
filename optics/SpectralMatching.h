#pragma once
// The colour-matching values of the spectral modes: for each sample of a
// mode its (xbar, ybar, zbar), and the three column sums that turn a sum
// over the samples into a colour relative to equal energy (equal energy of
// value 1 gives X = Y = Z = 1). The lighting's luminance and colour sums,
// the whites of the illuminants and the scene's colour sums all use them.
//
//   mode 1   the columns of the program's CIE RGB -> XYZ matrix for the B,
//            G and R channels (435, 545, 700 nm); sums 1, 1, 1
//   2, 3, 4  the CIE 1931 2-degree functions at the mode's wavelengths

#include "geometry/Vec3.h"
#include "optics/LightSpectra.h"

namespace gem {

// The mode's samples as (xbar, ybar, zbar) triples, SpectralSampleCount(mode)
// of them; null for mode 0 and modes outside 0..4.
const double (*MatchingTable(int mode))[3];
// The column sums of the mode's table, as the program keeps them; (0, 0, 0)
// where MatchingTable is null.
Vec3 MatchingSums(int mode);

// The white of a spectrum table of the mode: the sums of value x matching
// over the samples, each divided by its column sum. (0, 0, 0) for a mode
// without a matching table.
Vec3 SpectrumWhite(const double* table, int mode);

// The luminance of a spectrum relative to equal energy, as the lighting
// takes it: the Y of the white of its 20-sample table.
double SpectrumLuminance(const SpectrumTables& spectrum);

}  // namespace gem
