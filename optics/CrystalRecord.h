#pragma once
// The material record: a material as the text tagged "CRYST  1", as gem
// files store it and the settings snapshot keeps it.
//
//   CRYST  1<CR LF>
//   isotropic <density %9g> <name><CR LF>
//   Refract SPCT01AS <" %03d, %8.6f;" per sample><CR LF>
//   Absorb  SPCT01AS <samples><CR LF>
//
// Numbers are read and written in the C locale. Only the first word of the
// name comes back ("Natural diamond" reads as "Natural").

#include <memory>

#include "optics/IsotropicCrystal.h"
#include "optics/Spectrum.h"
#include "platform/Archive.h"

namespace gem {

// Results of the reader besides the signed byte count.
inline constexpr int kCrystalRecordNoText = 0;  // no header line
inline constexpr int kCrystalRecordBadFirstTag = -4;
inline constexpr int kCrystalRecordBadSecondTag = -8;  // or an unreadable tag line

// Lines longer than this are not material text; a text holding one fails.
inline constexpr std::size_t kMaxCrystalLineLength = std::size_t{1} << 20;

// Reads one record. Returns the number of bytes it took when the record was
// good, and only then replaces `material` by the material read. A failed
// record leaves `material` as it was and returns 0, -4, -8, or minus the
// bytes it consumed: a header with fewer than two fields or another kind
// than "isotropic", a density or a sample that is not a finite number, a
// sample piece without its two numbers, a line over the length limit, or a
// text cut short.
int ReadCrystalRecord(ArchiveReader& archive, std::unique_ptr<CIsotropicCrystal>& material);

// Writes the record of the material and returns its size in bytes; with
// sizeOnly it writes nothing (the archive may then be null). Returns 0 for
// no material, no archive to write to, or a write that failed. The header
// line is formatted in a work buffer of 256 characters: a name too long for
// it is cut, and a name stops at a line end, so that the record always
// reads back.
int WriteCrystalRecord(ArchiveWriter* archive, const CIsotropicCrystal* material, bool sizeOnly);

// One spectrum sub-record ("SPCT01AS" and its line of samples) into the
// spectrum, which is cleared first. Returns the bytes read, -4 or -8 for a
// wrong tag word or no line, or minus the bytes read when a piece is not a
// wavelength and a finite value; the samples before it stay.
int ReadSpectrumRecord(ArchiveReader& archive, Spectrum& spectrum);

}  // namespace gem
