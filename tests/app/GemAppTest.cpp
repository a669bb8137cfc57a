#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QDesktopServices>
#include <QImage>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/AboutDialog.h"
#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/GemInfoView.h"
#include "app/GemPerformanceView.h"
#include "app/GemReport.h"
#include "app/GemView.h"
#include "app/HelpPages.h"
#include "app/IniSettings.h"
#include "app/MainFrame.h"
#include "app/PictureFiles.h"
#include "app/QtText.h"
#include "app/res/DialogTemplates.h"
#include "cuts/Brilliant.h"
#include "document/GemDocument.h"
#include "document/OstravelStream.h"
#include "optics/IsotropicCrystal.h"
#include "optics/device/BitmapLayout.h"
#include "optics/hdr/HdrModule.h"
#include "platform/Messages.h"
#include "platform/PostCommand.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "platform/strings/LightingPresetIds.h"
#include "quality/DocumentEstimator.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopUrlCatcher.h"
#include "tests/support/GemRecordWriter.h"

namespace gem {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// An estimator whose worker runs until it is asked to stop, as a real
// estimate does between its steps; it keeps a share of itself while it runs.
class WorkerEstimator : public DocumentEstimator, public std::enable_shared_from_this<WorkerEstimator> {
public:
  WorkerEstimator() { ++made; }
  ~WorkerEstimator() override { ++destroyed; }
  void SetDocument(const EstimatorSubject&) override {}
  bool StartEstimation() override {
    if (running_) return false;
    running_ = true;
    stop_ = false;
    ++started;
    std::thread([self = shared_from_this()] {
      while (!self->stop_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      self->running_ = false;
    }).detach();
    return true;
  }
  void StopEstimation(bool wait) override {
    stop_ = true;
    while (wait && running_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool IsRunning() const override { return running_; }
  int GetProgress() const override { return 0; }
  void SetProgress(int) override {}
  QualityResult GetResult(int, int) const override { return {}; }
  void SetResult(int, int, const QualityResult&) override {}

  static inline std::atomic<int> made{0};
  static inline std::atomic<int> started{0};
  static inline std::atomic<int> destroyed{0};

private:
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
};

class GemAppTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMessageSink(&messages_);
    options_ = app_test::TestStartOptions(folder_.filePath("settings.ini"), false);
  }
  void TearDown() override {
    app_.reset();
    InstallMessageSink(nullptr);
  }
  void Start(const QStringList& arguments = {}) {
    app_ = std::make_unique<CGemApp>();
    ASSERT_TRUE(app_->InitInstance(arguments, options_));
  }
  QString WriteFile(const char* name, const gemfile::Bytes& bytes) {
    QString path = folder_.filePath(name);
    app_test::WriteBytes(path.toStdString(), bytes);
    return path;
  }
  double Parameter(int id) const {
    double value = 0.0;
    app_->GetDocument()->GetCutModel()->DoGetParameter(id, &value);
    return value;
  }
  // The document's view is the frame's: never one that has gone.
  void ExpectDocumentSeesTheShownView() const {
    EXPECT_EQ(app_->GetDocument()->GetActiveView(), dynamic_cast<DocumentView*>(app_->MainFrame()->ActiveView()));
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  AppStartOptions options_;
  std::unique_ptr<CGemApp> app_;
};

TEST_F(GemAppTest, WithoutAFileTheProgramStartsWithTheDefaultBrilliantInThePicture) {
  Start();
  CGemDoc* document = app_->GetDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->GetCutModel(), nullptr);
  EXPECT_EQ(document->GetCutModel()->GetTypeId(), BRILLIANT::kTypeId);
  EXPECT_DOUBLE_EQ(Parameter(3), 0.6021385919380436);
  EXPECT_DOUBLE_EQ(Parameter(4), 0.7112216701876893);
  EXPECT_DOUBLE_EQ(Parameter(7), 0.57);
  EXPECT_DOUBLE_EQ(Parameter(1), 6.0);
  EXPECT_EQ(app_->MainFrame()->CurrentViewCommand(), kCommandViewPicture);
  EXPECT_NE(dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView()), nullptr);
  ExpectDocumentSeesTheShownView();
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "Untitled - Velmora Travenmoor");
  EXPECT_EQ(app_->Version().build, ProgramVersion().build);
  EXPECT_NE(app_->GetCutRegistry(), nullptr);
  EXPECT_TRUE(messages_.texts.empty());
  // Every view can be chosen.
  EXPECT_TRUE(app_->Router().Update(kCommandViewQuality).enabled);
  EXPECT_TRUE(app_->Router().Update(kCommandViewReport).enabled);
}

TEST_F(GemAppTest, AFileOnTheCommandLineIsOpenedAndRemembered) {
  const QString path = WriteFile("deep.gem", app_test::BrilliantGemFile(0.55, 42.5 * kDegree, 7.0));
  Start({"-style=fusion", path});
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_NEAR(Parameter(7), 0.55, 1e-12);
  EXPECT_NEAR(Parameter(4), 42.5 * kDegree, 1e-12);
  EXPECT_NEAR(Parameter(1), 7.0, 1e-12);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "deep.gem - Velmora Travenmoor");
  ASSERT_EQ(app_->RecentFiles().Size(), 1);
  EXPECT_EQ(app_->RecentFiles().At(0), QFileInfo(path).absoluteFilePath().toStdString());
  // The view was fitted to the bigger stone.
  auto* view = dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_NEAR(view->HalfExtent(), 0.6 * 7.0, 1e-9);

  // The list was saved: the next start shows it in the File menu.
  app_->ExitInstance();
  Start();
  ASSERT_EQ(app_->MainFrame()->RecentFileActions().size(), 1);
  EXPECT_EQ(app_->MainFrame()->RecentFileActions()[0]->text(), "&1 " + QFileInfo(path).absoluteFilePath());
}

TEST_F(GemAppTest, TheWindowStartsAtItsLastSizeAndPlaceAndOpenAtTheLastFolder) {
  Start();
  // The first start: the frame's own size, and the Open dialog in no
  // folder of its own.
  EXPECT_EQ(app_->MainFrame()->size(), QSize(CMainFrame::kDefaultWidth, CMainFrame::kDefaultHeight));
  QString startFolder = QStringLiteral("not asked");
  QDir(folder_.path()).mkdir(QStringLiteral("stones"));
  const QString stone = folder_.filePath("stones/deep.gem");
  app_test::WriteBytes(stone.toStdString(), app_test::BrilliantGemFile(0.55, 42.5 * kDegree, 7.0));
  const auto chooser = [&](const QString& folder) -> const QString& {
    startFolder = folder;
    return stone;
  };
  app_->SetOpenFileChooser(chooser);
  app_->Router().Route(kCommandFileOpen);
  EXPECT_EQ(startFolder, QString());
  EXPECT_NEAR(Parameter(7), 0.55, 1e-12);
  app_->MainFrame()->resize(430, 380);
  app_->MainFrame()->move(37, 29);
  app_->ExitInstance();

  // The next start: as the user left it.
  Start();
  EXPECT_EQ(app_->MainFrame()->size(), QSize(430, 380));
  EXPECT_EQ(app_->MainFrame()->pos(), QPoint(37, 29));
  app_->SetOpenFileChooser(chooser);
  app_->Router().Route(kCommandFileOpen);
  EXPECT_EQ(startFolder, QFileInfo(stone).absolutePath());
  app_->ExitInstance();

  // A size kept from a larger screen is cut to this one's room, and a place
  // on no screen is left to the desktop.
  IniSettings kept(folder_.filePath("settings.ini"));
  // (As an older settings file has them: the numbers, and no Qt geometry.)
  kept.SetText(WindowPlacement::kSection, "Geometry", "");
  kept.SetInt(WindowPlacement::kSection, "Width", 20000);
  kept.SetInt(WindowPlacement::kSection, "Height", 15000);
  kept.SetInt(WindowPlacement::kSection, "Left", -30000);
  kept.Flush();
  Start();
  const QRect room = app_->MainFrame()->screen()->availableGeometry();
  EXPECT_LE(app_->MainFrame()->width(), room.width());
  EXPECT_LE(app_->MainFrame()->height(), room.height());
  EXPECT_GT(app_->MainFrame()->x(), -30000);
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(GemAppTest, AMaximisedWindowComesBackMaximisedAndRestoresToItsSizeFromBefore) {
  options_.showWindow = true;
  Start();
  app_->MainFrame()->resize(430, 380);
  app_->MainFrame()->move(37, 29);
  app_->MainFrame()->showMaximized();
  ASSERT_TRUE(app_->MainFrame()->isMaximized());
  app_->ExitInstance();

  Start();
  CMainFrame* frame = app_->MainFrame();
  EXPECT_TRUE(frame->isMaximized());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  const QSize room = frame->screen()->availableGeometry().size();
  EXPECT_TRUE(app_test::WaitFor([&] { return frame->frameGeometry().size() == room; }, 5000));
  // Restored, it has the size it had before it was maximised.
  frame->showNormal();
  EXPECT_FALSE(frame->isMaximized());
  EXPECT_TRUE(app_test::WaitFor([&] { return frame->size() == QSize(430, 380); }, 5000));
  app_->ExitInstance();
  // The numbers kept beside it are the normal size and place.
  IniSettings kept(folder_.filePath("settings.ini"));
  EXPECT_EQ(kept.GetInt(WindowPlacement::kSection, "Width", 0), 430);
  EXPECT_EQ(kept.GetInt(WindowPlacement::kSection, "Height", 0), 380);

  // A window left normal comes back normal.
  Start();
  EXPECT_FALSE(app_->MainFrame()->isMaximized());
  EXPECT_EQ(app_->MainFrame()->size(), QSize(430, 380));
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(GemAppTest, AMalformedFileShowsWhyAndKeepsTheDocumentThatWasOpen) {
  Start();
  const QString good = WriteFile("good.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5));
  ASSERT_TRUE(app_->OpenDocumentFile(good));
  const DIAMOND* cut = app_->GetDocument()->GetCutModel();

  // A container without a cut model: one message that names the file,
  // with the reader's own; the stone and everything around it as they were.
  gemfile::GemContainerWriter noCut;
  noCut.Add(kGemRecInclusions, gemfile::Bytes(20, 0));
  const QString bad = WriteFile("bad.gem", noCut.Write());
  EXPECT_FALSE(app_->OpenDocumentFile(bad));
  EXPECT_EQ(messages_.texts,
            std::vector<std::string>{"\"bad.gem\" cannot be opened.\n\n" + std::string(ResourceString(62000))});
  EXPECT_EQ(app_->GetDocument()->GetCutModel(), cut);
  EXPECT_NEAR(Parameter(7), 0.6, 1e-12);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "good.gem - Velmora Travenmoor");
  EXPECT_EQ(app_->RecentFiles().Size(), 1);

  // Not a gem container at all: one message that names the file and says
  // so, and nothing changes either.
  messages_.texts.clear();
  const QString text = WriteFile("notes.gem", gemfile::TextBytes("just some text\n"));
  EXPECT_FALSE(app_->OpenDocumentFile(text));
  EXPECT_EQ(messages_.texts, std::vector<std::string>{"\"notes.gem\" cannot be opened: it is not a gem file."});
  EXPECT_EQ(app_->GetDocument()->GetCutModel(), cut);
  EXPECT_EQ(app_->RecentFiles().Size(), 1);

  // A file that is not there says so.
  messages_.texts.clear();
  EXPECT_FALSE(app_->OpenDocumentFile(folder_.filePath("missing.gem")));
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_NE(messages_.texts[0].find("missing.gem"), std::string::npos);
  EXPECT_EQ(app_->GetDocument()->GetCutModel(), cut);
}

// The message boxes shown while it lives, each closed as soon as it is up.
class MessageBoxCloser {
public:
  struct Box {
    QString title, text;
    QMessageBox::Icon icon;
  };
  MessageBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxes.push_back({box->windowTitle(), box->text(), box->icon()});
      box->accept();
    });
    timer_.start(10);
  }
  std::vector<Box> boxes;

private:
  QTimer timer_;
};

// A file cut inside its material record, named on the command line: one
// box, which names the file and says first that it is cut short, then what
// the records said, each once.
TEST_F(GemAppTest, ADamagedFileShowsOneMessageBoxThatNamesIt) {
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(CIsotropicCrystal()))
      .Add(kGemRecMovie, gemfile::MovieRecord({}))
      .Add(kGemRecCutModelVersioned,
           app_test::VersionedCutRecord(*app_test::Brilliant(0.55, 42.5 * kDegree, 7.0)));
  gemfile::Bytes file = writer.Write();
  file.resize(writer.OffsetOf(0) + 20);
  const QString path = WriteFile("stone.gem", file);
  options_.messageBoxes = true;
  MessageBoxCloser closer;
  Start({path});
  ASSERT_EQ(closer.boxes.size(), 1u);
  const MessageBoxCloser::Box& box = closer.boxes[0];
  EXPECT_EQ(box.title, "Quillomet");
  EXPECT_TRUE(box.text.startsWith(
      "\"stone.gem\" cannot be opened: the file is cut short (it is shorter than its list of records says).\n\n"))
      << box.text.toStdString();
  EXPECT_EQ(box.text.count(ResourceText(62000)), 1);
  EXPECT_EQ(box.text.count(ResourceText(62002)), 1);
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "Untitled - Velmora Travenmoor");
}

// Files of a writer whose scramble table is not ours open when the settings
// file names that table: the program started as main starts it, with the
// file on its command line.
class ScrambleTableSetting : public GemAppTest {
protected:
  void TearDown() override {
    GemAppTest::TearDown();
    SetScrambleTable(kDefaultScrambleTable);
  }
  // The program, started anew with a settings file of these lines and the
  // file on its command line.
  void StartWith(const std::string& settingsLines, const QString& file) {
    if (app_) app_->ExitInstance();
    app_.reset();
    messages_.texts.clear();
    app_test::WriteBytes(options_.settingsFile.toStdString(), gemfile::TextBytes(settingsLines));
    Start({file});
  }
  // Another writer's table: nothing like ours.
  static ScrambleTable OtherWritersTable() {
    ScrambleTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(0x5B + 29 * i);
    return table;
  }
  static std::string HexOf(const ScrambleTable& table) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : table) hex += {kDigits[b >> 4], kDigits[b & 0xF]};
    return hex;
  }
  // A brilliant stored in its unversioned form with that table.
  static gemfile::Bytes BrilliantFile(const ScrambleTable& table) {
    gemfile::GemContainerWriter writer;
    writer.Add(kGemRecCutModel, gemfile::CutModelRecord(*app_test::Brilliant(0.55, 42.5 * kDegree, 7.0), table));
    return writer.Write();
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
};

TEST_F(ScrambleTableSetting, AnotherWritersFileOpensWithItsTableAndOnlyThen) {
  const QString theirs = WriteFile("theirs.gem", BrilliantFile(OtherWritersTable()));
  const QString ours = WriteFile("ours.gem", BrilliantFile(kDefaultScrambleTable));

  // The same stone written with our table, read without the setting: what
  // the other writer's file must show.
  StartWith("", ours);
  ASSERT_TRUE(messages_.texts.empty());
  const QImage expectedPicture = Picture();
  const QString expectedReport = Report();

  StartWith("[Settings]\nScramble Table=" + HexOf(OtherWritersTable()) + "\n", theirs);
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

  // Without the setting the file cannot be read: one message that names
  // it, and the default brilliant stays. Unscrambled with our table, the
  // brilliant's block comes whole but as values that build no stone.
  StartWith("[Settings]\n", theirs);
  EXPECT_EQ(
      messages_.texts,
      std::vector<std::string>{
          "\"theirs.gem\" cannot be opened.\n\nThe stone's proportions stored in this file cannot be built."});
  EXPECT_NEAR(Parameter(7), 0.57, 1e-12);
  EXPECT_NEAR(Parameter(1), 6.0, 1e-12);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "Untitled - Velmora Travenmoor");
  EXPECT_FALSE(Picture() == expectedPicture);
}

TEST_F(ScrambleTableSetting, ABadValueIsExplainedOnceAndOurTableIsUsed) {
  const QString ours = WriteFile("ours.gem", BrilliantFile(kDefaultScrambleTable));
  StartWith("[Settings]\nScramble Table=" + HexOf(OtherWritersTable()).substr(0, 126) + "\n", ours);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], kMalformedScrambleTableText);
  EXPECT_EQ(CurrentScrambleTable(), kDefaultScrambleTable);
  // The program runs on and reads our files.
  EXPECT_NEAR(Parameter(7), 0.55, 1e-12);
}

// A save beyond the file-size limit (ulimit -f) of the program as it
// started: in a child process of its own, which lowers the limit and saves a
// picture larger than that over an older one. It fails and says so, as on a
// full disk; the signal the limit raises by default would end it.
TEST_F(GemAppTest, ASaveBeyondTheFileSizeLimitFailsAndSaysSoInsteadOfEndingTheProgram) {
  std::signal(SIGXFSZ, SIG_DFL);
  Start();
  const std::string old = folder_.filePath("old.bmp").toStdString();
  std::ofstream(old, std::ios::binary) << "the user's own picture";
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(answer[0]);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::vector<std::uint8_t> pixels(BitmapBytes(100, 100), 128);
    const bool saved = WriteBmpFile(old, 100, 100, pixels.data(), kSavedPicturePixelsPerMetre) == 1;
    const std::string said = messages_.texts.empty() ? std::string() : messages_.texts.back();
    const bool told = write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(saved || !told ? 1 : 0);
  }
  close(answer[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  close(answer[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(said, "The picture cannot be saved in \"" + old + "\": File too large.");
  std::ifstream kept(old, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own picture");
}

// A blue sapphire: corundum's refractive index, 1.77, and an absorption that
// grows from blue to red.
CIsotropicCrystal BlueSapphire() {
  CIsotropicCrystal sapphire;
  sapphire.SetName("Sapphire");
  sapphire.SetRefraction(kMeanWavelength, 1.77);
  sapphire.SetAbsorption(450, 0.02);
  sapphire.SetAbsorption(650, 0.4);
  return sapphire;
}

TEST_F(GemAppTest, TheStatusBarSaysAStoneThatCannotBeEstimatedIsNotEstimated) {
  Start();
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(BlueSapphire()));
  writer.Add(kGemRecCutModelVersioned,
             app_test::VersionedCutRecord(*app_test::Brilliant(0.57, 41 * kDegree, 6.0)));
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("sapphire.gem", writer.Write())));
  ASSERT_FALSE(app_->GetDocument()->IsEstimatePossible());
  app_->MainFrame()->OnEstimateTimer();
  EXPECT_EQ(app_->MainFrame()->EstimatePane()->text(), "Cannot estimate cut quality.");
  // The whole text is seen in the pane.
  const QLabel* pane = app_->MainFrame()->EstimatePane();
  EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width());
  app_test::SaveTestPicture(app_->MainFrame()->grab().toImage(), "status-cannot-estimate.png");

  // A colourless diamond once more: its estimate runs, then is computed.
  ASSERT_TRUE(
      app_->OpenDocumentFile(WriteFile("brilliant.gem", app_test::BrilliantGemFile(0.57, 41 * kDegree, 6.0))));
  while (app_->GetDocument()->GetEstimator()->IsRunning())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  app_->MainFrame()->OnEstimateTimer();
  EXPECT_EQ(app_->MainFrame()->EstimatePane()->text(), "Cut quality computed");
}

// While the movie is shown the prompt says which of its frames is recorded
// or played, and the picture's own prompt comes back when it stops.
TEST_F(GemAppTest, WhileTheMovieIsShownTheStatusBarSaysWhichFrameIsRecordedOrPlayed) {
  Start();
  auto* view = dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(view, nullptr);
  view->resize(64, 40);
  view->grab();
  QApplication::processEvents();
  view->grab();
  const QLabel* prompt = app_->MainFrame()->PromptPane();
  EXPECT_EQ(prompt->text(), "Ready");
  CGemDoc* document = app_->GetDocument();
  document->GetMoviePath().lastFrame = 3;
  document->OnCommand(kCommandMoviePlay);
  view->grab();
  EXPECT_EQ(prompt->text(), "Recording: frame 1 of 4");
  for (int frame = 0; frame < 3; ++frame) {
    document->ShowMovieFrame(-1);
    view->grab();
    EXPECT_EQ(prompt->text(), QStringLiteral("Recording: frame %1 of 4").arg(frame + 1));
  }
  app_test::SaveTestPicture(app_->MainFrame()->grab().toImage(), "status-movie-recording.png");
  // The longest of the texts is seen whole in the program's default window.
  EXPECT_EQ(app_->MainFrame()->width(), CMainFrame::kDefaultWidth);
  EXPECT_LE(prompt->fontMetrics().horizontalAdvance(QStringLiteral("Recording: frame 100 of 100")),
            prompt->contentsRect().width());
  // The last frame recorded completes the movie, which then plays.
  document->ShowMovieFrame(-1);
  view->grab();
  ASSERT_TRUE(document->GetMovie()->IsFromFile());
  EXPECT_EQ(prompt->text(), "Playing: frame 4 of 4");
  document->ShowMovieFrame(1);
  view->grab();
  EXPECT_EQ(prompt->text(), "Playing: frame 2 of 4");
  document->OnCommand(kCommandMovieStop);
  view->grab();
  EXPECT_EQ(prompt->text(), "Ready");
}

TEST_F(GemAppTest, AFileThatCannotBeReadOnTheCommandLineLeavesTheProgramRunning) {
  Start({folder_.filePath("missing.gem")});
  EXPECT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(app_->GetDocument()->GetCutModel()->GetTypeId(), BRILLIANT::kTypeId);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "Untitled - Velmora Travenmoor");
  EXPECT_EQ(app_->RecentFiles().Size(), 0);
}

TEST_F(GemAppTest, NewGivesTheDefaultBrilliantAgainInAFreshDocument) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("a.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5))));
  app_->Router().Route(kCommandViewReport);
  app_->Router().Route(kCommandFileNew);
  EXPECT_NEAR(Parameter(7), 0.57, 1e-12);
  EXPECT_NEAR(Parameter(1), 6.0, 1e-12);
  EXPECT_EQ(app_->MainFrame()->windowTitle(), "Untitled - Velmora Travenmoor");
  // The view shown stays the report, made anew for the new document.
  EXPECT_EQ(app_->MainFrame()->CurrentViewCommand(), kCommandViewReport);
  ExpectDocumentSeesTheShownView();
  auto* report = dynamic_cast<CGemInfoView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->ReportText().contains("Table:\t\t57.0 %"));
}

TEST_F(GemAppTest, TheDocumentAlwaysKnowsTheViewShownAndThePictureComesBackActive) {
  Start();
  for (int command :
       {kCommandViewReport, kCommandViewPicture, kCommandViewReport, kCommandViewReport, kCommandViewPicture}) {
    SCOPED_TRACE(command);
    app_->Router().Route(command);
    EXPECT_EQ(app_->MainFrame()->CurrentViewCommand(), command);
    ExpectDocumentSeesTheShownView();
    // A document command that needs the picture view reaches it only while
    // it is shown.
    EXPECT_EQ(app_->GetDocument()->IsHdrAvailable(), false);
  }
  EXPECT_EQ(app_->GetDocument()->GetActiveView()->Kind(), DocumentViewKind::kPicture);
  // Leaving the program leaves the document pointing at no view.
  app_->MainFrame()->RecreateView();
  ExpectDocumentSeesTheShownView();
}

TEST_F(GemAppTest, TheReportShowsTheOpenedStoneAndIsMadeAnewAfterEachLoad) {
  Start();
  app_->Router().Route(kCommandViewReport);
  auto* report = dynamic_cast<CGemInfoView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->ReportText().toStdString(),
            BuildGemReport(app_->GetDocument()->GetCutModel(), app_->GetDocument()->GetMaterial()));
  ASSERT_TRUE(app_->OpenDocumentFile(WriteFile("b.gem", app_test::BrilliantGemFile(0.62, 40 * kDegree, 5.0))));
  report = dynamic_cast<CGemInfoView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->ReportText().contains("Table:\t\t62.0 %"));
  EXPECT_TRUE(report->ReportText().contains("Pavilion:\t\t40.00 \u00B0"));
  EXPECT_TRUE(report->ReportText().contains("Dimensions:\t5.000 - 5.000 x"));
}

TEST_F(GemAppTest, TheReportsLabelsLineUpTheirValues) {
  Start();
  app_->Router().Route(kCommandViewReport);
  auto* report = dynamic_cast<CGemInfoView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(report, nullptr);
  const double tab = report->TextControl()->tabStopDistance();
  const QFontMetricsF metrics(report->TextControl()->font());
  // Where the value after a label's tabs begins.
  auto valueColumn = [&](const QString& label, int tabs) {
    double x = metrics.horizontalAdvance(label);
    for (int i = 0; i < tabs; ++i) x = (std::floor(x / tab) + 1) * tab;
    return x;
  };
  const double column = valueColumn("  Weight:", 2);
  for (const char* label : {"  Table:", "  Crown:", "  Pavilion:", "  Girdle:", "  Culet:", "  Twist:"}) {
    EXPECT_DOUBLE_EQ(valueColumn(label, 2), column) << label;
  }
  for (const char* label : {"  Shape and cut:", "  Dimensions:", "  Total Depth:", "  Star angle:",
                            "  Pavilion depth:", "  Star:Upper ratio:"}) {
    EXPECT_DOUBLE_EQ(valueColumn(label, 1), column) << label;
  }
}

TEST_F(GemAppTest, F1OpensTheHelpIndexBesideTheProgramThroughTheDocument) {
  Start();
  app_test::DesktopUrlCatcher catcher;
  // Only a page that is there opens.
  const std::string index = HelpPagePath("index.htm");
  EXPECT_EQ(index, ProgramFolder() + "/help/index.htm");
  const bool present = QFileInfo(QString::fromStdString(index)).isFile();
  app_->MainFrame()->Actions().Action(kCommandHelpTopics)->trigger();
  if (present) {
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(index)));
  } else {
    EXPECT_TRUE(catcher.urls.empty());
  }
  // Names that are not a page of that folder never open.
  EXPECT_EQ(HelpPagePath("../secret.htm"), "");
  EXPECT_EQ(HelpPagePath(""), "");
  EXPECT_FALSE(OpenHelpPage("/etc/passwd"));
}

TEST_F(GemAppTest, F1WithNothingToShowThePageSaysSoAndWhereThePageIs) {
  Start();
  // Qt's offscreen platform has no desktop to show a page with, as a
  // desktop with no browser set up has none.
  const std::string index = HelpPagePath("index.htm");
  ASSERT_TRUE(QFileInfo(QString::fromStdString(index)).isFile());
  app_->MainFrame()->Actions().Action(kCommandHelpTopics)->trigger();
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], UnopenedHelpPageText("index.htm", index));
  EXPECT_NE(messages_.texts[0].find("could not be opened"), std::string::npos);
  EXPECT_NE(messages_.texts[0].find(index), std::string::npos);
  // A page that is not there says that instead.
  messages_.texts.clear();
  EXPECT_FALSE(OpenHelpPage("missing.htm"));
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_NE(messages_.texts[0].find("could not be found"), std::string::npos);
  EXPECT_NE(messages_.texts[0].find(HelpPagePath("missing.htm")), std::string::npos);
}

TEST_F(GemAppTest, TheCutQualityDialogsOpenOverTheMainWindow) {
  options_.showWindow = true;
  Start();
  CMainFrame* frame = app_->MainFrame();
  frame->move(150, 120);  // away from the middle of the screen
  app_->Router().Route(kCommandViewQuality);
  auto* form = dynamic_cast<CGemPerformanceView*>(frame->ActiveView());
  ASSERT_NE(form, nullptr);
  for (int button : {kFishEyeButton, kLightReturnMonoButton}) {
    SCOPED_TRACE(button);
    QPoint centre;
    QString title;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      centre = dialog->geometry().center();
      title = dialog->windowTitle();
      dialog->close();
    });
    EXPECT_TRUE(form->OnCommand(button));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_LE((centre - frame->geometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y() << " against " << frame->geometry().center().x() << ","
        << frame->geometry().center().y();
  }
}

TEST_F(GemAppTest, SaveCommandsAreDisabledAndDoNothing) {
  Start();
  for (int command : {kCommandFileSave, kCommandFileSaveAs}) {
    EXPECT_FALSE(app_->Router().Update(command).enabled) << command;
  }
}

TEST_F(GemAppTest, TheLightingMenuFollowsTheDocumentsUpdateHandlers) {
  Start();
  app_->Router().Route(kCommandLightingDisco);
  EXPECT_EQ(app_->GetDocument()->GetLightingPreset(), kDiscoLightingText);
  std::unique_ptr<QMenu> menu(app_->MainFrame()->MakeDropDownMenu(173, 217, {}, nullptr));
  const QList<QAction*> top = menu->actions();
  std::vector<QAction*> actions(top.begin(), top.end());
  for (QAction* nested : top.back()->menu()->actions()) actions.push_back(nested);
  int checked = 0;
  for (QAction* action : actions) {
    const int id = CommandActions::CommandOf(action);
    if (id == 0) continue;
    SCOPED_TRACE(id);
    CommandUi ui;
    ASSERT_TRUE(app_->GetDocument()->OnUpdateCommand(id, ui));
    EXPECT_EQ(action->isEnabled(), ui.enabled);
    EXPECT_EQ(action->isChecked(), ui.checked);
    checked += action->isChecked();
  }
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(menu->actions()[1]->isChecked());  // Disco
  // Without HDR the two HDR lightings cannot be chosen.
  EXPECT_FALSE(menu->actions()[4]->isEnabled());
  EXPECT_FALSE(menu->actions()[5]->isEnabled());
}

// This program has no HDR library beside it (the shell's tests run from a
// folder of their own): its three commands are not offered, and the picture
// is traced.
TEST_F(GemAppTest, WithoutTheHdrLibraryItsThreeCommandsAreNotOfferedAndThePictureIsTraced) {
  Start();
  EXPECT_FALSE(IsHdrLibraryUsable());
  for (int id : {kCommandLightingHdrDefault, kCommandLightingHdrDisco, kCommandDisableHdr}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(app_->Router().Update(id).enabled);
  }
  auto* picture = dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView());
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->IsHdrUsable());
  EXPECT_EQ(picture->TraceMode(), kZoneTrace);
}

TEST_F(GemAppTest, RotationPresetsTurnTheStoneFromItsDefaultPlacement) {
  Start();
  CGemDoc* document = app_->GetDocument();
  app_->Router().Route(kCommandBottomView);
  const Quat bottom = document->GetStoneBody()->placement.rotation;
  app_->Router().Route(kCommandTopView);
  app_->Router().Route(kCommandBottomView);
  const Quat again = document->GetStoneBody()->placement.rotation;
  for (const Vec3& axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
    const Vec3 a = bottom.Rotate(axis), b = again.Rotate(axis);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
  }
}

TEST_F(GemAppTest, ADroppedFileIsOpenedAndARecentFileThatNoLongerOpensLeavesTheList) {
  Start();
  const QString path = WriteFile("dropped.gem", app_test::BrilliantGemFile(0.58, 41 * kDegree, 6.2));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(app_->MainFrame(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(app_->MainFrame(), &drop);
  EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
  EXPECT_NEAR(Parameter(7), 0.58, 1e-12);
  ASSERT_EQ(app_->RecentFiles().Size(), 1);

  QFile::remove(path);
  app_->MainFrame()->RecentFileActions()[0]->trigger();
  EXPECT_EQ(app_->RecentFiles().Size(), 0);
  EXPECT_TRUE(app_->MainFrame()->RecentFileActions().isEmpty());
  EXPECT_NEAR(Parameter(7), 0.58, 1e-12);
}

TEST_F(GemAppTest, IdleTimeUpdatesTheToolbarsAndAdvancesOnlyAPlayingMovie) {
  Start();
  EXPECT_TRUE(app_->OnIdle(0));
  EXPECT_FALSE(app_->OnIdle(1));
  app_->Router().Route(kCommandMoviePlay);
  EXPECT_TRUE(app_->OnIdle(1));
  EXPECT_TRUE(app_->OnIdle(2));
  // The toolbar's Play button is marked and disabled while the movie runs.
  app_->OnIdle(0);
  EXPECT_FALSE(app_->MainFrame()->Actions().Action(kCommandMoviePlay)->isEnabled());
  EXPECT_TRUE(app_->MainFrame()->Actions().Action(kCommandMovieStop)->isEnabled());
  app_->Router().Route(kCommandMovieStop);
  EXPECT_FALSE(app_->OnIdle(1));
}

TEST_F(GemAppTest, OpeningAFileWhileTheEstimateRunsStopsItAndStartsTheNewStonesOwn) {
  options_.adjustDocumentServices = [](DocumentServices& services) {
    services.makeEstimator = [] { return std::make_shared<WorkerEstimator>(); };
  };
  const int made = WorkerEstimator::made, started = WorkerEstimator::started;
  const int destroyed = WorkerEstimator::destroyed;
  Start();
  const QString first = WriteFile("first.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5));
  const QString second = WriteFile("second.gem", app_test::BrilliantGemFile(0.55, 40 * kDegree, 7.0));
  ASSERT_TRUE(app_->OpenDocumentFile(first));
  DocumentEstimator* running = app_->GetDocument()->GetEstimator();
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->IsRunning());
  app_->MainFrame()->OnEstimateTimer();
  EXPECT_EQ(app_->MainFrame()->EstimatePane()->text(), "estimating cut quality .");

  ASSERT_TRUE(app_->OpenDocumentFile(second));
  // The first estimate was stopped and let go; the second stone's runs.
  EXPECT_EQ(WorkerEstimator::started - started, 2);
  EXPECT_GE(WorkerEstimator::destroyed - destroyed, 1);
  ASSERT_NE(app_->GetDocument()->GetEstimator(), nullptr);
  EXPECT_TRUE(app_->GetDocument()->GetEstimator()->IsRunning());
  EXPECT_NEAR(Parameter(7), 0.55, 1e-12);

  // A file that cannot be read leaves the running estimate alone.
  DocumentEstimator* second_estimate = app_->GetDocument()->GetEstimator();
  EXPECT_FALSE(app_->OpenDocumentFile(WriteFile("bad.gem", gemfile::TextBytes("no gem\n"))));
  EXPECT_EQ(app_->GetDocument()->GetEstimator(), second_estimate);
  EXPECT_TRUE(second_estimate->IsRunning());

  // Leaving the program stops the last one; every estimator goes.
  app_->ExitInstance();
  app_.reset();
  const int all = WorkerEstimator::made - made;
  for (int i = 0; i < 500 && WorkerEstimator::destroyed - destroyed < all; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(WorkerEstimator::destroyed - destroyed, all);
}

// The same with the program's own estimator: the old stone's run stops and
// its estimator is freed, the new stone's runs, and leaving the program in
// the middle of a run frees every estimator it made.
TEST_F(GemAppTest, CtrlQClosesTheMainWindowAsExitDoes) {
  options_.showWindow = true;
  Start();
  CMainFrame* frame = app_->MainFrame();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(frame->isVisible());
  app_->ExitInstance();
}

TEST_F(GemAppTest, TheProgramsEstimatorStopsWhenAnotherFileOpensAndWhenTheProgramEnds) {
  auto made = std::make_shared<std::vector<std::weak_ptr<DocumentEstimator>>>();
  options_.adjustDocumentServices = [made](DocumentServices& services) {
    services.makeEstimator = [made, real = services.makeEstimator] {
      std::shared_ptr<DocumentEstimator> estimator = real();
      made->push_back(estimator);
      return estimator;
    };
  };
  const auto allFreed = [&made] {
    for (int i = 0; i < 2000; ++i) {
      if (std::all_of(made->begin(), made->end(), [](const auto& e) { return e.expired(); })) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  Start();
  const QString first = WriteFile("first.gem", app_test::BrilliantGemFile(0.6, 41 * kDegree, 6.5));
  const QString second = WriteFile("second.gem", app_test::BrilliantGemFile(0.55, 40 * kDegree, 7.0));
  ASSERT_TRUE(app_->OpenDocumentFile(first));
  ASSERT_FALSE(made->empty());
  std::weak_ptr<DocumentEstimator> firstEstimate = made->back();
  ASSERT_FALSE(firstEstimate.expired());
  EXPECT_TRUE(firstEstimate.lock()->IsRunning());

  ASSERT_TRUE(app_->OpenDocumentFile(second));
  for (int i = 0; i < 2000 && !firstEstimate.expired(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(firstEstimate.expired());
  DocumentEstimator* secondEstimate = app_->GetDocument()->GetEstimator();
  ASSERT_NE(secondEstimate, nullptr);
  EXPECT_EQ(secondEstimate, made->back().lock().get());
  EXPECT_TRUE(secondEstimate->IsRunning());

  app_->ExitInstance();
  app_.reset();
  EXPECT_TRUE(allFreed());
}

TEST_F(GemAppTest, CommandsWorkersPostToTheMainWindowReachTheShownViewOnThisThread) {
  Start();
  CommandMap receiver;
  std::vector<std::thread::id> threads;
  receiver.On(kCommandEstimateProgress, [&](int) { threads.push_back(std::this_thread::get_id()); });
  CommandTarget* picture = app_->Router().Target(CommandRouter::kViewSlot);
  app_->Router().SetTarget(CommandRouter::kViewSlot, &receiver);
  std::thread worker([] {
    EXPECT_TRUE(PostCommand(kMainWindowTarget, kCommandEstimateProgress));
    EXPECT_FALSE(PostCommand(kNoNotifyTarget, kCommandEstimateProgress));
  });
  worker.join();
  app_test::Pump(50);
  EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
  app_->Router().SetTarget(CommandRouter::kViewSlot, picture);
  // Once the program ends, nothing is posted any more.
  app_->ExitInstance();
  EXPECT_FALSE(PostCommand(kMainWindowTarget, kCommandEstimateProgress));
}

TEST(AboutBox, ShowsTheVersionAndBuildOfTheProgram) {
  const AppVersion version{2, 0, 5, 55};
  const QString line = CAboutDlg::ProductLine(version);
  EXPECT_TRUE(line.startsWith("Velmora Travenmoor\nVersion 2.0.5 (build 55)\n"));
  EXPECT_EQ(FormatVersionLine(version), "Version 2.0.5 (build 55)");
  CAboutDlg about(version);
  EXPECT_EQ(about.ProductLabel()->text(), line);
  EXPECT_EQ(about.LinkLabel()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(about.LinkLabel()->font().underline());
}

}  // namespace
}  // namespace gem
