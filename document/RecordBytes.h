#pragma once
// Reading the raw bytes of a record: a whole buffer, or all that is left of
// a record, in pieces that a single archive read can take.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Archive.h"

namespace gem {

// Fills the buffer; false when the archive ended first.
bool ReadBytes(ArchiveReader& archive, std::uint8_t* data, std::size_t size);

// Everything left to read (up to the archive's bound).
std::vector<std::uint8_t> ReadRemainingBytes(ArchiveReader& archive);

}  // namespace gem
