#pragma once
// STREAM: the byte stream through which every stored form of the cut models,
// the parameter block and the facet model is read and written.
//
// The eight virtual operations keep their historical order (the three inert
// ones included). Our addition is the failure flag: a read that cannot
// deliver every byte asked for sets it, zero-fills what it could not deliver
// and leaves the stream failed for good, so that a reader can check once at
// the end of a block instead of after every field.

#include <cstdint>
#include <limits>

namespace gem {

class STREAM {
public:
  virtual ~STREAM() = default;

  // Reads exactly n bytes; on a short read the missing bytes are zero and the
  // stream is failed. A negative n reads nothing and fails the stream.
  virtual void Read(void* buffer, int n) = 0;
  virtual int InertRead(int) { return 0; }
  // A u32 length and that many bytes, returned as a NUL-terminated text owned
  // by the stream until the next call; null for a length of 0 (or a failure).
  virtual const char* ReadString() = 0;
  // Appends n bytes; a negative n writes nothing and fails the stream.
  virtual void Write(const void* buffer, int n) = 0;
  virtual int InertWrite(int) { return 0; }
  // A u32 length (0 for a null text) and the bytes without the NUL.
  virtual void WriteString(const char* text) = 0;
  virtual int InertFlush() { return 0; }
  // The bytes WriteString takes for the text: its length + 4.
  virtual int StringSize(const char* text) = 0;

  // Bytes left to read; readers bound every count and size read from the
  // stream by it before allocating or indexing.
  virtual std::int64_t Remaining() const = 0;

  bool Failed() const { return failed_; }
  void SetFailed() { failed_ = true; }

private:
  bool failed_ = false;
};

// Little-endian fields, one at a time; files are never read as struct images.
std::uint8_t ReadU8(STREAM* s);
std::uint16_t ReadU16(STREAM* s);
std::uint32_t ReadU32(STREAM* s);
std::int32_t ReadI32(STREAM* s);
double ReadF64(STREAM* s);

void WriteU8(STREAM* s, std::uint8_t v);
void WriteU16(STREAM* s, std::uint16_t v);
void WriteU32(STREAM* s, std::uint32_t v);
void WriteI32(STREAM* s, std::int32_t v);
void WriteF64(STREAM* s, double v);

// Four-character tags ("CUT1", "APD1", "POL1") are the bytes of a
// little-endian 32-bit word: the first character is the lowest byte.
constexpr std::uint32_t FourCC(const char (&tag)[5]) {
  return std::uint32_t(std::uint8_t(tag[0])) | std::uint32_t(std::uint8_t(tag[1])) << 8 |
         std::uint32_t(std::uint8_t(tag[2])) << 16 | std::uint32_t(std::uint8_t(tag[3])) << 24;
}

// WriteString and StringSize as every stream carries them out over its own
// Write: a u32 length (0 for a null text) and the bytes without the NUL. A
// text longer than one Write can take fails the stream and writes nothing.
void WriteCountedText(STREAM* s, const char* text);
int CountedTextSize(const char* text);

// True when at least n more bytes can be read; otherwise fails the stream.
// Readers call it with a count times an element size before allocating.
bool StreamHas(STREAM* s, std::int64_t n);

// The version header that frames a versioned block of n parts:
// u32 (n << 16) | 0x3256 ("V2"), then the n part sizes, newest part first.
constexpr std::uint32_t kVersionMark = 0x3256;
int VersionHeaderSize(int n);
void WriteVersionHeader(STREAM* s, int n, const std::int32_t sizes[]);
// Sets *count to the number of parts (at most k) the caller is to read,
// newest first, after skipping the parts newer than the caller knows.
// Without the mark, *count is 0 and four bytes stay consumed. A header whose
// sizes do not fit in what remains fails the stream and gives *count = 0.
void ReadVersionHeader(STREAM* s, int* count, int k);

}  // namespace gem
