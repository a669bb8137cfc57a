// The picture view's HDR frame against a mock library (MockHdrModule.h),
// whose renderer answers as each test says: the calls of a frame in their
// order, and what the view shows when the renderer cannot make the picture
// (a black picture with the failure's text, which a saved picture holds as
// well); and the refinement of a picture in slices from the message loop,
// which leaves the user's actions waiting for no more than a slice. A
// program of its own: the library is chosen once per process. The pictures
// go to GEM_TEST_PICTURES when it names a folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/GemView.h"
#include "app/IniSettings.h"
#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "document/GemDocument.h"
#include "document/Movie.h"
#include "optics/hdr/HdrModule.h"
#include "platform/Messages.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/hdrmock/MockHdrModule.h"

namespace gem {
namespace {

using Calls = std::vector<std::string>;

constexpr char kOutOfMemoryText[] = "Not enough VRAM (graphics memory)";
constexpr char kFailedText[] = "N/A";

// Slices of refinement after each frame: 200 of 30 ms, 6 s of refining.
constexpr int kRefiningRenders = 200;
// How long an action during the refinement may wait, generously: the
// refinement alone would take seconds.
constexpr long long kAnswerBoundMilliseconds = 500;
constexpr int kWaitMilliseconds = 30000;

bool WaitFor(const std::function<bool()>& condition) { return app_test::WaitFor(condition, kWaitMilliseconds); }

void SetColour(std::uint8_t (&target)[3], std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  target[0] = blue, target[1] = green, target[2] = red;
}

// A pixel of the text: white drawn over black, edges smoothed.
bool IsTextPixel(QRgb pixel) { return qGray(pixel) > 60; }

// Where the white text stands in a black picture, and how much of it is
// bright; everything else must be black.
struct TextFound {
  QRect box;
  int brightPixels = 0;
  int otherPixels = 0;  // neither black nor grey: not the failure picture
};

TextFound FindText(const QImage& image) {
  TextFound found;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++found.otherPixels;
      if (!IsTextPixel(p)) continue;
      found.box |= QRect(x, y, 1, 1);
      if (qGray(p) > 200) ++found.brightPixels;
    }
  }
  return found;
}

// The ink of the text as the view's picture draws it with its top left at
// (left, top).
QRect ExpectedInk(const char* text, int left, int top) {
  const QFontMetrics metrics(QApplication::font());
  const QRect ink = metrics.tightBoundingRect(QString::fromLatin1(text));
  return ink.translated(left, top + metrics.ascent());
}

// What reaches a widget, and whether the view's HDR frame was still being
// made when it came.
class ArrivalLog : public QObject {
public:
  struct Arrival {
    QEvent::Type type;
    int key;
    bool duringTheFrame;
  };
  ArrivalLog(QWidget* widget, std::function<bool()> frameRunning) : frameRunning_(std::move(frameRunning)) {
    widget->installEventFilter(this);
  }
  std::vector<Arrival> arrivals;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint || event->type() == QEvent::KeyPress) {
      const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
      arrivals.push_back({event->type(), key, frameRunning_()});
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<bool()> frameRunning_;
};

class PictureViewMockHdrTest : public ::testing::Test {
protected:
  void SetUp() override {
    mock_hdr::ResetScript();
    InstallMessageSink(&messages_);
    app_ = std::make_unique<CGemApp>();
    ASSERT_TRUE(app_->InitInstance({}, app_test::TestStartOptions(folder_.filePath("settings.ini"), true)));
    app_->MainFrame()->resize(463, 380);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->MainFrame()));
    ASSERT_TRUE(WaitForFrames(1));
    ASSERT_EQ(View()->TraceMode(), kHdrTrace);
  }
  void TearDown() override {
    app_.reset();
    InstallMessageSink(nullptr);
    // The view and the document let their renderer go.
    EXPECT_EQ(mock_hdr::TheScript().renderers, 0);
  }
  CGemView* View() const { return dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView()); }
  bool WaitForFrames(int frames) {
    QElapsedTimer timer;
    timer.start();
    while (View()->HdrFramesMade() < frames || View()->IsHdrFrameRunning()) {
      if (timer.elapsed() > 30000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
    return true;
  }
  // The stone is to be drawn anew: one frame, from a clean log.
  bool RunFrame() {
    mock_hdr::TheScript().calls.clear();
    mock_hdr::TheScript().sampleGrids = 0;
    const int made = View()->HdrFramesMade();
    View()->InvalidatePicture(kRedrawPicture);
    return WaitForFrames(made + 1);
  }
  int SpectralMode() const { return app_->GetDocument()->GetScene()->GetSpectralMode(); }
  QImage Grab() const { return View()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The width of the view's bitmap: the window's, rounded up to a multiple of 4.
  int BitmapWidth() const { return (View()->width() + 3) & ~3; }
  std::string BeginCall() const {
    return std::string("begin ")
        .append(std::to_string(BitmapWidth()))
        .append("x")
        .append(std::to_string(View()->height()));
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  std::unique_ptr<CGemApp> app_;
};

TEST_F(PictureViewMockHdrTest, AFrameAsksTheRendererInItsOrderAndShowsItsPicture) {
  ASSERT_TRUE(RunFrame());
  const std::string spectralCall = std::string("command 3 ").append(std::to_string(SpectralMode()));
  EXPECT_EQ(mock_hdr::TheScript().calls,
            (Calls{"ready", "bind", BeginCall(), "command 0", "begin samples", spectralCall, "command 7",
                   "end samples", "command 9", "render", "unbind"}));
  // The ray pass between them handed the renderer its samples.
  EXPECT_GT(mock_hdr::TheScript().sampleGrids, 0);
  const QImage shown = Grab();
  const QRgb colour = qRgb(40, 120, 200);
  EXPECT_EQ(shown.pixel(0, 0), colour);
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), colour);
  EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), colour);

  // Nothing changed since: a save's picture is a pass of the renderer alone,
  // and the file holds it.
  mock_hdr::TheScript().calls.clear();
  const QString file = folder_.filePath("picture.bmp");
  ASSERT_TRUE(View()->SavePictureAs(file.toStdString()));
  EXPECT_EQ(mock_hdr::TheScript().calls, (Calls{"ready", "bind", "render", "unbind"}));
  const QImage saved(file);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.width(), View()->width() & ~3);
  EXPECT_EQ(saved.pixel(saved.width() / 2, saved.height() / 2), colour);
  EXPECT_TRUE(messages_.texts.empty());
}

// Each way a frame can fail: the calls made up to the failure, and the black
// picture with the text of the failure, white, its top left where the
// renderer's answer puts it.
TEST_F(PictureViewMockHdrTest, AFailedFrameShowsItsTextInWhiteOnBlack) {
  struct Case {
    const char* name;
    bool ready;
    int beginResult, startFrameResult, renderResult;
    const char* text;
    Calls calls;  // "begin" stands for the begin call with the bitmap's size
  };
  const Calls whole{"ready",     "bind",        "begin",     "command 0", "begin samples", "command 3",
                    "command 7", "end samples", "command 9", "render",    "unbind"};
  const Case cases[] = {
      {"the renderer is not ready", false, 0, 0, 0, kFailedText, {"ready"}},
      {"no memory for the picture", true, 3, 0, 0, kOutOfMemoryText, {"ready", "bind", "begin", "unbind"}},
      {"the picture cannot begin", true, 2, 0, 0, kFailedText, {"ready", "bind", "begin", "unbind"}},
      {"the frame cannot start",
       true,
       0,
       5,
       0,
       kFailedText,
       {"ready", "bind", "begin", "command 0", "command 9", "unbind"}},
      {"the render runs out of memory", true, 0, 0, 3, kOutOfMemoryText, whole},
      {"the render is not ready", true, 0, 0, 1, kFailedText, whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mock_hdr::Script& script = mock_hdr::TheScript();
    script.ready = c.ready;
    script.beginResult = c.beginResult;
    script.startFrameResult = c.startFrameResult;
    script.renderResult = c.renderResult;
    ASSERT_TRUE(RunFrame());
    Calls expected = c.calls;
    for (std::string& call : expected) {
      if (call == "begin") call = BeginCall();
      if (call == "command 3") call.append(" ").append(std::to_string(SpectralMode()));
    }
    EXPECT_EQ(script.calls, expected);

    const QImage shown = Grab();
    app_test::SaveTestPicture(shown, QStringLiteral("hdr-failure-%1.png").arg(&c - cases));
    const TextFound text = FindText(shown);
    EXPECT_EQ(text.otherPixels, 0);
    EXPECT_GT(text.brightPixels, 10);  // to be read, not a speck
    const bool outOfMemory = c.text == kOutOfMemoryText;
    const QRect ink = ExpectedInk(c.text, BitmapWidth() / 2 + (outOfMemory ? -90 : -10), View()->height() / 2 - 8);
    EXPECT_NEAR(text.box.left(), ink.left(), 1);
    EXPECT_NEAR(text.box.top(), ink.top(), 1);
    EXPECT_NEAR(text.box.right(), ink.right(), 2);
    EXPECT_NEAR(text.box.bottom(), ink.bottom(), 1);
    // What the window shows is the view's picture: the text is in it.
    EXPECT_EQ(FindText(View()->ShownPicture()).box, text.box);
  }
  EXPECT_TRUE(messages_.texts.empty());
}

// The text belongs to the picture: a saved picture of a failed frame holds
// it where the window shows it.
TEST_F(PictureViewMockHdrTest, ASavedPictureOfAFailedFrameHoldsItsText) {
  mock_hdr::TheScript().renderResult = kHdrRenderOutOfMemory;
  ASSERT_TRUE(RunFrame());
  const TextFound shown = FindText(Grab());
  ASSERT_GT(shown.brightPixels, 10);
  for (const char* name : {"failed.bmp", "failed.jpg"}) {
    SCOPED_TRACE(name);
    const QString file = folder_.filePath(name);
    ASSERT_TRUE(View()->SavePictureAs(file.toStdString()));
    const QImage saved = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(saved.isNull());
    const TextFound text = FindText(saved);
    EXPECT_GT(text.brightPixels, 10);
    EXPECT_NEAR(text.box.left(), shown.box.left(), 2);
    EXPECT_NEAR(text.box.top(), shown.box.top(), 2);
    EXPECT_NEAR(text.box.width(), shown.box.width(), 3);
  }
}

// The first picture of a frame comes at once; the refinement then makes it
// better from the message loop, and makes no frame of its own.
TEST_F(PictureViewMockHdrTest, TheFirstPictureComesAtOnceAndTheRefinementImprovesItInTheBackground) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 5;
  SetColour(script.refinedColour, 30, 160, 90);
  ASSERT_TRUE(RunFrame());
  EXPECT_EQ(script.sliceMilliseconds, HdrPicture::kSliceMilliseconds);
  EXPECT_TRUE(View()->IsHdrRefining());
  QImage shown = Grab();
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(40, 120, 200));
  const int made = View()->HdrFramesMade();
  ASSERT_TRUE(WaitFor([&] { return !View()->IsHdrRefining(); }));
  EXPECT_EQ(script.slicesRendered, 5);
  EXPECT_EQ(View()->HdrFramesMade(), made);
  shown = Grab();
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(90, 160, 30));
  // A slice is a Render of the picture alone.
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "begin samples"), 1);
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "render"), 6);
}

// The stone's facets are sorted from the eye for a frame, whose renderer
// reads the stone; a slice of refinement reads nothing of it, and sorting
// a stone of many facets would take longer than the slice.
TEST_F(PictureViewMockHdrTest, OnlyAFrameSortsTheStonesFacetsForTheRenderer) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 3;
  const StoneBody* stone = app_->GetDocument()->GetStoneBody();
  std::vector<bool> sortedAtRender;
  script.duringRender = [&] { sortedAtRender.push_back(stone->CurrentPolyhedron() != stone->SourcePolyhedron()); };
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(WaitFor([&] { return !View()->IsHdrRefining(); }));
  script.duringRender = {};
  EXPECT_EQ(sortedAtRender, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(stone->CurrentPolyhedron(), stone->SourcePolyhedron());
}

// While the picture is refined the status bar says so, with the passes made
// of those to make, and it says "Ready" only once the picture is refined.
TEST_F(PictureViewMockHdrTest, TheStatusBarShowsTheRefiningPassesAndReadyOnlyWhenDone) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 5;
  const int passesToMake = script.refiningRenders + 1;  // the first picture is a pass too
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(View()->IsHdrRefining());
  const QLabel* prompt = app_->MainFrame()->PromptPane();
  const QRegularExpression refining(QStringLiteral("^Refining: (\\d+) of (\\d+) passes$"));
  std::vector<int> passesSeen;
  QString last;
  QElapsedTimer timer;
  timer.start();
  while (View()->IsHdrRefining()) {
    ASSERT_LT(timer.elapsed(), kWaitMilliseconds);
    const QString text = prompt->text();
    if (text != last) {
      SCOPED_TRACE(text.toStdString());
      const QRegularExpressionMatch match = refining.match(text);
      ASSERT_TRUE(match.hasMatch());
      EXPECT_EQ(match.captured(2).toInt(), passesToMake);
      passesSeen.push_back(match.captured(1).toInt());
      last = text;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QApplication::processEvents();
  EXPECT_EQ(prompt->text(), QStringLiteral("Ready"));
  // The passes went up one slice at a time, from the first picture's on.
  ASSERT_GE(passesSeen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(passesSeen.begin(), passesSeen.end()));
  EXPECT_GE(passesSeen.front(), 1);
  EXPECT_LT(passesSeen.back(), passesToMake);
  EXPECT_EQ(View()->HdrPassesMade(), passesToMake);
  EXPECT_EQ(View()->HdrPassesToMake(), passesToMake);
}

// A save during the refinement holds the refined picture: the save finishes
// the refinement first, and makes no new frame. Meanwhile the status bar
// says what the save waits for and how far it is: the passes made of
// those to make, and their share in the progress bar, which leaves room
// for the text when all are made.
TEST_F(PictureViewMockHdrTest, ASaveDuringTheRefinementFinishesItAndWritesTheRefinedPicture) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 20;
  SetColour(script.refinedColour, 30, 160, 90);
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(View()->IsHdrRefining());
  const int made = View()->HdrFramesMade();
  QStatusBar* status = app_->MainFrame()->statusBar();
  QString messageDuringTheSave;
  int progressDuringTheSave = -1;
  int barLeftDuringTheSave = -1;
  int passesDuringTheSave = -1;
  QTimer::singleShot(300, [&] {
    messageDuringTheSave = status->currentMessage();
    passesDuringTheSave = View()->HdrPassesMade();
    if (const auto* bar = status->findChild<QProgressBar*>()) {
      progressDuringTheSave = bar->value();
      barLeftDuringTheSave = bar->x();
    }
  });
  const QString file = folder_.filePath("refined.bmp");
  ASSERT_TRUE(View()->SavePictureAs(file.toStdString()));
  EXPECT_FALSE(View()->IsHdrRefining());
  EXPECT_EQ(script.slicesRendered, script.refiningRenders);
  EXPECT_EQ(View()->HdrFramesMade(), made);
  // 300 ms into 600 ms of slices: some of the 21 passes, not all.
  EXPECT_GT(passesDuringTheSave, 1);
  EXPECT_LT(passesDuringTheSave, 21);
  EXPECT_EQ(messageDuringTheSave, QStringLiteral("Refining to save: %1 of 21").arg(passesDuringTheSave));
  EXPECT_EQ(progressDuringTheSave, 100 * passesDuringTheSave / 21);
  const QFontMetrics metrics(status->font());
  EXPECT_GT(barLeftDuringTheSave, metrics.horizontalAdvance(QStringLiteral("Refining to save: 21 of 21")));
  const QImage saved(file);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.pixel(saved.width() / 2, saved.height() / 2), qRgb(90, 160, 30));
  // The wait has ended: its text and bar went, and the picture is refined.
  QApplication::processEvents();
  EXPECT_TRUE(status->currentMessage().isEmpty());
  EXPECT_EQ(status->findChild<QProgressBar*>(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(app_->MainFrame()->PromptPane()->text(), QStringLiteral("Ready"));
  EXPECT_TRUE(messages_.texts.empty());
}

// Esc during that wait cancels the save: nothing is written, and the
// refinement goes on in the background as before.
TEST_F(PictureViewMockHdrTest, EscDuringTheSavesWaitCancelsTheSave) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(View()->IsHdrRefining());
  QTimer::singleShot(150, [&] { QTest::keyClick(View(), Qt::Key_Escape); });
  const QString file = folder_.filePath("cancelled.bmp");
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(View()->SavePictureAs(file.toStdString()));
  EXPECT_LT(timer.elapsed(), kAnswerBoundMilliseconds);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(View()->IsHdrRefining());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const int slices = script.slicesRendered;
  EXPECT_TRUE(WaitFor([&] { return script.slicesRendered > slices; }));
}

// The program's quit during the save's wait (the window closed, as the Exit
// command closes it) ends the wait as Esc does, after the slice that runs,
// and the quit goes on: the program does not first refine to the end.
TEST_F(PictureViewMockHdrTest, AQuitDuringTheSavesWaitCancelsTheSaveAndGoesOn) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(View()->IsHdrRefining());
  CMainFrame* frame = app_->MainFrame();
  ASSERT_TRUE(frame->isVisible());
  QTimer::singleShot(150, frame, [frame] { frame->close(); });
  const QString file = folder_.filePath("quit.bmp");
  EXPECT_FALSE(View()->SavePictureAs(file.toStdString()));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_LT(script.slicesRendered, kRefiningRenders);
  EXPECT_TRUE(View()->IsHdrRefining());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// What the program shows of what the user changes, before a command during
// the save's wait and after it.
struct ProgramState {
  QString title;
  int view = 0;
  int lighting = 0;
  std::uint32_t background = 0;
  Quat rotation{};
  bool hdrDisabled = false;
  int viewWidth = 0;
  bool shown = false;
};

ProgramState StateOf(CGemApp& app) {
  ProgramState state;
  CMainFrame* frame = app.MainFrame();
  state.title = frame->windowTitle();
  state.view = frame->CurrentViewCommand();
  state.lighting = app.GetDocument()->GetLightingPreset();
  state.rotation = app.GetDocument()->GetStoneBody()->placement.rotation;
  if (const auto* view = dynamic_cast<CGemView*>(frame->ActiveView())) {
    state.background = view->GetBackground();
    state.hdrDisabled = view->IsHdrDisabled();
    state.viewWidth = view->width();
  }
  state.shown = frame->isVisible();
  return state;
}

bool Turned(const Quat& a, const Quat& b) {
  return std::abs(a.w - b.w) + std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) > 1e-9;
}

// A command the user gives while a save waits for the refinement: how it
// is given (file: the other stone's gem file, also the second of the recent
// files), and whether it took effect, from what the program showed before.
struct CommandDuringTheWait {
  const char* name;
  std::function<void(CGemApp& app, const QString& file)> give;
  std::function<bool(const ProgramState& before, const ProgramState& after)> tookEffect;
};

void Trigger(CGemApp& app, int command) { app.MainFrame()->Actions().Action(command)->trigger(); }
void KeyClick(CGemApp& app, Qt::Key key) { QTest::keyClick(app.MainFrame(), key, Qt::ControlModifier); }
bool ShowsTheOtherStone(const ProgramState&, const ProgramState& after) {
  return after.title.startsWith(QStringLiteral("second.gem"));
}

void DropFile(CGemApp& app, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(app.MainFrame(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(app.MainFrame(), &drop);
}

// The stone turned with the mouse, as far as a drag of (dx, dy) turns it.
void DragTheStone(CGemApp& app, int dx, int dy) {
  QWidget* view = app.MainFrame()->ActiveView();
  const QPointF from(view->width() / 2.0, view->height() / 2.0);
  const QPointF to = from + QPointF(dx, dy);
  QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  for (QMouseEvent* event : {&press, &move, &release}) QApplication::sendEvent(view, event);
}

const CommandDuringTheWait kCommandsDuringTheWait[] = {
    {"New", [](CGemApp& app, const QString&) { KeyClick(app, Qt::Key_N); },
     [](const ProgramState&, const ProgramState& after) {
       return after.title.startsWith(QStringLiteral("Untitled"));
     }},
    {"Open",
     [](CGemApp& app, const QString& file) {
       app.SetOpenFileChooser([file](const QString&) { return file; });
       KeyClick(app, Qt::Key_O);
     },
     ShowsTheOtherStone},
    {"ADrop", [](CGemApp& app, const QString& file) { DropFile(app, file); }, ShowsTheOtherStone},
    {"ARecentFile", [](CGemApp& app, const QString&) { app.MainFrame()->RecentFileActions().at(1)->trigger(); },
     ShowsTheOtherStone},
    {"AViewSwitch", [](CGemApp& app, const QString&) { Trigger(app, kCommandViewReport); },
     [](const ProgramState&, const ProgramState& after) { return after.view == kCommandViewReport; }},
    {"ALightingPreset", [](CGemApp& app, const QString&) { Trigger(app, kCommandLightingDisco); },
     [](const ProgramState&, const ProgramState& after) { return after.lighting == kDiscoLightingText; }},
    {"ABackground", [](CGemApp& app, const QString&) { Trigger(app, kCommandBackgroundBlack); },
     [](const ProgramState& before, const ProgramState& after) {
       return before.background != 0 && after.background == 0;
     }},
    {"ARotationPreset", [](CGemApp& app, const QString&) { Trigger(app, kCommandBottomView); },
     [](const ProgramState& before, const ProgramState& after) {
       return Turned(before.rotation, after.rotation);
     }},
    {"TheStoneTurned", [](CGemApp& app, const QString&) { DragTheStone(app, 40, 10); },
     [](const ProgramState& before, const ProgramState& after) {
       return Turned(before.rotation, after.rotation);
     }},
    {"TheHdrSwitch", [](CGemApp& app, const QString&) { Trigger(app, kCommandDisableHdr); },
     [](const ProgramState& before, const ProgramState& after) {
       return !before.hdrDisabled && after.hdrDisabled;
     }},
    {"TheWindowResized",
     [](CGemApp& app, const QString&) { app.MainFrame()->resize(app.MainFrame()->size() + QSize(40, 0)); },
     [](const ProgramState& before, const ProgramState& after) {
       return after.viewWidth == before.viewWidth + 40;
     }},
    {"Exit", [](CGemApp& app, const QString&) { KeyClick(app, Qt::Key_Q); },
     [](const ProgramState&, const ProgramState& after) { return !after.shown; }},
    {"TheWindowClosed", [](CGemApp& app, const QString&) { app.MainFrame()->close(); },
     [](const ProgramState&, const ProgramState& after) { return !after.shown; }},
};

void PrintTo(const CommandDuringTheWait& command, std::ostream* out) { *out << command.name; }

class CommandDuringTheSavesWaitTest : public PictureViewMockHdrTest,
                                      public ::testing::WithParamInterface<CommandDuringTheWait> {};

// Whatever the user does while a save waits for the refinement that would
// free or change what the wait uses (another document, another view,
// another lighting, background, placement or size, the HDR switch, the
// quit) ends the wait after the slice in hand: the save is cancelled,
// nothing is freed under it, and the command takes effect at once. The
// program goes on and, at its end, keeps the window's size and place.
TEST_P(CommandDuringTheSavesWaitTest, EndsTheWaitAndTakesEffect) {
  const CommandDuringTheWait& command = GetParam();
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  const QString first = folder_.filePath("first.gem");
  const QString second = folder_.filePath("second.gem");
  app_test::WriteBytes(first.toStdString(),
                       app_test::BrilliantGemFile(0.55, 40.5 * std::numbers::pi / 180.0, 6.5));
  app_test::WriteBytes(second.toStdString(), app_test::BrilliantGemFile(0.62, 41 * std::numbers::pi / 180.0, 6.5));
  // The recent files: the stone shown, then the other one.
  ASSERT_TRUE(app_->OpenDocumentFile(second));
  ASSERT_TRUE(app_->OpenDocumentFile(first));
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(View()->IsHdrRefining());
  CMainFrame* frame = app_->MainFrame();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  const ProgramState before = StateOf(*app_);
  QTimer::singleShot(150, frame, [&] { command.give(*app_, second); });
  const QString file = folder_.filePath("saved.bmp");
  EXPECT_FALSE(View()->SavePictureAs(file.toStdString()));
  EXPECT_FALSE(QFile::exists(file));
  // The wait ended before the refinement did: counted in slices, not in
  // time, which a loaded machine or a sanitizer stretches.
  EXPECT_LT(script.slicesRendered, kRefiningRenders);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(app_test::WaitFor([&] { return command.tookEffect(before, StateOf(*app_)); }, 2000));
  EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
  const QSize size = frame->size();
  app_->ExitInstance();
  const IniSettings kept(folder_.filePath("settings.ini"));
  EXPECT_EQ(kept.GetInt(WindowPlacement::kSection, "Width", 0), size.width());
  EXPECT_EQ(kept.GetInt(WindowPlacement::kSection, "Height", 0), size.height());
  EXPECT_TRUE(messages_.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(EachCommand, CommandDuringTheSavesWaitTest, ::testing::ValuesIn(kCommandsDuringTheWait),
                         [](const ::testing::TestParamInfo<CommandDuringTheWait>& each) {
                           return each.param.name;
                         });

// A new document asked for while a frame's first picture is made (by a
// timer: the user's input waits for the picture) comes once the frame has
// ended: the picture's thread draws into the view's bitmap meanwhile.
TEST_F(PictureViewMockHdrTest, ANewDocumentDuringAFirstPictureComesOnceItIsMade) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.firstPictureMilliseconds = 600;
  const QString file = folder_.filePath("first.gem");
  app_test::WriteBytes(file.toStdString(), app_test::BrilliantGemFile(0.55, 40.5 * std::numbers::pi / 180.0, 6.5));
  ASSERT_TRUE(app_->OpenDocumentFile(file));
  ASSERT_TRUE(WaitForFrames(View()->HdrFramesMade() + 1));
  const int firstPictures = script.firstPicturesMade;
  bool duringTheFrame = false;
  QTimer::singleShot(150, app_->MainFrame(), [&] {
    duringTheFrame = View()->IsHdrFrameRunning();
    app_->NewDocument();
  });
  View()->InvalidatePicture(kRedrawPicture);
  EXPECT_TRUE(WaitFor([&] { return app_->MainFrame()->windowTitle().startsWith(QStringLiteral("Untitled")); }));
  EXPECT_TRUE(duringTheFrame);
  EXPECT_GE(script.firstPicturesMade, firstPictures + 1);
}

// Another save asked for during the save's wait waits for it: the first
// is written whole, then the second.
TEST_F(PictureViewMockHdrTest, ASaveAskedForDuringTheSavesWaitComesAfterIt) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 20;
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(View()->IsHdrRefining());
  const QString first = folder_.filePath("first.bmp");
  const QString second = folder_.filePath("second.bmp");
  bool secondTaken = false;
  QTimer::singleShot(150, View(), [&] { secondTaken = View()->SavePictureAs(second.toStdString()); });
  ASSERT_TRUE(View()->SavePictureAs(first.toStdString()));
  EXPECT_TRUE(secondTaken);
  EXPECT_EQ(script.slicesRendered, script.refiningRenders);
  EXPECT_TRUE(QFile::exists(first));
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(second); }));
}

// A first picture that takes long is made while the window answers: it
// paints, showing the last picture, and the user's keys wait for the
// picture, then come in their order. Whichever part of the frame takes
// long: the renderer's first picture (as at a large size), or the ray pass
// that hands it the samples (as for a stone of many facets), which runs
// off the user-interface thread with the rest of the frame.
TEST_F(PictureViewMockHdrTest, WhileALongFirstPictureIsMadeTheWindowPaintsAndTheKeysWaitForIt) {
  struct Case {
    const char* name;
    int firstPictureMilliseconds;
    int rayPassMilliseconds;
  };
  const Case cases[] = {
      {"the renderer's first picture takes long", 600, 0},
      {"the ray pass takes long", 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mock_hdr::Script& script = mock_hdr::TheScript();
    script.firstPictureMilliseconds = c.firstPictureMilliseconds;
    script.rayPassMilliseconds = c.rayPassMilliseconds;
    script.samplesThread = {};
    const int made = View()->HdrFramesMade();
    const int firstPictures = script.firstPicturesMade;
    const QImage before = View()->ShownPicture();
    ArrivalLog log(View(), [this] { return View()->IsHdrFrameRunning(); });
    bool timerDuringTheFrame = false;
    QImage shownDuringTheFrame;
    QTimer::singleShot(150, View(), [&] {
      timerDuringTheFrame = View()->IsHdrFrameRunning();
      View()->repaint();
      shownDuringTheFrame = View()->ShownPicture();
      QTest::keyClick(View(), Qt::Key_Left);
      QTest::keyClick(View(), Qt::Key_Right);
    });
    View()->InvalidatePicture(kRedrawPicture);
    ASSERT_TRUE(WaitForFrames(made + 1));
    EXPECT_TRUE(timerDuringTheFrame);
    EXPECT_EQ(script.firstPicturesMade, firstPictures + 1);
    EXPECT_EQ(shownDuringTheFrame, before);
    EXPECT_NE(script.samplesThread, std::thread::id());
    EXPECT_NE(script.samplesThread, std::this_thread::get_id());
    std::vector<int> keys;
    bool paintedDuringTheFrame = false;
    for (const ArrivalLog::Arrival& arrival : log.arrivals) {
      if (arrival.type == QEvent::Paint) paintedDuringTheFrame |= arrival.duringTheFrame;
      if (arrival.type != QEvent::KeyPress) continue;
      EXPECT_FALSE(arrival.duringTheFrame);
      keys.push_back(arrival.key);
    }
    EXPECT_TRUE(paintedDuringTheFrame);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Left, Qt::Key_Right}));
    EXPECT_EQ(View()->HdrFramesMade(), made + 1);
    EXPECT_TRUE(messages_.texts.empty());
  }
}

// What the program was doing when it ended at a quit: the first pictures
// made since the quit's test began, and whether the frame still ran.
int firstPicturesBeforeTheQuit = 0;
CGemView* viewAtTheQuit = nullptr;
void SayWhatRanAtTheEnd() {
  std::fprintf(stderr, "at the end: first pictures made %d, frame running %d\n",
               mock_hdr::TheScript().firstPicturesMade - firstPicturesBeforeTheQuit,
               viewAtTheQuit && viewAtTheQuit->IsHdrFrameRunning() ? 1 : 0);
}

// A quit while a first picture is made that would take long ends the
// program at once, with the picture unfinished, whichever way the user
// quits: the Exit command's key, or closing the main window.
TEST_F(PictureViewMockHdrTest, AQuitDuringALongFirstPictureEndsTheProgramWithoutWaitingForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(CMainFrame&)> quit;
  };
  const Case cases[] = {
      {"Ctrl+Q", [](CMainFrame& frame) { QTest::keyClick(&frame, Qt::Key_Q, Qt::ControlModifier); }},
      {"the window closed", [](CMainFrame& frame) { frame.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto quitDuringTheFrame = [&] {
      mock_hdr::TheScript().firstPictureMilliseconds = 20000;
      firstPicturesBeforeTheQuit = mock_hdr::TheScript().firstPicturesMade;
      viewAtTheQuit = View();
      std::at_quick_exit(SayWhatRanAtTheEnd);
      CMainFrame* frame = app_->MainFrame();
      frame->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
      QTimer::singleShot(100, frame, [frame, &c] { c.quit(*frame); });
      View()->InvalidatePicture(kRedrawPicture);
      WaitForFrames(View()->HdrFramesMade() + 1);
    };
    EXPECT_EXIT(quitDuringTheFrame(), ::testing::ExitedWithCode(EXIT_SUCCESS),
                "at the end: first pictures made 0, frame running 1");
  }
}

// A view switch during the refinement is answered at once. The picture is
// kept with its renderer, and nothing is refined unseen; back in the picture
// view it is shown at once as far as it was refined, and refined on from
// there, with no new frame.
TEST_F(PictureViewMockHdrTest, AViewSwitchDuringTheRefinementIsAnsweredAtOnceAndHoldsIt) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(WaitFor([&] { return script.slicesRendered >= 3; }));
  const int made = View()->HdrFramesMade();
  EXPECT_LT(app_test::SwitchViewWhileRunning(*app_, kCommandViewReport), kAnswerBoundMilliseconds);
  EXPECT_EQ(script.renderers, 1);
  EXPECT_TRUE(app_->MainFrame()->PromptPane()->text().startsWith(QStringLiteral("Paused: ")));
  const int slices = script.slicesRendered;
  app_test::Pump(200);
  EXPECT_EQ(script.slicesRendered, slices);
  EXPECT_LT(slices, kRefiningRenders);
  script.calls.clear();
  app_->Router().Route(kCommandViewPicture);
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return script.slicesRendered > slices; }));
  EXPECT_EQ(View()->HdrFramesMade(), made);
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "begin samples"), 0);
  const QImage shown = View()->ShownPicture();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(40, 120, 200));
  EXPECT_TRUE(View()->IsHdrRefining());
}

// While another view is shown the picture is kept with its refinement
// paused: the status bar says how far it got, not "Ready". Back in the
// picture view the refinement goes on from there, and the status bar
// follows it to "Ready". A kept picture that is refined, or none kept,
// leaves "Ready" in the other view; a new document drops the kept picture,
// and its pause with it.
TEST_F(PictureViewMockHdrTest, TheStatusBarSaysTheRefinementIsPausedWhileAnotherViewIsShown) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 8;
  const QLabel* prompt = app_->MainFrame()->PromptPane();
  const QString ready = QStringLiteral("Ready");
  // Refining, with some of the passes made, and the picture view left for
  // another.
  const auto leaveWhileRefining = [&](int otherView, int& made, int& toMake) {
    if (!RunFrame() || !WaitFor([&] { return View()->HdrPassesMade() >= 2; })) return false;
    made = View()->HdrPassesMade();
    toMake = View()->HdrPassesToMake();
    app_->Router().Route(otherView);
    return made < toMake && app_->MainFrame()->CurrentViewCommand() == otherView;
  };
  for (const int otherView : {kCommandViewReport, kCommandViewQuality}) {
    SCOPED_TRACE(otherView);
    int made = 0, toMake = 0;
    ASSERT_TRUE(leaveWhileRefining(otherView, made, toMake));
    const QString paused = QStringLiteral("Paused: %1 of %2 passes").arg(made).arg(toMake);
    EXPECT_EQ(prompt->text(), paused);
    app_test::Pump(100);
    EXPECT_EQ(prompt->text(), paused);
    app_->Router().Route(kCommandViewPicture);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(prompt->text(), QStringLiteral("Refining: %1 of %2 passes").arg(made).arg(toMake));
    ASSERT_TRUE(WaitFor([&] { return !View()->IsHdrRefining(); }));
    QApplication::processEvents();
    EXPECT_EQ(prompt->text(), ready);
    app_->Router().Route(otherView);
    EXPECT_EQ(prompt->text(), ready);
    app_->Router().Route(kCommandViewPicture);
  }
  int made = 0, toMake = 0;
  ASSERT_TRUE(leaveWhileRefining(kCommandViewReport, made, toMake));
  ASSERT_NE(prompt->text(), ready);
  app_->NewDocument();
  EXPECT_EQ(prompt->text(), ready);
}

// Back in the picture view with nothing changed, the refined picture is
// shown at once: the renderer is not even asked for it again.
TEST_F(PictureViewMockHdrTest, BackInThePictureViewTheRefinedPictureIsShownAtOnce) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = 3;
  SetColour(script.refinedColour, 30, 160, 90);
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(WaitFor([&] { return !View()->IsHdrRefining(); }));
  const int made = View()->HdrFramesMade();
  app_->Router().Route(kCommandViewQuality);
  app_test::Pump(50);
  script.calls.clear();
  app_->Router().Route(kCommandViewPicture);
  ASSERT_NE(View(), nullptr);
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(90, 160, 30));
  app_test::Pump(100);
  EXPECT_EQ(script.calls, Calls{});
  EXPECT_EQ(View()->HdrFramesMade(), made);
  EXPECT_EQ(app_->MainFrame()->PromptPane()->text(), QStringLiteral("Ready"));
}

// A change made while another view is shown has the picture made anew on
// the way back.
TEST_F(PictureViewMockHdrTest, AChangeWhileAnotherViewIsShownHasThePictureMadeAnew) {
  ASSERT_TRUE(RunFrame());
  const int made = View()->HdrFramesMade();
  mock_hdr::TheScript().calls.clear();
  app_->Router().Route(kCommandViewReport);
  app_->GetDocument()->InvalidatePicture(kRedrawPicture);
  app_->Router().Route(kCommandViewPicture);
  ASSERT_NE(View(), nullptr);
  ASSERT_TRUE(WaitForFrames(made + 1));
  EXPECT_EQ(std::count(mock_hdr::TheScript().calls.begin(), mock_hdr::TheScript().calls.end(), "begin samples"),
            1);
}

TEST_F(PictureViewMockHdrTest, AFileOpenedDuringTheRefinementOpensAtOnce) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  const QString file = folder_.filePath("wide-table.gem");
  app_test::WriteBytes(file.toStdString(), app_test::BrilliantGemFile(0.62, 40.9 * std::numbers::pi / 180.0, 6.5));
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(WaitFor([&] { return script.slicesRendered >= 3; }));
  EXPECT_LT(app_test::OpenFileWhileRunning(*app_, file, 0.62), kAnswerBoundMilliseconds);
  // The new stone's picture follows.
  ASSERT_TRUE(WaitForFrames(1));
}

// While a dialog is open the refinement is held at the end of its slice,
// and it goes on once the picture is seen again.
TEST_F(PictureViewMockHdrTest, TheRefinementIsHeldWhileADialogIsOpen) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  ASSERT_TRUE(RunFrame());
  ASSERT_TRUE(WaitFor([&] { return script.slicesRendered >= 2; }));
  int whenShown = -1, whenClosed = -1;
  QDialog dialog(app_->MainFrame());
  QTimer::singleShot(100, &dialog, [&] { whenShown = script.slicesRendered; });
  QTimer::singleShot(600, &dialog, [&] {
    whenClosed = script.slicesRendered;
    dialog.accept();
  });
  dialog.exec();
  EXPECT_GE(whenShown, 2);
  EXPECT_EQ(whenClosed, whenShown);
  EXPECT_TRUE(WaitFor([&] { return script.slicesRendered > whenClosed; }));
}

// After a resize the traced picture of the new size fills the view until
// the HDR picture of that size comes: not the old picture in a corner.
TEST_F(PictureViewMockHdrTest, AfterAResizeTheTracedPictureOfTheNewSizeStandsInUntilTheHdrFrame) {
  ASSERT_TRUE(RunFrame());
  const int made = View()->HdrFramesMade();
  const QRgb hdrColour = qRgb(40, 120, 200);
  const QSize larger = View()->size() + QSize(160, 120);
  // Resized at once, and held at that size whatever the window's layout
  // does later.
  View()->setFixedSize(larger);
  const QImage standIn = Grab();
  app_test::SaveTestPicture(standIn, "hdr-resize-stand-in.png");
  ASSERT_EQ(standIn.size(), larger);
  EXPECT_EQ(View()->HdrFramesMade(), made);
  int hdrPixels = 0;
  for (int y = 0; y < standIn.height(); ++y)
    for (int x = 0; x < standIn.width(); ++x) hdrPixels += standIn.pixel(x, y) == hdrColour;
  EXPECT_EQ(hdrPixels, 0);
  // The background reaches the new right and bottom edges.
  const QRgb background = standIn.pixel(0, 0);
  EXPECT_NE(background, qRgb(0, 0, 0));
  int otherEdgePixels = 0;
  for (int x = 0; x < standIn.width(); ++x)
    otherEdgePixels += standIn.pixel(x, standIn.height() - 1) != background;
  for (int y = 0; y < standIn.height(); ++y)
    otherEdgePixels += standIn.pixel(standIn.width() - 1, y) != background;
  EXPECT_EQ(otherEdgePixels, 0);
  const app_test::Coverage stone = app_test::CoverageOf(standIn);
  EXPECT_GT(stone.share, 0.1);
  EXPECT_NEAR(stone.centreX, 0.5, 0.03);
  EXPECT_NEAR(stone.centreY, 0.5, 0.03);
  ASSERT_TRUE(WaitForFrames(made + 1));
  const QImage hdr = Grab();
  EXPECT_EQ(hdr.pixel(0, 0), hdrColour);
  EXPECT_EQ(hdr.pixel(hdr.width() - 1, hdr.height() - 1), hdrColour);
}

// A movie recorded in HDR: each movie frame is the first picture of its
// state, with no slice of refinement before the next frame.
TEST_F(PictureViewMockHdrTest, AMovieRecordedInHdrTakesTheFirstPictureOfEachFrame) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  SetColour(script.refinedColour, 30, 160, 90);
  ASSERT_TRUE(RunFrame());
  CGemDoc* document = app_->GetDocument();
  constexpr int kFrames = 5;
  document->GetMoviePath().lastFrame = kFrames - 1;
  const int slices = script.slicesRendered;
  script.calls.clear();
  document->OnCommand(kCommandMoviePlay);
  CMovie* movie = document->GetMovie();
  ASSERT_NE(movie, nullptr);
  QTimer idle;  // stands for the program's idle time
  idle.setInterval(0);
  QObject::connect(&idle, &QTimer::timeout, [&] { View()->AdvanceMovieOnIdle(1); });
  idle.start();
  ASSERT_TRUE(WaitFor([&] { return movie->IsFromFile(); }));
  idle.stop();
  document->OnCommand(kCommandMovieStop);
  EXPECT_EQ(script.slicesRendered, slices);
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "begin samples"), kFrames);
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t* frame = movie->GetFrame(i);
    ASSERT_NE(frame, nullptr);
    int firstPicture = 0;
    for (std::uint32_t b = 0; b + 3 <= movie->GetFrameBytes(); b += 3)
      firstPicture += std::equal(frame + b, frame + b + 3, script.colour);
    EXPECT_EQ(static_cast<std::uint32_t>(firstPicture), movie->GetFrameBytes() / 3);
  }
}

// While the movie is recorded and played in HDR, the status bar tells the
// movie's frame, not the refinement that waits meanwhile; the refinement's
// prompt comes back when the movie stops.
TEST_F(PictureViewMockHdrTest, TheStatusBarTellsTheMovieWhileItIsRecordedAndPlayed) {
  mock_hdr::Script& script = mock_hdr::TheScript();
  script.refiningRenders = kRefiningRenders;
  ASSERT_TRUE(RunFrame());
  CGemDoc* document = app_->GetDocument();
  constexpr int kFrames = 4;
  document->GetMoviePath().lastFrame = kFrames - 1;
  document->OnCommand(kCommandMoviePlay);
  CMovie* movie = document->GetMovie();
  ASSERT_NE(movie, nullptr);
  const QLabel* prompt = app_->MainFrame()->PromptPane();
  const QRegularExpression recording(QStringLiteral("^Recording: frame (\\d+) of 4$"));
  std::vector<int> framesSeen;
  QTimer idle;  // stands for the program's idle time
  idle.setInterval(0);
  QObject::connect(&idle, &QTimer::timeout, [&] {
    View()->AdvanceMovieOnIdle(1);
    const QRegularExpressionMatch match = recording.match(prompt->text());
    if (!movie->IsFromFile()) {
      EXPECT_TRUE(match.hasMatch()) << prompt->text().toStdString();
      if (match.hasMatch() && (framesSeen.empty() || framesSeen.back() != match.captured(1).toInt()))
        framesSeen.push_back(match.captured(1).toInt());
    }
  });
  idle.start();
  ASSERT_TRUE(WaitFor([&] { return movie->IsFromFile(); }));
  idle.stop();
  EXPECT_EQ(framesSeen, (std::vector<int>{1, 2, 3, 4}));
  document->ShowMovieFrame(2);
  Grab();
  EXPECT_EQ(prompt->text(), QStringLiteral("Playing: frame 3 of 4"));
  document->OnCommand(kCommandMovieStop);
  ASSERT_TRUE(WaitForFrames(View()->HdrFramesMade()));
  Grab();
  EXPECT_TRUE(prompt->text().startsWith(QStringLiteral("Refining: "))) << prompt->text().toStdString();
}

}  // namespace
}  // namespace gem

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gem::SetHdrLibraryPath(GEM_MOCK_HDR_MODULE);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
