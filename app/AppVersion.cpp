#include "app/AppVersion.h"

#include <cstdio>

namespace gem {

AppVersion ProgramVersion() {
  return {GEM_VERSION_MAJOR, GEM_VERSION_MINOR, GEM_VERSION_RELEASE, GEM_VERSION_BUILD};
}

std::string FormatVersionLine(const AppVersion& v) {
  // Integers only: no locale can change these digits.
  char line[64];
  std::snprintf(line, sizeof line, "Version %d.%d.%d (build %d)", v.major, v.minor, v.release, v.build);
  return line;
}

std::string ProgramBuildDate() { return GEM_BUILD_DATE; }

}  // namespace gem
