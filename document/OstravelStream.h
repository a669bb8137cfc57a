#pragma once
// OstravelStream: the STREAM through which the container reader hands cut
// models, the parameter block and the stored polyhedron their record bytes,
// over an archive, with the optional byte scrambling of those records.
//
// Scrambling chains every byte to the one before it through a 64-byte table:
//   writing x: y = T[p] ^ x ^ c;  reading y: x = y ^ c ^ T[p];
//   then p = (p + 1) mod 64 and c = y.
// Position and chaining byte carry over between calls, so a scrambled item
// is one sequence from the SetScrambling(1) that began it, and a reader must
// switch scrambling on at the same byte the writer did.

#include "platform/Archive.h"
#include "platform/Settings.h"
#include "platform/Stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace gem {

using ScrambleTable = std::array<std::uint8_t, 64>;

// Our table. Files of another writer can be read by giving its table in the
// setting below.
inline constexpr ScrambleTable kDefaultScrambleTable = {
    0xC5, 0x07, 0x89, 0x8E, 0x11, 0x93, 0xE4, 0xEF, 0x4D, 0x82, 0xC6, 0xF8, 0xD3, 0x66, 0x08, 0x41,
    0x92, 0x98, 0x59, 0x99, 0xCF, 0x86, 0xED, 0xA2, 0x6A, 0x47, 0x4A, 0x14, 0xCC, 0xCF, 0xBD, 0xA0,
    0x66, 0xC0, 0x1D, 0xB4, 0x47, 0x3C, 0x0B, 0x48, 0xE3, 0x09, 0x8F, 0x35, 0x57, 0x85, 0xF4, 0x25,
    0x80, 0x04, 0x46, 0xBF, 0x1E, 0xEF, 0xA9, 0x82, 0xE5, 0xAF, 0x7E, 0xED, 0x01, 0xB1, 0xE1, 0x14};

// The setting that replaces the table: 128 hexadecimal digits, T[0] first.
inline constexpr std::string_view kScrambleTableSection = "Settings";
inline constexpr std::string_view kScrambleTableKey = "Scramble Table";

// The table every stream of the program uses; a stream takes it when made.
ScrambleTable CurrentScrambleTable();
void SetScrambleTable(const ScrambleTable& table);
// 128 hexadecimal digits (either case) to a table.
bool ParseScrambleTable(std::string_view text, ScrambleTable* table);

// What the setting held.
enum class ScrambleTableSetting {
  kAbsent,     // no value (or an empty one): our table
  kUsed,       // 128 hexadecimal digits: that table
  kMalformed,  // anything else: our table
};
// Makes the setting's table current when it holds one, our table otherwise.
ScrambleTableSetting ApplyScrambleTableSetting(const Settings& settings);
// What the program does at start-up, before any file is read: the setting
// applied, and a malformed value explained once (a message naming the
// setting); the program goes on with our table.
void UseScrambleTableSetting(const Settings& settings);
inline constexpr const char* kMalformedScrambleTableText =
    "The setting \"Scramble Table\" (section \"Settings\") is not 128 hexadecimal digits, so it is "
    "not used: gem files are read with the program's own scramble table.";

class OstravelStream : public STREAM {
public:
  // A stream that reads from the archive (not owned; it must outlive the
  // stream), scrambling off, with the program's current table.
  explicit OstravelStream(ArchiveReader* archive);
  // A stream that writes to the archive, scrambling off; with a table of
  // its own (files of another writer, for tests), else the current one.
  explicit OstravelStream(ArchiveWriter* archive);
  OstravelStream(ArchiveWriter* archive, const ScrambleTable& table);

  // Restarts the scramble sequence and switches scrambling on (1) or off (0).
  void SetScrambling(int on);

  // Reads n bytes and unscrambles them. A short read zero-fills the missing
  // bytes and fails the stream; the sequence advances only over bytes read.
  void Read(void* buffer, int n) override;
  // A u32 length and that many bytes. A length beyond what remains fails
  // the stream (nothing is allocated for it) and gives null.
  const char* ReadString() override;
  // Writes n bytes, scrambled through a copy when scrambling is on; the
  // caller's buffer is not changed. A failed write fails the stream.
  void Write(const void* buffer, int n) override;
  void WriteString(const char* text) override;
  int StringSize(const char* text) override;
  std::int64_t Remaining() const override;

private:
  ArchiveReader* reader_ = nullptr;
  ArchiveWriter* writer_ = nullptr;
  ScrambleTable table_;
  std::uint8_t position_ = 0;
  std::uint8_t chain_ = 0;
  std::uint32_t scrambling_ = 0;
  std::unique_ptr<char[]> text_;
};

// Consumes n bytes of the archive itself (nothing is unscrambled), at most
// 1024 at a time: false for n < 0, true for n = 0, otherwise true exactly
// when all n bytes were there.
bool SkipArchiveBytes(ArchiveReader* archive, std::int32_t n);

}  // namespace gem
