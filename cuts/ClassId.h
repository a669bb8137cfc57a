#pragma once
// The 16-byte class id (GUID) of a cut type, in its stored byte order: the
// first three groups of the text form as little-endian 32- and 16-bit
// integers, the last two groups byte by byte, so
// {FE6BC6E6-1C29-11D4-8C66-00105A711E33} is stored as
// e6 c6 6b fe 29 1c d4 11 8c 66 00 10 5a 71 1e 33 (see platform/Guid.h).
//
// Compiled-in ids are written ClassId::FromText("...") or MakeGuid("...");
// the bytes can be walked like the GuidBytes array they are.

#include "platform/Guid.h"

#include <cstddef>
#include <cstdint>

namespace gem {

struct ClassId {
  GuidBytes bytes{};

  constexpr ClassId() = default;
  constexpr ClassId(const GuidBytes& b) : bytes(b) {}  // not explicit: ids convert freely

  // From the text form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; a malformed
  // text does not compile.
  static consteval ClassId FromText(const char (&text)[37]) { return ClassId(MakeGuid(text)); }

  constexpr const std::uint8_t* data() const { return bytes.data(); }
  constexpr std::uint8_t* data() { return bytes.data(); }
  constexpr auto begin() const { return bytes.begin(); }
  constexpr auto end() const { return bytes.end(); }
  static constexpr std::size_t size() { return 16; }
  constexpr std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
  constexpr std::uint8_t& operator[](std::size_t i) { return bytes[i]; }

  friend constexpr bool operator==(const ClassId&, const ClassId&) = default;
};

}  // namespace gem
