#pragma once
// The per-user settings of the desktop program: an INI file in QSettings'
// layout (IniText.h) under the organisation "Local AppWizard-Generated
// Applications" and the application "Quillomet" (~/.config/Local
// AppWizard-Generated Applications/Quillomet.ini), with the section and key
// names the core asks for. One lock guards the values, so a worker thread
// may read too.
//
// The file is read once, at the start, and only when it is a regular file
// no larger than the program's settings can be (1 MiB); what cannot be read
// of it (a damaged line) is dropped. Otherwise (a file far too large, a FIFO
// or a device in its place, a file that cannot be read) the program says
// once why the settings are not kept, runs with its defaults, keeping what
// it sets in memory, and leaves the file as it is.
//
// What is set is written soon after (from the event loop), at Flush and
// when the settings go: the file as it is then (another copy of the program
// may have written it meanwhile) with what this session set put over it.
// A text larger than the file read keeps only the keys the program uses. A
// write that fails says so once, with the reason.

#include <QObject>
#include <QString>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "app/IniText.h"
#include "platform/Settings.h"

namespace gem {

inline constexpr char kSettingsOrganisation[] = "Local AppWizard-Generated Applications";
inline constexpr char kSettingsApplication[] = "Quillomet";
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kDisableHdrSetting[] = "Disable HDR Rendering";

class IniSettings : public Settings {
public:
  // The largest settings file that is read, and written.
  static constexpr std::int64_t kLargestFileRead = std::int64_t{1} << 20;

  // The user's own settings file.
  IniSettings();
  // A settings file of that path (tests).
  explicit IniSettings(const QString& path);
  ~IniSettings() override;
  IniSettings(const IniSettings&) = delete;
  IniSettings& operator=(const IniSettings&) = delete;

  int GetInt(std::string_view section, std::string_view key, int defaultValue) const override;
  std::string GetText(std::string_view section, std::string_view key,
                      std::string_view defaultValue) const override;
  bool SetInt(std::string_view section, std::string_view key, int value) override;
  bool SetText(std::string_view section, std::string_view key, std::string_view value) override;

  // Writes what was set to the file now.
  void Flush();
  QString FileName() const;
  // Whether the file is left alone (the settings are then the defaults and
  // what was set since, in memory).
  bool IgnoresItsFile() const { return !kept_; }

private:
  void Open(const QString& path);
  // Says why the file is left alone; returns false, the file kept.
  bool LeaveFileAlone(const QString& why);
  // The text to write: the file's readable text now, with what was set
  // over it; empty, with the reason, when it cannot be written.
  std::string TextToWrite(std::string& failure);
  // Says, the first time only, that the settings cannot be written.
  void ReportFailedWrite(const std::string& reason);

  mutable std::mutex mutex_;
  QString fileName_;
  std::string path_;
  bool kept_ = true;  // false: the file is neither read nor written
  IniText values_;    // what the program holds
  IniText changed_;   // what it set this session
  mutable std::set<IniText::Key> used_;
  bool dirty_ = false;
  bool writeAsked_ = false;
  bool failedWriteReported_ = false;
  QObject writer_;  // the deferred writes run on its thread, while it lives
};

// An integer of the section "Settings" (0 when absent), and its writer.
int ReadSettingsInt(std::string_view name);
void WriteSettingsInt(std::string_view name, int value);

}  // namespace gem
