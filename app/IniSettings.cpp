#include "app/IniSettings.h"

namespace gem {
namespace {

QString KeyOf(std::string_view section, std::string_view key) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + '/' +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

IniSettings::IniSettings()
    : settings_(QSettings::IniFormat, QSettings::UserScope, kSettingsOrganisation, kSettingsApplication) {}

IniSettings::IniSettings(const QString& path) : settings_(path, QSettings::IniFormat) {}

int IniSettings::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string text = GetText(section, key, {});
  int value = defaultValue;
  // A value that is not a whole decimal integer reads as absent.
  return ParseSettingInt(text, &value) ? value : defaultValue;
}

std::string IniSettings::GetText(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const QVariant value = settings_.value(KeyOf(section, key));
  if (!value.isValid()) return std::string(defaultValue);
  return value.toString().toStdString();
}

bool IniSettings::SetInt(std::string_view section, std::string_view key, int value) {
  return SetText(section, key, std::to_string(value));
}

bool IniSettings::SetText(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  settings_.setValue(KeyOf(section, key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
  return settings_.status() == QSettings::NoError && settings_.isWritable();
}

void IniSettings::Flush() {
  std::lock_guard lock(mutex_);
  settings_.sync();
}

QString IniSettings::FileName() const {
  std::lock_guard lock(mutex_);
  return settings_.fileName();
}

int ReadSettingsInt(std::string_view name) { return AppSettings().GetInt(kSettingsSection, name, 0); }

void WriteSettingsInt(std::string_view name, int value) { AppSettings().SetInt(kSettingsSection, name, value); }

}  // namespace gem
