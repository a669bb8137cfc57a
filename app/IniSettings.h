#pragma once
// The per-user settings of the desktop program: an INI file kept by
// QSettings under the organisation "Local AppWizard-Generated Applications"
// and the application "Quillomet" (~/.config/Local AppWizard-Generated
// Applications/Quillomet.ini), with the section and key names the core
// asks for. One lock guards the file, so a worker thread may read too.
//
// A settings file far larger than the program's settings can be (beyond
// 1 MiB) is not read: the program says so once and runs with its defaults,
// keeping what it sets in memory, and the file stays as it is. When the
// settings cannot be written (the folder cannot be written, say), the first
// failed write says so, once.

#include <QSettings>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Settings.h"

namespace gem {

inline constexpr char kSettingsOrganisation[] = "Local AppWizard-Generated Applications";
inline constexpr char kSettingsApplication[] = "Quillomet";
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kDisableHdrSetting[] = "Disable HDR Rendering";

class IniSettings : public Settings {
public:
  // The largest settings file that is read.
  static constexpr std::int64_t kLargestFileRead = std::int64_t{1} << 20;

  // The user's own settings file.
  IniSettings();
  // A settings file of that path (tests).
  explicit IniSettings(const QString& path);

  int GetInt(std::string_view section, std::string_view key, int defaultValue) const override;
  std::string GetText(std::string_view section, std::string_view key,
                      std::string_view defaultValue) const override;
  bool SetInt(std::string_view section, std::string_view key, int value) override;
  bool SetText(std::string_view section, std::string_view key, std::string_view value) override;

  // Writes what was set to the file now (it is also written at exit).
  void Flush();
  QString FileName() const;
  // Whether the file was too large to read (the settings are then the
  // defaults and what was set since, in memory).
  bool IgnoresItsFile() const { return settings_ == nullptr; }

private:
  void Open(const QString& path);
  // Says, the first time only, that the settings cannot be written.
  void ReportFailedWrite();

  mutable std::mutex mutex_;
  QString fileName_;
  std::unique_ptr<QSettings> settings_;  // none when the file is not read
  MemorySettings inMemory_;              // the settings then
  bool failedWriteReported_ = false;
};

// An integer of the section "Settings" (0 when absent), and its writer.
int ReadSettingsInt(std::string_view name);
void WriteSettingsInt(std::string_view name, int value);

}  // namespace gem
