#pragma once
// Class ids: 16-byte GUIDs. The stored bytes hold the first three groups of
// the text form as little-endian 32- and 16-bit integers, then eight bytes
// in order; the text form is 8-4-4-4-12 hexadecimal digits.

#include "platform/HexDigit.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gem {

using GuidBytes = std::array<std::uint8_t, 16>;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 characters, upper case.
std::string GuidToString(const std::uint8_t bytes[16]);
inline std::string GuidToString(const GuidBytes& g) { return GuidToString(g.data()); }

// Writes the braced text and a terminating zero into a buffer of `size`
// bytes: 39 are needed; a smaller buffer gets an empty text (when it has
// room for the zero at all).
void GuidToBuffer(const std::uint8_t bytes[16], char* buffer, int size);

namespace guid_detail {
constexpr bool IsDash(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }
}  // namespace guid_detail

// Parses the text form, with or without braces, digits in either case.
constexpr bool ParseGuid(std::string_view text, GuidBytes* out) {
  using namespace guid_detail;
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < 36; ++i)
    if (IsDash(i) != (text[i] == '-')) return false;
  // Where the two digits of each stored byte stand in the unbraced text.
  constexpr int place[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
  GuidBytes g{};
  for (int i = 0; i < 16; ++i) {
    const int hi = HexDigitValue(text[place[i]]);
    const int lo = HexDigitValue(text[place[i] + 1]);
    if (hi < 0 || lo < 0) return false;
    g[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  *out = g;
  return true;
}

// A compile-time class id from its text form, for tables of ids; an
// ill-formed text does not compile.
consteval GuidBytes MakeGuid(std::string_view text) {
  GuidBytes g{};
  if (!ParseGuid(text, &g)) throw "not a class id";
  return g;
}

}  // namespace gem
