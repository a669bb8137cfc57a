#pragma once
// A file written under a temporary name in the folder of its target and
// renamed over the target only when every byte is on disk, so that a write
// that fails half way never damages a file the user already had. Until
// Commit the target is untouched; a file that is not committed is removed.

#include <cstdio>
#include <string>

namespace gem {

class ReplacingFile {
public:
  // Creates the temporary file (exclusively, readable only by the user
  // until it is committed); IsOpen() is false when none can be made there.
  explicit ReplacingFile(std::string target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool IsOpen() const { return stream_ != nullptr; }
  // The stream to write through.
  std::FILE* Stream() const { return stream_; }
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }

  // Flushes the bytes to disk, gives the file the permissions a new file of
  // the user's gets and renames it over the target. False (and the
  // temporary file removed, the target untouched) when any step fails.
  bool Commit();

private:
  void Discard();

  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

}  // namespace gem
