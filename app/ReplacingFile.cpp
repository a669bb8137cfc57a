#include "app/ReplacingFile.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace gem {
namespace {

// mkostemp's pattern ends in six characters it chooses.
constexpr char kUniqueSuffix[] = "XXXXXX";
constexpr std::size_t kUniqueLength = sizeof(kUniqueSuffix) - 1;

// The folder part of a path, with its final '/', or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the hidden names of target's temporary files.
std::string HiddenPrefix(const std::string& target) {
  std::string prefix(1, '.');
  prefix.append(NameOf(target)).push_back('.');
  return prefix;
}

// The permissions of a new file: read and write for all, less the umask
// (which can only be read by setting it).
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The path by which the kernel reaches an open descriptor's file: linking it
// gives an unnamed file its first name.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Only a regular file of the user's can be a temporary file of ours; a FIFO
// or a device of that name would block the open (a FIFO until a writer
// comes), a link leads elsewhere, another user's file is not ours to remove.
bool MayBeOurTemporary(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == geteuid(); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the hidden file at path when it is ours and its writer has gone.
// Its type and owner are checked before it is opened, and once more on the
// open descriptor, for the name may be given to another file in between;
// the open itself neither follows a link nor waits.
void RemoveIfAbandoned(const std::string& path) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0 || !MayBeOurTemporary(named)) return;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat opened {};
  // Its writer holds the lock while it lives; a lock that can be had
  // means the file was left by a writer that has gone.
  if (fstat(fd, &opened) == 0 && MayBeOurTemporary(opened) && SameFile(named, opened) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0) {
    unlink(path.c_str());
  }
  close(fd);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = HiddenPrefix(target);
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (!directory) return;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    RemoveIfAbandoned(folder + name);
  }
  closedir(directory);
}

std::string FileErrorText(int error) { return std::generic_category().message(error); }

void LetWritesPastTheFileSizeLimitFail() { signal(SIGXFSZ, SIG_IGN); }

ReplacingFile::ReplacingFile(std::string target, Temporary kind) : target_(std::move(target)) {
  if (target_.empty() || NameOf(target_).empty()) {
    // No name, or the name of a folder ("pictures/").
    error_ = target_.empty() ? ENOENT : EISDIR;
    return;
  }
  RemoveStaleTemporaries(target_);
  if (kind == Temporary::kUnnamedWherePossible && OpenUnnamed()) return;
  // Where the unnamed file failed, the hidden one says why it fails too.
  if (!OpenHidden()) error_ = errno;
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::OpenUnnamed() {
#ifdef O_TMPFILE
  // In the target's folder, so that naming it and the rename stay on one
  // file system.
  const std::string folder = FolderOf(target_);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Locked like a hidden file, for the moment it has that name.
  flock(fd, LOCK_EX | LOCK_NB);
  stream_ = fdopen(fd, "wb");
  if (!stream_) close(fd);
  return stream_ != nullptr;
#else
  return false;
#endif
}

bool ReplacingFile::MakeHidden(int& fd) {
  const std::string pattern = FolderOf(target_) + HiddenPrefix(target_) + kUniqueSuffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  temporary_ = name.data();
  // Held until the descriptor closes, and by the kernel's account of the
  // process: a writer killed half way lets it go.
  flock(fd, LOCK_EX | LOCK_NB);
  return true;
}

bool ReplacingFile::OpenHidden() {
  int fd = -1;
  if (!MakeHidden(fd)) return false;
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  return stream_ != nullptr;
}

void ReplacingFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplacingFile::NameUnnamed(int fd) {
  // A name cannot be linked over an existing file: the unnamed file takes
  // a fresh hidden name first, which the rename takes away at once.
  int placeholder = -1;
  if (!MakeHidden(placeholder)) return false;
  close(placeholder);
  unlink(temporary_.c_str());
  if (linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return true;
  temporary_.clear();
  return false;
}

bool ReplacingFile::Commit(std::optional<mode_t> permissions) {
  if (!stream_) return false;
  const int fd = fileno(stream_);
  errno = 0;
  bool done = std::fflush(stream_) == 0 && !std::ferror(stream_) && fsync(fd) == 0 &&
              fchmod(fd, permissions.value_or(NewFileMode())) == 0;
  if (done && temporary_.empty()) done = NameUnnamed(fd);
  // Renamed while the file is still open and locked, so that no other
  // writer takes it for a stale one meanwhile.
  done = done && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!done) {
    // A write that failed before (its error flag set) may have left errno
    // to others since.
    error_ = errno != 0 ? errno : EIO;
    Discard();
    return false;
  }
  temporary_.clear();
  const bool closed = std::fclose(stream_) == 0;
  if (!closed) error_ = errno;
  stream_ = nullptr;
  return closed;
}

}  // namespace gem
