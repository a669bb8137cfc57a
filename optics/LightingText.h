#pragma once
// The lighting description text: the form in which a lighting is stored in
// a gem file, kept in the document's settings snapshot and compiled in as
// the lighting presets.
//
//   line 1      "lighting", one separator character, the version (1 to 4)
//   line 2      the header: number of lights, ambient, observer angle,
//               observer radiance, and optionally scale, sharpness,
//               observer size, observer distance, edge width
//   N lines     one per light
//   1 line      the flare (versions 3 and 4; versions 1 and 2 have none)
//
// Fields are read in the C locale, one after another, as the C library's
// formatted input converts them; the number of fields converted before the
// first that fails decides which optional header fields are present. A line
// with fewer fields than required rejects the whole text; so does a number
// that is not finite, an integer beyond the range of int, or a count of
// lights or flare discs beyond the limits below. A rejected text gives no
// lighting and nothing the caller holds is touched. The writer always writes
// version 4.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "optics/TestLight.h"
#include "platform/Archive.h"

namespace gem {

inline constexpr std::string_view kLightingTextTag = "lighting";
inline constexpr int kWrittenLightingTextVersion = 4;
// Counts read from a text are refused beyond these before anything is
// allocated (the presets have 8 lights and at most 91 flare discs).
inline constexpr int kMaxLightingTextLights = 1024;
inline constexpr int kMaxLightingTextFlareDiscs = 10000;

// The version of a first line: its first 8 characters "lighting", then one
// separator character, then an integer from the tenth character on. False
// when the line is not such a line (a line shorter than 10 characters
// included); the version is then unchanged.
bool ParseLightingFirstLine(std::string_view line, int& version);

// The lines after line 1: a new lighting with max(N, 8) lights, switched to
// the band colour set, or none when the version is not 1 to 4 or the text
// is rejected.
std::unique_ptr<TestLight> ParseLightingText(ArchiveReader& archive, int version);

// A whole text, line 1 included; none when line 1 is missing or not a
// lighting line, or ParseLightingText rejects the rest.
std::unique_ptr<TestLight> ReadLightingText(ArchiveReader& archive);

// The version 4 text of a lighting. The stored angles of each light are
// written, not its current (turned) direction; the colour set and the
// observer bytes of the lights are not part of the text.
std::string FormatLightingText(const TestLight& lighting);

// Writes the text (nothing when sizeOnly) and returns its size in bytes.
std::int32_t WriteLightingText(const TestLight& lighting, ArchiveWriter& archive, bool sizeOnly);

}  // namespace gem
