#pragma once
// The files of one folder, for the plug-in scans.

#include <string>
#include <string_view>
#include <vector>

namespace gem {

// Names (not paths) of the regular files directly in `folder` whose names
// end in `extension` (all files for an empty one), sorted byte by byte so
// that every run sees them in the same order. Subfolders are not entered;
// a missing or unreadable folder gives an empty list.
std::vector<std::string> ListRegularFiles(const std::string& folder, std::string_view extension);

}  // namespace gem
