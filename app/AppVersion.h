#pragma once
// The program's own version: four numbers set in the build and compiled in.
// The fourth, the build number, is what the version gates of gem files
// compare with.

#include <cstdint>
#include <string>

namespace gem {

struct AppVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t release = 0;
  std::uint16_t build = 0;
};

// The version this program was built with.
AppVersion ProgramVersion();

// The About box's version line: "Version 2.0.5 (build 55)".
std::string FormatVersionLine(const AppVersion& version);

// The day the program was built, as the build gave it (YYYY-MM-DD).
std::string ProgramBuildDate();

}  // namespace gem
