#pragma once
// The library's settings of one document and their text: an XML document
// whose root element is OrvexData. Each setting is an attribute of one
// element; an element or attribute the library does not know is passed
// over, so texts of later versions still read.
//
//   <OrvexData version="1">
//     <Tracer bounces="128" energyCutoff="0.004" passes="16" edgeSamples="4" threads="0"/>
//     <Environment size="128" radius="100"/>
//     <Observer image="1" angle="7"/>
//     <Picture exposure="1"/>
//   </OrvexData>
//
// A text that is not well-formed XML, has another root, or gives a known
// setting a value that is not a number in its range, is refused whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace gem::hdr {

struct HdrSettings {
  // Internal reflections followed at most: a safety limit for paths that
  // total internal reflection holds; paths end on the energy cut-off.
  int bounces = 128;
  double energyCutoff = 0.004;  // a path ends below this part of the entering light
  int passes = 16;              // pictures averaged for the finished frame
  int edgeSamples = 4;          // samples per pass of a pixel on a region edge
  int threads = 0;              // workers; 0: one per processor
  int environmentSize = 128;    // texels along a side of each cube face
  // mm: the environment lies on a sphere of this radius about the stone
  // (where the program's lighting texts put their lights); a lighting value
  // of the document's preset takes its place; 0: infinitely far.
  double environmentRadius = 100.0;
  bool observerImage = true;   // the observer's picture textures the observer's disc
  double observerAngle = 7.0;  // degrees: the disc's angular radius
  double exposure = 1.0;       // the picture's brightness factor

  bool operator==(const HdrSettings&) const = default;
};

inline constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// The settings a text gives (the defaults for what it leaves out); none for
// a refused text.
std::optional<HdrSettings> ParseHdrSettings(std::span<const std::uint8_t> text);
// The text of the settings, which reads back to the same settings.
std::string FormatHdrSettings(const HdrSettings& settings);

}  // namespace gem::hdr
