#include "app/IniSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "app/ReplacingFile.h"
#include "app/SettingsFile.h"
#include "platform/Messages.h"

namespace gem {
namespace {

constexpr char kNotKeptText[] =
    "The settings file \"%1\" %2, so it is neither read nor written: the program starts with its default "
    "settings, and those of this session are not saved.";
constexpr char kTooLargeText[] = "is larger than the program's settings can be (%1 bytes)";
constexpr char kNotRegularText[] = "is %1, not a regular file";
constexpr char kUnreadableText[] = "cannot be read (%1)";
constexpr char kCannotWriteText[] =
    "The settings cannot be saved in \"%1\": %2. The recent files and the window's place of this session will "
    "be lost.";
constexpr char kTooLargeToWriteText[] = "they would be larger than a settings file is read (%1 bytes)";

std::string Text(std::string_view text) { return std::string(text); }

// Why a file that was read at the start can no longer be written.
std::string FileChangedReason(const SettingsFileRead& file) {
  switch (file.outcome) {
    case SettingsFileRead::Outcome::kNotRegular: return "the file there is now " + file.kind;
    case SettingsFileRead::Outcome::kTooLarge:
      return "the file there has grown larger than a settings file is read (" + std::to_string(file.size) +
             " bytes)";
    case SettingsFileRead::Outcome::kUnreadable:
      return "the file there cannot be read (" + FileErrorText(file.error) + ")";
    case SettingsFileRead::Outcome::kRead:
    case SettingsFileRead::Outcome::kAbsent: break;
  }
  return {};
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

IniSettings::~IniSettings() { Flush(); }

void IniSettings::Open(const QString& path) {
  fileName_ = path;
  path_ = QFile::encodeName(path).toStdString();
  const SettingsFileRead file = ReadSettingsFile(path_, kLargestFileRead);
  switch (file.outcome) {
    case SettingsFileRead::Outcome::kRead: values_ = IniText::Parse(file.text); return;
    case SettingsFileRead::Outcome::kAbsent: return;
    // Reading a file of many megabytes would hold up the start for seconds,
    // for settings of a few hundred bytes.
    case SettingsFileRead::Outcome::kTooLarge:
      kept_ = LeaveFileAlone(QString::fromLatin1(kTooLargeText).arg(file.size));
      return;
    case SettingsFileRead::Outcome::kNotRegular:
      kept_ = LeaveFileAlone(QString::fromLatin1(kNotRegularText).arg(QString::fromStdString(file.kind)));
      return;
    case SettingsFileRead::Outcome::kUnreadable:
      kept_ = LeaveFileAlone(
          QString::fromLatin1(kUnreadableText).arg(QString::fromStdString(FileErrorText(file.error))));
      return;
  }
}

bool IniSettings::LeaveFileAlone(const QString& why) {
  ShowMessage(QString::fromLatin1(kNotKeptText).arg(QDir::toNativeSeparators(fileName_), why).toStdString(),
              MessageIcon::kExclamation);
  return false;
}

int IniSettings::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string text = GetText(section, key, {});
  int value = defaultValue;
  // A value that is not a whole decimal integer reads as absent.
  return ParseSettingInt(text, &value) ? value : defaultValue;
}

std::string IniSettings::GetText(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  used_.insert({Text(section), Text(key)});
  return values_.Get(Text(section), Text(key)).value_or(Text(defaultValue));
}

bool IniSettings::SetInt(std::string_view section, std::string_view key, int value) {
  return SetText(section, key, std::to_string(value));
}

bool IniSettings::SetText(std::string_view section, std::string_view key, std::string_view value) {
  bool askWrite = false;
  {
    std::lock_guard lock(mutex_);
    values_.Set(Text(section), Text(key), Text(value));
    if (!kept_) return true;
    changed_.Set(Text(section), Text(key), Text(value));
    used_.insert({Text(section), Text(key)});
    dirty_ = true;
    askWrite = !writeAsked_ && QCoreApplication::instance() != nullptr;
    writeAsked_ = writeAsked_ || askWrite;
  }
  // One write for the many values set together (the recent files, the
  // window's place), once the event loop has them all.
  if (askWrite)
    QMetaObject::invokeMethod(
        &writer_, [this] { Flush(); }, Qt::QueuedConnection);
  return true;
}

std::string IniSettings::TextToWrite(std::string& failure) {
  const SettingsFileRead file = ReadSettingsFile(path_, kLargestFileRead);
  IniText text = values_;
  if (file.outcome == SettingsFileRead::Outcome::kRead) {
    text = IniText::Parse(file.text);
  } else if (file.outcome != SettingsFileRead::Outcome::kAbsent) {
    // Something took the file's place since it was read, or the file can
    // no longer be read: it is left as it is.
    failure = FileChangedReason(file);
    return {};
  }
  text.SetAll(changed_);
  values_ = text;
  std::string written = text.Serialize();
  // A file as large as the file read can be is full of what the program
  // does not use: that goes, so that the next start reads the file.
  if (static_cast<std::int64_t>(written.size()) > kLargestFileRead) {
    written = text.Only(used_).Serialize();
  }
  if (static_cast<std::int64_t>(written.size()) > kLargestFileRead) {
    failure = QString::fromLatin1(kTooLargeToWriteText).arg(written.size()).toStdString();
    return {};
  }
  return written;
}

void IniSettings::Flush() {
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    writeAsked_ = false;
    if (!kept_ || !dirty_) return;
    const std::string text = TextToWrite(failure);
    if (failure.empty()) failure = WriteSettingsFile(path_, text);
    dirty_ = !failure.empty();
  }
  if (!failure.empty()) ReportFailedWrite(failure);
}

void IniSettings::ReportFailedWrite(const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    if (failedWriteReported_) return;
    failedWriteReported_ = true;
  }
  ShowMessage(QString::fromLatin1(kCannotWriteText)
                  .arg(QDir::toNativeSeparators(fileName_), QString::fromStdString(reason))
                  .toStdString(),
              MessageIcon::kExclamation);
}

QString IniSettings::FileName() const { return fileName_; }

int ReadSettingsInt(std::string_view name) { return AppSettings().GetInt(kSettingsSection, name, 0); }

void WriteSettingsInt(std::string_view name, int value) { AppSettings().SetInt(kSettingsSection, name, value); }

}  // namespace gem
