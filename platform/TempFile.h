#pragma once
// A uniquely named temporary file, created exclusively (no other file of
// that name can be taken over) in the system's temporary folder, and
// removed again when the object goes.

#include <cstddef>
#include <string>
#include <string_view>

namespace gem {

class TempFile {
public:
  // Creates an empty file whose name begins with `prefix`; IsOpen() is false
  // when none could be made.
  explicit TempFile(std::string_view prefix);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Writes all bytes through the file's own descriptor; false unless every
  // byte was written.
  bool Write(const void* bytes, std::size_t count);
  // Closes the descriptor (the file stays until destruction); false when the
  // bytes could not be committed.
  bool Close();

private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace gem
