#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "app/IniSettings.h"
#include "app/IniText.h"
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

TEST(IniSettings, SettingsThatCannotBeWrittenSaySoOnceWithWhyWhenTheSaveFails) {
  QTemporaryDir folder;
  // A folder that cannot be made, even by root: its parent is a file.
  std::ofstream(folder.filePath("a file").toStdString()) << "not a folder";
  app_test::RecordingSink messages;
  InstallMessageSink(&messages);
  {
    IniSettings settings(folder.filePath("a file/settings/settings.ini"));
    EXPECT_EQ(settings.GetInt("Window", "Width", -1), -1);
    EXPECT_TRUE(messages.texts.empty());
    // Kept in memory; the save comes from the event loop, and fails.
    EXPECT_TRUE(settings.SetText("Recent File List", "File1", "/stones/a.gem"));
    EXPECT_TRUE(messages.texts.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("The settings cannot be saved in"), std::string::npos) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("a file/settings/settings.ini\": Not a directory."), std::string::npos)
        << messages.texts[0];
    EXPECT_EQ(settings.GetText("Recent File List", "File1", ""), "/stones/a.gem");
    EXPECT_TRUE(settings.SetInt("Window", "Width", 640));
    settings.Flush();
  }
  InstallMessageSink(nullptr);
  EXPECT_EQ(messages.texts.size(), 1u);
}

// Something other than a regular file where the settings file should be:
// the program starts at once with its defaults, says once that the settings
// are not kept and why, and never opens or replaces what is there.
TEST(IniSettings, WhatIsNoRegularFileIsNeitherReadNorWrittenAndTheStartDoesNotWait) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    std::function<bool(const std::string& path, const std::string& folder)> make;
    const char* said;  // what the message says it is
    std::filesystem::file_type type;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"a FIFO", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600) == 0; },
       "is a named pipe (FIFO), not a regular file", fs::file_type::fifo},
      // A device node of the test's own (as the null device: 1, 3), never
      // one of /dev: a save replacing it would replace a device.
      {"a link to a device",
       [](const std::string& path, const std::string& folder) {
         const std::string device = folder + "/null-device";
         return mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                symlink(device.c_str(), path.c_str()) == 0;
       },
       "is a character device, not a regular file", fs::file_type::symlink},
      {"a folder", [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700) == 0; },
       "is a folder, not a regular file", fs::file_type::directory},
      {"a link that leads nowhere",
       [](const std::string& path, const std::string& folder) {
         return symlink((folder + "/nothing").c_str(), path.c_str()) == 0;
       },
       "is a link that leads nowhere, not a regular file", fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "a link to a device" && !root) continue;  // only root makes device nodes
    QTemporaryDir folder;
    const std::string path = folder.filePath("settings.ini").toStdString();
    ASSERT_TRUE(c.make(path, folder.path().toStdString()));
    const bool started = app_test::RunsWithoutHanging([&] {
      app_test::RecordingSink messages;
      InstallMessageSink(&messages);
      bool told = false;
      {
        IniSettings settings(QString::fromStdString(path));
        told = settings.IgnoresItsFile() && messages.texts.size() == 1 &&
               messages.texts[0].find("settings.ini\" " + std::string(c.said) +
                                      ", so it is neither read nor written") != std::string::npos;
        // What is set is kept for the session only.
        settings.SetInt("Window", "Width", 640);
        told = told && settings.GetInt("Window", "Width", 0) == 640;
        settings.Flush();
      }
      InstallMessageSink(nullptr);
      return told && messages.texts.size() == 1;
    });
    EXPECT_TRUE(started);
    EXPECT_EQ(fs::symlink_status(path).type(), c.type);
    if (std::string(c.name) == "a link to a device") {
      EXPECT_EQ(fs::symlink_status(folder.filePath("null-device").toStdString()).type(), fs::file_type::character);
    }
  }
}

TEST(IniSettings, ALinkToARegularFileIsReadAndTheFileItLeadsToIsWritten) {
  namespace fs = std::filesystem;
  QTemporaryDir folder;
  const std::string kept = folder.filePath("kept.ini").toStdString();
  const std::string link = folder.filePath("settings.ini").toStdString();
  std::ofstream(kept) << "[Window]\nWidth=777\n";
  // Kept to the user alone, as it stays.
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0);
  {
    IniSettings settings(QString::fromStdString(link));
    EXPECT_FALSE(settings.IgnoresItsFile());
    EXPECT_EQ(settings.GetInt("Window", "Width", 0), 777);
    settings.SetInt("Window", "Height", 555);
    settings.Flush();
  }
  EXPECT_EQ(fs::symlink_status(link).type(), fs::file_type::symlink);
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const IniSettings target(QString::fromStdString(kept));
  EXPECT_EQ(target.GetInt("Window", "Width", 0), 777);
  EXPECT_EQ(target.GetInt("Window", "Height", 0), 555);
}

// Files damaged in part: what can be read is read, what the program holds
// is saved without a word, and the file saved is one the next start reads.
TEST(IniSettings, ADamagedFileGivesWhatCanBeReadAndIsSavedWithoutItsDamage) {
  std::mt19937 random(47);
  std::string garbage;
  while (garbage.size() < 1'000'000) garbage += static_cast<char>(random());
  const std::string valid = "[Settings]\nDisable%20HDR%20Rendering=1\n[Window]\nWidth=777\n";
  // Keys that grow when they are written (a blank becomes "%20"): a file
  // just within the size read that would be written beyond it.
  std::string growing = "[Junk]\n";
  for (int i = 0; valid.size() + growing.size() + 32 < IniSettings::kLargestFileRead; ++i)
    growing += "k " + std::to_string(i) + "=v\n";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"a megabyte of binary garbage after a valid group", valid + garbage},
      {"a malformed line", "[Settings]\nnot a key line\nDisable%20HDR%20Rendering=1\n[Window]\nWidth=777\n"},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + valid},
      {"a section line that is not whole", valid + "[Broken\nWidth=1\n"},
      {"keys that grow when written", valid + growing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(static_cast<std::int64_t>(c.text.size()), IniSettings::kLargestFileRead);
    QTemporaryDir folder;
    const QString path = folder.filePath("settings.ini");
    std::ofstream(path.toStdString(), std::ios::binary) << c.text;
    app_test::RecordingSink messages;
    InstallMessageSink(&messages);
    {
      IniSettings settings(path);
      EXPECT_FALSE(settings.IgnoresItsFile());
      EXPECT_EQ(settings.GetInt("Settings", "Disable HDR Rendering", 0), 1);
      EXPECT_EQ(settings.GetInt("Window", "Width", 0), 777);
      EXPECT_TRUE(settings.SetText("Recent File List", "File1", "/stones/a.gem"));
      QCoreApplication::processEvents();
      settings.Flush();
    }
    const std::string saved = FileText(path);
    EXPECT_LE(static_cast<std::int64_t>(saved.size()), IniSettings::kLargestFileRead);
    {
      // The next start reads it, with the program's settings in it.
      const IniSettings again(path);
      EXPECT_FALSE(again.IgnoresItsFile());
      EXPECT_EQ(again.GetInt("Settings", "Disable HDR Rendering", 0), 1);
      EXPECT_EQ(again.GetInt("Window", "Width", 0), 777);
      EXPECT_EQ(again.GetText("Recent File List", "File1", ""), "/stones/a.gem");
    }
    InstallMessageSink(nullptr);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    // Nothing of the damage was kept.
    EXPECT_EQ(saved.find("not a key line"), std::string::npos);
    EXPECT_EQ(saved.find("Broken"), std::string::npos);
    EXPECT_LT(saved.size(), 4096u);
  }
}

// QSettings is the measure of the layout: what it writes reads the same
// here, and what is written here reads the same there.
TEST(IniSettings, FilesReadAndWriteAsQSettingsReadsAndWritesThem) {
  const std::pair<const char*, std::string> values[] = {
      {"Disable HDR Rendering", "1"},
      {"File1", "/stones/a b.gem"},
      {"File2", "/stones/a,b;c=d.gem"},
      {"File3", " blanks around "},
      {"File4", "quote\" back\\slash"},
      {"File5", "/st\xC3\xB6nes/\xE2\x82\xAC\xF0\x9F\x98\x80.gem"},
      {"File6", "@at the start"},
      {"File7",
       "tab\tline\nbell\a\x01"
       "b"},
      {"File8", ""},
      {"Geometry", "AdnQywADAAAAAAAA+/ww=="},
      {"K\xC3\xA9y of its own", "v"},
  };
  QTemporaryDir folder;
  const QString byQt = folder.filePath("qt.ini");
  {
    QSettings qt(byQt, QSettings::IniFormat);
    for (const auto& [key, value] : values)
      qt.setValue(QStringLiteral("Some Section/") + QString::fromUtf8(key), QString::fromStdString(value));
  }
  const QString ours = folder.filePath("ours.ini");
  {
    const IniSettings read(byQt);
    IniSettings written(ours);
    for (const auto& [key, value] : values) {
      SCOPED_TRACE(key);
      EXPECT_EQ(read.GetText("Some Section", key, "absent"), value);
      written.SetText("Some Section", key, value);
    }
  }
  // The same text, byte for byte, in the one section.
  EXPECT_EQ(FileText(ours), FileText(byQt));
  const QSettings qt(ours, QSettings::IniFormat);
  EXPECT_EQ(qt.status(), QSettings::NoError);
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    EXPECT_EQ(qt.value(QStringLiteral("Some Section/") + QString::fromUtf8(key)).toString().toStdString(), value);
  }
}

// Two copies of the program: each save puts what it set over the file as it
// is then, so neither loses what the other saved meanwhile.
TEST(IniSettings, ASaveKeepsWhatAnotherCopyOfTheProgramSavedMeanwhile) {
  QTemporaryDir folder;
  const QString path = folder.filePath("settings.ini");
  IniSettings first(path);
  IniSettings second(path);
  first.SetInt("Window", "Width", 640);
  first.Flush();
  second.SetInt("Window", "Height", 480);
  second.Flush();
  const IniSettings again(path);
  EXPECT_EQ(again.GetInt("Window", "Width", 0), 640);
  EXPECT_EQ(again.GetInt("Window", "Height", 0), 480);
}

// Any bytes at all parse, and what they give is written so that it reads
// back the same: the text written is a fixed point of reading and writing.
TEST(IniText, AnyTextReadsAndWhatIsWrittenOfItReadsBackTheSame) {
  static constexpr std::string_view kPieces[] = {
      "[",    "]",    "=",           "\n", "\r\n", ";",       "\"",       "\\",
      "\\x",  "\\0",  ",",           " ",  "\t",   "%",       "%U",       "%E9",
      "@",    "@@",   "@ByteArray(", ")",  "Key",  "Section", "\xC3\xA9", "\xF0\x9F\x98\x80",
      "\xFF", "\x01", "41",          "7",  "/"};
  std::mt19937 random(48);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 60);
    for (int i = 0; i < pieces; ++i) {
      if (random() % 4 == 0) {
        text += static_cast<char>(random());
      } else {
        text += kPieces[random() % std::size(kPieces)];
      }
    }
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const std::string written = IniText::Parse(text).Serialize();
    EXPECT_EQ(IniText::Parse(written).Serialize(), written);
  }
}

}  // namespace
}  // namespace gem
