#pragma once
// The settings file on disk. It is read only when it is a regular file (or a
// link to one), opened so that nothing it might be instead can hold the
// program up (a FIFO would block an ordinary open until a writer came), and
// never beyond the largest size read. It is written by replacing a regular
// file, or making a new one, with the whole new text (ReplacingFile.h),
// never over anything else: a link to the file keeps pointing at it, and a
// device or a FIFO where the file should be is left as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace gem {

struct SettingsFileRead {
  enum class Outcome {
    kRead,        // text holds the file
    kAbsent,      // no file there (yet)
    kTooLarge,    // larger than the largest size read (size)
    kNotRegular,  // something else is there (kind says what)
    kUnreadable,  // a file that cannot be read (error, an errno value)
  };
  Outcome outcome = Outcome::kAbsent;
  std::string text;
  std::string kind;
  std::int64_t size = 0;
  int error = 0;
};

SettingsFileRead ReadSettingsFile(const std::string& path, std::int64_t largestSize);

// Writes text as the whole file; empty when it was written, else why not.
std::string WriteSettingsFile(const std::string& path, std::string_view text);

}  // namespace gem
