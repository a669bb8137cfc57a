/*
 * Repeats read and write from where the last partial transfer stopped, until the count is met.
 */
#include "platform/FileDescriptorIo.h"

#include <unistd.h>

#include <cerrno>

namespace gem {

std::size_t ReadFully(int fd, void* buffer, std::size_t count) {
  auto* p = static_cast<unsigned char*>(buffer);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, p + got, count - got);
    // A signal came before any byte moved, so the same request is repeated.
    if (n < 0 && errno == EINTR) continue;
    // End of file (0) and an error (-1) both stop here; the caller sees only a short count.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool WriteFully(int fd, const void* bytes, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace gem
