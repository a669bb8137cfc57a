#pragma once
// The framing of a ".gem" container (all numbers little-endian):
//
//   0        8   "TITLE 02"
//   8        4   u32 N, the number of records
//   12       4   u32 reserved (written 0, read and ignored)
//   16    16 N   N directory entries {u32 offset, u32 index from 1,
//                u32 record id, u32 size}
//   16 + 16 N    the records, back to back, in directory order
//
// The records are read one after the other, each exactly its stored size;
// the offsets are never used (writers differ in what they put there). A
// record that runs past the end of the file has only the bytes that are
// there.

#include <cstdint>
#include <vector>

#include "platform/Archive.h"

namespace gem {

inline constexpr char kGemMagic[8] = {'T', 'I', 'T', 'L', 'E', ' ', '0', '2'};
inline constexpr std::int64_t kGemHeaderSize = 16;
inline constexpr std::int64_t kGemDirectoryEntrySize = 16;

struct GemDirectoryEntry {
  std::uint32_t offset = 0;
  std::uint32_t index = 0;
  std::uint32_t id = 0;
  std::uint32_t size = 0;
};

enum class GemDirectoryStatus {
  kGood,
  kBadMagic,        // not a gem container
  kShortDirectory,  // the file ends inside the header or the directory
};

// Reads the header and the directory from the start of the archive; the
// archive then stands at the first record. Nothing is allocated for a
// directory the file does not hold.
GemDirectoryStatus ReadGemDirectory(ArchiveReader& archive, std::vector<GemDirectoryEntry>& entries);

}  // namespace gem
