#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <vector>

namespace gem {

std::string ProgramFilePath() {
  // readlink does not terminate and silently truncates: grow the buffer
  // until the name fits with room to spare.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string exe = ProgramFilePath();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return exe.substr(0, slash);
}

void ResolvePathInProgramFolder(std::string& path) {
  if (!path.empty() && path.front() == '/') return;
  const std::string exe = ProgramFilePath();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return;
  path = exe.substr(0, slash + 1) + path;
}

}  // namespace gem
