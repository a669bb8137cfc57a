#pragma once
// Whole transfers on an open file descriptor: partial and interrupted
// reads and writes are carried on until every byte is through, the end of
// the file is reached or an error stops them.

#include <cstddef>

namespace gem {

// Reads up to count bytes; the number of bytes obtained.
std::size_t ReadFully(int fd, void* buffer, std::size_t count);
// False unless every byte was written.
bool WriteFully(int fd, const void* bytes, std::size_t count);

}  // namespace gem
