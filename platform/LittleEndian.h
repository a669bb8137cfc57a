#pragma once
// The byte order of every stored form of ours: fixed-width values are kept
// least significant byte first, and doubles as the bytes of their IEEE 754
// bit pattern in that order. The stream, the archive and the plain file
// record of the round cuts all encode and decode through these.

#include <bit>
#include <cstdint>

namespace gem {

// The n (1 to 8) bytes at b as an unsigned number.
inline std::uint64_t DecodeLittleEndian(const unsigned char* b, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[i];
  return v;
}

// The low n (1 to 8) bytes of v into b.
inline void EncodeLittleEndian(unsigned char* b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline double DecodeLittleEndianF64(const unsigned char* b) {
  return std::bit_cast<double>(DecodeLittleEndian(b, 8));
}
inline void EncodeLittleEndianF64(unsigned char* b, double d) {
  EncodeLittleEndian(b, std::bit_cast<std::uint64_t>(d), 8);
}

}  // namespace gem
