/*
 * Holds one mkstemp file by descriptor and path: Close gives up the descriptor, the destructor
 * also removes the path.
 */
#include "platform/TempFile.h"

#include "platform/FileDescriptorIo.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gem {

TempFile::TempFile(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string pattern = (folder / std::string(prefix)).string() + "XXXXXX";
  // mkstemp overwrites the six X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp creates the file with O_EXCL and mode 0600.
  fd_ = mkstemp(name.data());
  if (fd_ >= 0) path_ = name.data();
}

TempFile::~TempFile() {
  Close();
  if (!path_.empty()) unlink(path_.c_str());
}

bool TempFile::Write(const void* bytes, std::size_t count) { return fd_ >= 0 && WriteFully(fd_, bytes, count); }

bool TempFile::Close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  // Cleared even when close fails, so a second Close cannot hit a reused descriptor number.
  fd_ = -1;
  return result == 0;
}

}  // namespace gem
