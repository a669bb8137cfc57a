/*
 * Keeps the paths newest first, without empty or repeated ones: Load and Add both see to that, and
 * Save writes them back under the keys Load reads.
 */
#include "app/RecentFileList.h"

#include <algorithm>

namespace gem {
namespace {

// Entries count from 0 but keys from 1: entry 0 is "File1".
std::string KeyOf(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

void RecentFileList::Load(const Settings& settings) {
  paths_.clear();
  for (int i = 0; i < kCapacity; ++i) {
    const std::string path = settings.GetText(kSection, KeyOf(i), "");
    // Of equal paths the first, newer one stays. Gaps close up: with only File1 and File3 set,
    // File3 becomes entry 1.
    if (path.empty() || std::find(paths_.begin(), paths_.end(), path) != paths_.end()) continue;
    paths_.push_back(path);
  }
}

void RecentFileList::Save(Settings& settings) const {
  // Every key is written, so that entries dropped since the last save go.
  for (int i = 0; i < kCapacity; ++i) settings.SetText(kSection, KeyOf(i), i < Size() ? At(i) : "");
}

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
  paths_.insert(paths_.begin(), path);
  // The path was erased before the insert, so the list is at most one over.
  if (paths_.size() > kCapacity) paths_.resize(kCapacity);
}

void RecentFileList::Remove(int index) {
  if (index < 0 || index >= Size()) return;
  paths_.erase(paths_.begin() + index);
}

}  // namespace gem
