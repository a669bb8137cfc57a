// Gem files of a writer whose scramble table is not ours open when the
// settings file names that table: the program started as main starts it,
// with the file on its command line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <numbers>
#include <string>

#include "app/GemApp.h"
#include "app/GemInfoView.h"
#include "app/GemReport.h"
#include "app/GemView.h"
#include "app/MainFrame.h"
#include "app/CommandIds.h"
#include "document/GemDocument.h"
#include "document/OstravelStream.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/GemRecordWriter.h"

namespace gem {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Another writer's table: nothing like ours.
ScrambleTable OtherWritersTable() {
  ScrambleTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(0x5B + 29 * i);
  return table;
}

std::string HexOf(const ScrambleTable& table) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t b : table) hex += {kDigits[b >> 4], kDigits[b & 0xF]};
  return hex;
}

// A brilliant of the given table size, stored in its unversioned form with
// that table.
gemfile::Bytes BrilliantFile(const ScrambleTable& table) {
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCutModel, gemfile::CutModelRecord(*app_test::Brilliant(0.55, 42.5 * kDegree, 7.0), table));
  return writer.Write();
}

class ScrambleTableSetting : public ::testing::Test {
protected:
  void SetUp() override { InstallMessageSink(&messages_); }
  void TearDown() override {
    if (app_) app_->ExitInstance();
    app_.reset();
    InstallMessageSink(nullptr);
    SetScrambleTable(kDefaultScrambleTable);
  }
  // The program with a settings file of these lines and the file on its
  // command line.
  void Start(const std::string& settingsLines, const QString& file) {
    if (app_) app_->ExitInstance();
    app_.reset();
    messages_.texts.clear();
    const QString settings = folder_.filePath("settings.ini");
    QFile::remove(settings);
    app_test::WriteBytes(settings.toStdString(), gemfile::TextBytes(settingsLines));
    app_ = std::make_unique<CGemApp>();
    ASSERT_TRUE(app_->InitInstance({file}, app_test::TestStartOptions(settings, false)));
  }
  QString Write(const char* name, const gemfile::Bytes& bytes) {
    const QString path = folder_.filePath(name);
    app_test::WriteBytes(path.toStdString(), bytes);
    return path;
  }
  double Parameter(int id) const {
    double value = 0.0;
    app_->GetDocument()->GetCutModel()->DoGetParameter(id, &value);
    return value;
  }
  QImage Picture() {
    auto* view = dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView());
    if (!view) return {};
    view->resize(160, 140);
    view->grab();
    QApplication::processEvents();
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QString Report() {
    app_->Router().Route(kCommandViewReport);
    auto* report = dynamic_cast<CGemInfoView*>(app_->MainFrame()->ActiveView());
    return report ? report->ReportText() : QString();
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  std::unique_ptr<CGemApp> app_;
};

TEST_F(ScrambleTableSetting, AnotherWritersFileOpensWithItsTableAndOnlyThen) {
  const QString theirs = Write("theirs.gem", BrilliantFile(OtherWritersTable()));
  const QString ours = Write("ours.gem", BrilliantFile(kDefaultScrambleTable));

  // The same stone written with our table, read without the setting: what
  // the other writer's file must show.
  Start("", ours);
  ASSERT_TRUE(messages_.texts.empty());
  const QImage expectedPicture = Picture();
  const QString expectedReport = Report();

  Start("[Settings]\nScramble Table=" + HexOf(OtherWritersTable()) + "\n", theirs);
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "theirs.gem - Velmora Travenmoor");
  EXPECT_NEAR(Parameter(7), 0.55, 1e-12);
  EXPECT_NEAR(Parameter(4), 42.5 * kDegree, 1e-12);
  EXPECT_NEAR(Parameter(1), 7.0, 1e-12);
  const QImage picture = Picture();
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(picture == expectedPicture);
  const QString report = Report();
  EXPECT_EQ(report, expectedReport);
  EXPECT_TRUE(report.contains("Table:\t\t55.0 %"));

  // Without the setting the file cannot be read: the format's message,
  // and the default brilliant stays.
  Start("[Settings]\n", theirs);
  EXPECT_EQ(messages_.texts, std::vector<std::string>{std::string(ResourceString(62000))});
  EXPECT_NEAR(Parameter(7), 0.57, 1e-12);
  EXPECT_NEAR(Parameter(1), 6.0, 1e-12);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "Untitled - Velmora Travenmoor");
  EXPECT_FALSE(Picture() == expectedPicture);
}

TEST_F(ScrambleTableSetting, ABadValueIsExplainedOnceAndOurTableIsUsed) {
  const QString ours = Write("ours.gem", BrilliantFile(kDefaultScrambleTable));
  Start("[Settings]\nScramble Table=" + HexOf(OtherWritersTable()).substr(0, 126) + "\n", ours);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], kMalformedScrambleTableText);
  EXPECT_EQ(CurrentScrambleTable(), kDefaultScrambleTable);
  // The program runs on and reads our files.
  EXPECT_NEAR(Parameter(7), 0.55, 1e-12);
}

}  // namespace
}  // namespace gem
