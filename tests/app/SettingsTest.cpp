#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include "app/IniSettings.h"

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

}  // namespace
}  // namespace gem
