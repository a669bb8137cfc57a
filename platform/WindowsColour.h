#pragma once
// The colour values the cut-quality results carry to the interface: 32-bit
// words with red in the low byte, then green, then blue, as the form and the
// detail dialog expect them.

#include <cstdint>

namespace gem {

using WindowsColour = std::uint32_t;

constexpr WindowsColour RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<WindowsColour>(red) | static_cast<WindowsColour>(green) << 8 |
         static_cast<WindowsColour>(blue) << 16;
}

constexpr std::uint8_t RedOf(WindowsColour c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(WindowsColour c) { return static_cast<std::uint8_t>(c >> 8 & 0xFF); }
constexpr std::uint8_t BlueOf(WindowsColour c) { return static_cast<std::uint8_t>(c >> 16 & 0xFF); }

}  // namespace gem
