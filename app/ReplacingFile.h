#pragma once
// A file written beside its target and put in the target's place only when
// every byte is on disk, so that a write that fails half way never damages
// a file the user already had, and a program killed while it writes leaves
// nothing behind. Until Commit the target is untouched; a file that is not
// committed is removed.
//
// Where the file system allows, the file has no name while it is written
// (an unnamed temporary file of the target's folder), so a crash leaves no
// trace; it gets a name only when it is complete, and that name at once
// replaces the target. Elsewhere it is written under a hidden name beside
// the target (".<name>.XXXXXX"), locked while its writer lives: the next
// write of the same target removes such files whose writer has gone.

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>

namespace gem {

class ReplacingFile {
public:
  enum class Temporary {
    kUnnamedWherePossible,  // the unnamed file, or the hidden one where the file system has none
    kHidden,                // always the hidden name (how other file systems work)
  };

  // Creates the temporary file (exclusively, readable only by the user
  // until it is committed); IsOpen() is false when none can be made there.
  explicit ReplacingFile(std::string target, Temporary kind = Temporary::kUnnamedWherePossible);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool IsOpen() const { return stream_ != nullptr; }
  // Why the file could not be made or committed (an errno value); 0 while
  // nothing failed.
  int Error() const { return error_; }
  // The stream to write through.
  std::FILE* Stream() const { return stream_; }
  const std::string& Target() const { return target_; }
  // The hidden file's path; empty while the file has no name.
  const std::string& TemporaryPath() const { return temporary_; }

  // Flushes the bytes to disk, gives the file the permissions a new file of
  // the user's gets (or those given) and puts it in the target's place.
  // False (and the temporary file removed, the target untouched) when any
  // step fails.
  bool Commit(std::optional<mode_t> permissions = std::nullopt);

private:
  bool OpenUnnamed();
  bool OpenHidden();
  // A hidden name beside the target, made and locked; false when none can
  // be made. The descriptor is left open.
  bool MakeHidden(int& fd);
  // Gives the unnamed file of descriptor fd a hidden name.
  bool NameUnnamed(int fd);
  void Discard();

  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  int error_ = 0;
};

// Removes the hidden files of earlier writes of target whose writer has
// gone (it no longer holds their lock); files of a write in progress stay.
// Only regular files of the user's are touched: anything else of such a
// name (a FIFO, a link, another user's file) is left alone, unopened.
void RemoveStaleTemporaries(const std::string& target);

// The system's text of an errno value, for a message that says why a file
// could not be written.
std::string FileErrorText(int error);

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default
// ends the program; ignored, the write fails with EFBIG and the save that
// made it is reported as failed, as on a full disk.
void LetWritesPastTheFileSizeLimitFail();

}  // namespace gem
