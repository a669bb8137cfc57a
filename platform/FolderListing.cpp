/*
 * Gathers matching names in one pass over the folder, then sorts them, because directory iteration
 * order is unspecified.
 */
#include "platform/FolderListing.h"

#include <algorithm>
#include <filesystem>

namespace gem {

std::vector<std::string> ListRegularFiles(const std::string& folder, std::string_view extension) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return names;
  // A failed step ends the scan without throwing; names gathered so far are still returned.
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || statusError) continue;
    std::string name = it->path().filename().string();
    // The length test keeps the subtraction from wrapping: "a" against ".so" would give 1 - 3.
    if (name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
      names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace gem
