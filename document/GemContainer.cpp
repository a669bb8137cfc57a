/*
 * Parses the fixed header and the directory of a container in one forward pass, leaving the entry
 * list empty on either failure.
 */
#include "document/GemContainer.h"

#include <cstring>

namespace gem {

GemDirectoryStatus ReadGemDirectory(ArchiveReader& archive, std::vector<GemDirectoryEntry>& entries) {
  entries.clear();
  char magic[sizeof kGemMagic];
  if (!archive.ReadExact(magic, sizeof magic) || std::memcmp(magic, kGemMagic, sizeof magic) != 0)
    return GemDirectoryStatus::kBadMagic;
  if (archive.Remaining() < 8) return GemDirectoryStatus::kShortDirectory;
  const std::uint32_t count = archive.ReadU32();
  archive.ReadU32();  // reserved
  // The product is taken in 64 bits: in 32 bits a count of 0x10000000 would wrap to 0 bytes and
  // pass the check below.
  const std::int64_t directoryBytes = kGemDirectoryEntrySize * static_cast<std::int64_t>(count);
  if (directoryBytes > archive.Remaining()) return GemDirectoryStatus::kShortDirectory;

  entries.resize(count);
  for (GemDirectoryEntry& e : entries) {
    e.offset = archive.ReadU32();
    e.index = archive.ReadU32();
    e.id = archive.ReadU32();
    e.size = archive.ReadU32();
  }
  return GemDirectoryStatus::kGood;
}

}  // namespace gem
