/*
 * Splits transfers of any size into archive reads whose count fits an int, stopping at the first
 * short one.
 */
#include "document/RecordBytes.h"

#include <algorithm>

namespace gem {

bool ReadBytes(ArchiveReader& archive, std::uint8_t* data, std::size_t size) {
  // 2^30 fits an int, so 2.5 GiB takes three reads: two full pieces and a half one.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  std::size_t got = 0;
  while (got < size) {
    const int piece = static_cast<int>(std::min(size - got, kPiece));
    const int n = archive.Read(data + got, piece);
    got += static_cast<std::size_t>(n);
    if (n < piece) return false;
  }
  return true;
}

std::vector<std::uint8_t> ReadRemainingBytes(ArchiveReader& archive) {
  // A negative remainder counts as nothing left.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(archive.Remaining(), 0)));
  ReadBytes(archive, bytes.data(), bytes.size());
  return bytes;
}

}  // namespace gem
