#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/IniSettings.h"
#include "platform/Messages.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

std::string FileText(const QString& path) {
  std::ifstream in(path.toStdString());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(IniSettings, TheUsersFileIsNamedAfterTheOrganisationAndTheApplication) {
  const IniSettings settings;
  EXPECT_TRUE(settings.FileName().endsWith("/Local AppWizard-Generated Applications/Quillomet.ini"))
      << settings.FileName().toStdString();
}

TEST(IniSettings, ValuesGoToTheirSectionOfAnIniFileAndComeBack) {
  QTemporaryDir folder;
  const QString path = folder.filePath("settings.ini");
  {
    IniSettings settings(path);
    EXPECT_EQ(settings.GetInt("Settings", "Disable HDR Rendering", 0), 0);
    EXPECT_TRUE(settings.SetInt("Settings", "Disable HDR Rendering", 1));
    EXPECT_TRUE(settings.SetText("Recent File List", "File1", "/stones/a b.gem"));
    settings.Flush();
  }
  const std::string text = FileText(path);
  EXPECT_NE(text.find("[Settings]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Recent%20File%20List]"), std::string::npos) << text;

  IniSettings again(path);
  EXPECT_EQ(again.GetInt("Settings", "Disable HDR Rendering", 0), 1);
  EXPECT_EQ(again.GetText("Recent File List", "File1", ""), "/stones/a b.gem");
  // What is not a whole decimal integer reads as absent.
  again.SetText("Settings", "Disable HDR Rendering", "1x");
  EXPECT_EQ(again.GetInt("Settings", "Disable HDR Rendering", 7), 7);
}

TEST(IniSettings, TheProgramsSettingsAreTheInstalledOnes) {
  QTemporaryDir folder;
  IniSettings settings(folder.filePath("settings.ini"));
  InstallSettings(&settings);
  EXPECT_EQ(ReadSettingsInt(kDisableHdrSetting), 0);
  WriteSettingsInt(kDisableHdrSetting, 1);
  EXPECT_EQ(settings.GetInt("Settings", "Disable HDR Rendering", 0), 1);
  EXPECT_EQ(ReadSettingsInt(kDisableHdrSetting), 1);
  InstallSettings(nullptr);
}

TEST(IniSettings, AFileFarLargerThanTheSettingsIsNotReadNorWrittenAndSaysSoOnce) {
  QTemporaryDir folder;
  const QString path = folder.filePath("settings.ini");
  {
    std::ofstream out(path.toStdString());
    out << "[Window]\nWidth=777\n[Junk]\n";
    const std::string line(100, 'x');
    while (static_cast<std::int64_t>(out.tellp()) <= IniSettings::kLargestFileRead) out << "k=" << line << "\n";
  }
  const std::string before = FileText(path);
  app_test::RecordingSink messages;
  InstallMessageSink(&messages);
  {
    IniSettings settings(path);
    EXPECT_TRUE(settings.IgnoresItsFile());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("settings.ini\" is larger than the program's settings can be"),
              std::string::npos)
        << messages.texts[0];
    // The defaults, then what this session sets.
    EXPECT_EQ(settings.GetInt("Window", "Width", -1), -1);
    EXPECT_TRUE(settings.SetInt("Window", "Width", 640));
    EXPECT_EQ(settings.GetInt("Window", "Width", -1), 640);
    settings.Flush();
  }
  InstallMessageSink(nullptr);
  EXPECT_EQ(messages.texts.size(), 1u);
  EXPECT_TRUE(FileText(path) == before);

  // A file of the largest size read is read.
  std::filesystem::resize_file(path.toStdString(), static_cast<std::uintmax_t>(IniSettings::kLargestFileRead));
  const IniSettings largest(path);
  EXPECT_FALSE(largest.IgnoresItsFile());
  EXPECT_EQ(largest.GetInt("Window", "Width", -1), 777);
}

TEST(IniSettings, SettingsThatCannotBeWrittenSaySoOnceAtTheFirstFailedWrite) {
  QTemporaryDir folder;
  // A folder that cannot be made, even by root: its parent is a file.
  std::ofstream(folder.filePath("a file").toStdString()) << "not a folder";
  app_test::RecordingSink messages;
  InstallMessageSink(&messages);
  {
    IniSettings settings(folder.filePath("a file/settings/settings.ini"));
    EXPECT_EQ(settings.GetInt("Window", "Width", -1), -1);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(settings.SetText("Recent File List", "File1", "/stones/a.gem"));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("The settings cannot be saved in"), std::string::npos) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("a file/settings/settings.ini"), std::string::npos) << messages.texts[0];
    EXPECT_FALSE(settings.SetInt("Window", "Width", 640));
    settings.Flush();
  }
  InstallMessageSink(nullptr);
  EXPECT_EQ(messages.texts.size(), 1u);
}

}  // namespace
}  // namespace gem
