#include "app/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/ReplacingFile.h"

namespace gem {
namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr char kNotRegularReason[] = "something other than a regular file is there";

// What a file that is not a regular one is, in a message's words.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

SettingsFileRead NotRegular(std::string kind) {
  SettingsFileRead result;
  result.outcome = SettingsFileRead::Outcome::kNotRegular;
  result.kind = std::move(kind);
  return result;
}

SettingsFileRead Failed(SettingsFileRead::Outcome outcome, int error = 0) {
  SettingsFileRead result;
  result.outcome = outcome;
  result.error = error;
  return result;
}

// No file there: nothing at the path, or a folder on the way that is none.
bool IsAbsence(int error) { return error == ENOENT || error == ENOTDIR; }

// The file of the open descriptor, at most largestSize bytes of it.
SettingsFileRead ReadOpened(int fd, std::int64_t largestSize) {
  struct stat opened {};
  if (fstat(fd, &opened) != 0) return Failed(SettingsFileRead::Outcome::kUnreadable, errno);
  // The name may have been given to something else since it was looked at.
  if (!S_ISREG(opened.st_mode)) return NotRegular(KindOf(opened.st_mode));
  SettingsFileRead result;
  result.size = opened.st_size;
  if (opened.st_size > largestSize) {
    result.outcome = SettingsFileRead::Outcome::kTooLarge;
    return result;
  }
  // One byte more than the largest size tells a file that grew meanwhile.
  std::string text(static_cast<std::size_t>(largestSize) + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(SettingsFileRead::Outcome::kUnreadable, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > static_cast<std::size_t>(largestSize)) {
    result.outcome = SettingsFileRead::Outcome::kTooLarge;
    result.size = static_cast<std::int64_t>(got);
    return result;
  }
  text.resize(got);
  result.outcome = SettingsFileRead::Outcome::kRead;
  result.text = std::move(text);
  return result;
}

// The file a write of path replaces: the one a link leads to; empty, with
// the reason, when that is not a regular file or none can be there.
std::string WriteTarget(const std::string& path, std::string& failure) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) return path;
  if (S_ISLNK(named.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    struct stat target {};
    if (!resolved || stat(resolved.get(), &target) != 0 || !S_ISREG(target.st_mode)) {
      failure = kNotRegularReason;
      return {};
    }
    return resolved.get();
  }
  if (!S_ISREG(named.st_mode)) {
    failure = kNotRegularReason;
    return {};
  }
  return path;
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::string& path, std::int64_t largestSize) {
  struct stat named {};
  if (stat(path.c_str(), &named) != 0) {
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && lstat(path.c_str(), &link) == 0) return NotRegular("a link that leads nowhere");
    return Failed(IsAbsence(error) ? SettingsFileRead::Outcome::kAbsent : SettingsFileRead::Outcome::kUnreadable,
                  error);
  }
  // A device or a FIFO is never opened: opening one can have effects of
  // its own, or wait.
  if (!S_ISREG(named.st_mode)) return NotRegular(KindOf(named.st_mode));
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return Failed(IsAbsence(error) ? SettingsFileRead::Outcome::kAbsent : SettingsFileRead::Outcome::kUnreadable,
                  error);
  }
  SettingsFileRead result = ReadOpened(fd, largestSize);
  close(fd);
  return result;
}

std::string WriteSettingsFile(const std::string& path, std::string_view text) {
  std::string failure;
  const std::string target = WriteTarget(path, failure);
  if (target.empty()) return failure;
  // The folder of a first save (QSettings made it too).
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  std::error_code made;
  if (!folder.empty()) std::filesystem::create_directories(folder, made);
  if (made) return made.message();
  // A file the user kept to themselves (0600) stays so.
  struct stat old {};
  std::optional<mode_t> permissions;
  if (stat(target.c_str(), &old) == 0) permissions = old.st_mode & kPermissionBits;
  ReplacingFile file(target);
  if (!file.IsOpen()) return FileErrorText(file.Error());
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size())
    return FileErrorText(errno != 0 ? errno : EIO);
  if (!file.Commit(permissions)) return FileErrorText(file.Error());
  return {};
}

}  // namespace gem
