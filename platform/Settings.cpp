/*
 * Stores each setting as text under its section and key, and parses integers when they are read.
 * Code reaches the current store through AppSettings, which falls back on one in memory while none
 * is installed. Values put in the fallback are not carried over by InstallSettings.
 */
#include "platform/Settings.h"

#include <atomic>
#include <charconv>

namespace gem {

bool ParseSettingInt(std::string_view text, int* value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  // from_chars is locale-independent.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text like 12px stops before the end and fails; *value is then untouched.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *value = v;
  return true;
}

int MemorySettings::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find({std::string(section), std::string(key)});
  int v = defaultValue;
  if (it == values_.end() || !ParseSettingInt(it->second, &v)) return defaultValue;
  return v;
}

std::string MemorySettings::GetText(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find({std::string(section), std::string(key)});
  return it == values_.end() ? std::string(defaultValue) : it->second;
}

bool MemorySettings::SetInt(std::string_view section, std::string_view key, int value) {
  // SetText takes the lock; mutex_ is not recursive, so it must not be held here.
  return SetText(section, key, std::to_string(value));
}

bool MemorySettings::SetText(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_[{std::string(section), std::string(key)}] = std::string(value);
  return true;
}

namespace {
std::atomic<Settings*> installed{nullptr};

Settings& FallbackSettings() {
  static MemorySettings fallback;
  return fallback;
}
}  // namespace

void InstallSettings(Settings* settings) { installed.store(settings); }

Settings& AppSettings() {
  // Loaded once, so the pointer tested is the one used.
  Settings* s = installed.load();
  return s ? *s : FallbackSettings();
}

}  // namespace gem
