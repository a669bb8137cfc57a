/*
 * Turns numbers, counted texts and version headers into bytes and back through STREAM's Read and
 * Write. The number readers do not check for failure themselves; callers ask Failed() afterwards.
 * A version header is a word with the part count in its high half and kVersionMark in its low
 * half, then one 32-bit size for each part, highest index first.
 */
#include "platform/Stream.h"

#include "platform/LittleEndian.h"

#include <cstring>

namespace gem {

namespace {

template <int N>
std::uint64_t ReadLE(STREAM* s) {
  unsigned char b[N];
  s->Read(b, N);
  return DecodeLittleEndian(b, N);
}

template <int N>
void WriteLE(STREAM* s, std::uint64_t v) {
  unsigned char b[N];
  EncodeLittleEndian(b, v, N);
  s->Write(b, N);
}

}  // namespace

std::uint8_t ReadU8(STREAM* s) { return static_cast<std::uint8_t>(ReadLE<1>(s)); }
std::uint16_t ReadU16(STREAM* s) { return static_cast<std::uint16_t>(ReadLE<2>(s)); }
std::uint32_t ReadU32(STREAM* s) { return static_cast<std::uint32_t>(ReadLE<4>(s)); }
std::int32_t ReadI32(STREAM* s) { return static_cast<std::int32_t>(ReadU32(s)); }

double ReadF64(STREAM* s) {
  std::uint64_t bits = ReadLE<8>(s);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void WriteU8(STREAM* s, std::uint8_t v) { WriteLE<1>(s, v); }
void WriteU16(STREAM* s, std::uint16_t v) { WriteLE<2>(s, v); }
void WriteU32(STREAM* s, std::uint32_t v) { WriteLE<4>(s, v); }
void WriteI32(STREAM* s, std::int32_t v) { WriteLE<4>(s, static_cast<std::uint32_t>(v)); }

void WriteF64(STREAM* s, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteLE<8>(s, bits);
}

void WriteCountedText(STREAM* s, const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  // Write takes an int count: a longer text cannot be written whole.
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    s->SetFailed();
    return;
  }
  // Null and empty text both become a zero length; abc takes 4 + 3 = 7 bytes.
  WriteU32(s, static_cast<std::uint32_t>(length));
  if (length) s->Write(text, static_cast<int>(length));
}

int CountedTextSize(const char* text) { return (text ? static_cast<int>(std::strlen(text)) : 0) + 4; }

// Also marks the stream failed when the bytes are not there, so callers can simply return.
bool StreamHas(STREAM* s, std::int64_t n) {
  if (n >= 0 && !s->Failed() && s->Remaining() >= n) return true;
  s->SetFailed();
  return false;
}

int VersionHeaderSize(int n) { return 4 * n + 4; }

void WriteVersionHeader(STREAM* s, int n, const std::int32_t sizes[]) {
  WriteU32(s, static_cast<std::uint32_t>(n) << 16 | kVersionMark);
  for (int i = n - 1; i >= 0; --i) WriteI32(s, sizes[i]);
}

// On success count is the smaller of the stored count and k, and the stream stands past the bytes
// of the newer parts.
void ReadVersionHeader(STREAM* s, int* count, int k) {
  *count = 0;
  if (k < 0) k = 0;  // a reader that knows no part reads none
  const std::uint32_t word = ReadU32(s);
  if (s->Failed() || (word & 0xFFFF) != kVersionMark) return;
  const int n = static_cast<int>(word >> 16);
  // At most 65535 parts need 262140 bytes, checked before the loops read them.
  if (!StreamHas(s, 4 * static_cast<std::int64_t>(n))) return;

  // The parts newer than the caller knows come first; their bytes are read
  // through the stream (not skipped underneath it) so that a scrambled
  // sequence stays in step.
  std::int64_t newer = 0;
  // With n = 5 and k = 3 this adds the first two sizes; with n no greater than k it adds none.
  for (int i = 0; i < n - k; ++i) newer += ReadU32(s);
  const int known = n < k ? n : k;
  for (int i = 0; i < known; ++i) ReadU32(s);
  if (!StreamHas(s, newer)) return;
  unsigned char scratch[1024];
  while (newer > 0) {
    // 2500 bytes go as 1024, 1024 and 452.
    const int chunk = newer < 1024 ? static_cast<int>(newer) : 1024;
    s->Read(scratch, chunk);
    newer -= chunk;
  }
  if (!s->Failed()) *count = known;
}

}  // namespace gem
