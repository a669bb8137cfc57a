#include "app/IniSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/Messages.h"

namespace gem {
namespace {

constexpr char kTooLargeText[] =
    "The settings file \"%1\" is larger than the program's settings can be (%2 bytes), so it is not read: the "
    "program starts with its default settings, and those of this session are not saved.";
constexpr char kCannotWriteText[] =
    "The settings cannot be saved in \"%1\": the recent files and the window's place of this session will be "
    "lost.";

QString KeyOf(std::string_view section, std::string_view key) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + '/' +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Where QSettings keeps the user's INI file of the organisation and the
// application on this desktop.
QString UserSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kSettingsOrganisation +
         '/' + kSettingsApplication + ".ini";
}

}  // namespace

IniSettings::IniSettings() { Open(UserSettingsPath()); }

IniSettings::IniSettings(const QString& path) { Open(path); }

void IniSettings::Open(const QString& path) {
  fileName_ = path;
  const QFileInfo file(path);
  // Reading a file of many megabytes would hold up the start for seconds,
  // for settings of a few hundred bytes.
  if (file.size() > kLargestFileRead) {
    ShowMessage(
        QString::fromLatin1(kTooLargeText).arg(QDir::toNativeSeparators(path)).arg(file.size()).toStdString(),
        MessageIcon::kExclamation);
    return;
  }
  settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

int IniSettings::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string text = GetText(section, key, {});
  int value = defaultValue;
  // A value that is not a whole decimal integer reads as absent.
  return ParseSettingInt(text, &value) ? value : defaultValue;
}

std::string IniSettings::GetText(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  if (!settings_) return inMemory_.GetText(section, key, defaultValue);
  std::lock_guard lock(mutex_);
  const QVariant value = settings_->value(KeyOf(section, key));
  if (!value.isValid()) return std::string(defaultValue);
  return value.toString().toStdString();
}

bool IniSettings::SetInt(std::string_view section, std::string_view key, int value) {
  return SetText(section, key, std::to_string(value));
}

bool IniSettings::SetText(std::string_view section, std::string_view key, std::string_view value) {
  if (!settings_) return inMemory_.SetText(section, key, value);
  bool stored = false;
  {
    std::lock_guard lock(mutex_);
    settings_->setValue(KeyOf(section, key),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    stored = settings_->status() == QSettings::NoError && settings_->isWritable();
  }
  if (!stored) ReportFailedWrite();
  return stored;
}

void IniSettings::Flush() {
  if (!settings_) return;
  bool written = false;
  {
    std::lock_guard lock(mutex_);
    settings_->sync();
    written = settings_->status() == QSettings::NoError;
  }
  if (!written) ReportFailedWrite();
}

void IniSettings::ReportFailedWrite() {
  {
    std::lock_guard lock(mutex_);
    if (failedWriteReported_) return;
    failedWriteReported_ = true;
  }
  ShowMessage(QString::fromLatin1(kCannotWriteText).arg(QDir::toNativeSeparators(fileName_)).toStdString(),
              MessageIcon::kExclamation);
}

QString IniSettings::FileName() const { return fileName_; }

int ReadSettingsInt(std::string_view name) { return AppSettings().GetInt(kSettingsSection, name, 0); }

void WriteSettingsInt(std::string_view name, int value) { AppSettings().SetInt(kSettingsSection, name, value); }

}  // namespace gem
