#pragma once
// The list of the nine files opened last, newest first, kept in the
// settings under the section "Recent File List" as "File1" to "File9". The
// File menu shows it as the commands 57616 to 57624.

#include <string>
#include <vector>

#include "platform/Settings.h"

namespace gem {

class RecentFileList {
public:
  static constexpr int kCapacity = 9;
  static constexpr char kSection[] = "Recent File List";

  // Reads the list from the settings (empty and duplicate entries dropped).
  void Load(const Settings& settings);
  void Save(Settings& settings) const;

  // Puts path first; a path already in the list moves up; the tenth drops.
  void Add(const std::string& path);
  // Drops entry index (0 = newest); an index outside the list changes
  // nothing.
  void Remove(int index);

  int Size() const { return static_cast<int>(paths_.size()); }
  const std::string& At(int index) const { return paths_[static_cast<std::size_t>(index)]; }
  const std::vector<std::string>& Paths() const { return paths_; }

private:
  std::vector<std::string> paths_;
};

}  // namespace gem
