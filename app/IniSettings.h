#pragma once
// The per-user settings of the desktop program: an INI file kept by
// QSettings under the organisation "Local AppWizard-Generated Applications"
// and the application "Quillomet" (~/.config/Local AppWizard-Generated
// Applications/Quillomet.ini), with the section and key names the core
// asks for. One lock guards the file, so a worker thread may read too.

#include <QSettings>
#include <QString>

#include <mutex>

#include "platform/Settings.h"

namespace gem {

inline constexpr char kSettingsOrganisation[] = "Local AppWizard-Generated Applications";
inline constexpr char kSettingsApplication[] = "Quillomet";
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kDisableHdrSetting[] = "Disable HDR Rendering";

class IniSettings : public Settings {
public:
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

private:
  mutable std::mutex mutex_;
  mutable QSettings settings_;
};

// An integer of the section "Settings" (0 when absent), and its writer.
int ReadSettingsInt(std::string_view name);
void WriteSettingsInt(std::string_view name, int value);

}  // namespace gem
