#pragma once
// The per-user settings the core reads through: integer and text values by
// section and key. The desktop shell stores them in its INI-format settings
// file; tests and tools use MemorySettings.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace gem {

class Settings {
public:
  virtual ~Settings() = default;

  // The value of section/key, or the default when the key is absent or (for
  // an integer) not a decimal integer.
  virtual int GetInt(std::string_view section, std::string_view key, int defaultValue) const = 0;
  virtual std::string GetText(std::string_view section, std::string_view key,
                              std::string_view defaultValue) const = 0;
  // Store a value; false when it could not be stored.
  virtual bool SetInt(std::string_view section, std::string_view key, int value) = 0;
  virtual bool SetText(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// Parses a whole text as a decimal integer (optional sign, surrounding
// blanks allowed) in the C locale; false for anything else or out of range.
bool ParseSettingInt(std::string_view text, int* value);

// Settings held in memory; safe to use from several threads.
class MemorySettings : public Settings {
public:
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const override;
  std::string GetText(std::string_view section, std::string_view key,
                      std::string_view defaultValue) const override;
  bool SetInt(std::string_view section, std::string_view key, int value) override;
  bool SetText(std::string_view section, std::string_view key, std::string_view value) override;

private:
  mutable std::mutex mutex_;
  // Values are kept as text, as the settings file keeps them.
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// The settings of the running program: the shell installs its own at
// start-up; until then (and in tests) an in-memory store answers. The
// installed object must outlive every use; null restores the in-memory one.
void InstallSettings(Settings* settings);
Settings& AppSettings();

}  // namespace gem
