// The picture view with our HDR library: a program of its own, since the
// library is chosen once per process, before the first document (main
// below). With it the HDR commands are offered and the view shows the
// library's picture; the library's progress lets the window's messages in
// during a frame, and neither a paint nor a file opened meanwhile disturbs
// the frame. The pictures go to GEM_TEST_PICTURES when it names a folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/GemView.h"
#include "app/MainFrame.h"
#include "document/GemDocument.h"
#include "document/Movie.h"
#include "optics/hdr/HdrModule.h"
#include "platform/Messages.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

using app_test::Coverage;
using app_test::CoverageOf;
using app_test::MeanDifference;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kFrameTimeoutMilliseconds = 120000;

// Handles events until the condition holds (true) or the time is up.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = kFrameTimeoutMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The mean of the pixels' grey values that differ from the corner's.
double MeanStoneGrey(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (app_test::ColourDistance(p, background) < 12) continue;
      sum += qGray(p);
      ++count;
    }
  }
  return count ? sum / count : 0.0;
}

class PictureViewHdrTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMessageSink(&messages_);
    options_ = app_test::TestStartOptions(folder_.filePath("settings.ini"), true);
    app_ = std::make_unique<CGemApp>();
    ASSERT_TRUE(app_->InitInstance({}, options_));
    app_->MainFrame()->resize(460, 380);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->MainFrame()));
  }
  void TearDown() override {
    if (app_) WaitFor([] { return !CGemView::IsHdrFrameRunning(); });
    app_.reset();
    InstallMessageSink(nullptr);
  }
  CGemView* Picture() const { return dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView()); }
  // Waits until the view has made that many HDR frames and painted the last.
  bool WaitForFrames(int frames) {
    CGemView* view = Picture();
    const bool made = WaitFor([&] { return view->HdrFramesMade() >= frames && !CGemView::IsHdrFrameRunning(); });
    QApplication::processEvents();
    return made;
  }
  QString WriteFile(const char* name, double table) {
    const QString path = folder_.filePath(name);
    app_test::WriteBytes(path.toStdString(), app_test::BrilliantGemFile(table, 40.9 * kDegree, 6.5));
    return path;
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  AppStartOptions options_;
  std::unique_ptr<CGemApp> app_;
};

TEST_F(PictureViewHdrTest, WithTheLibraryTheHdrCommandsAreOfferedAndTheViewShowsItsPicture) {
  EXPECT_TRUE(IsHdrLibraryUsable());
  CGemView* view = Picture();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsHdrUsable());
  EXPECT_FALSE(view->IsHdrDisabled());
  EXPECT_EQ(view->TraceMode(), kHdrTrace);
  for (int id : {kCommandLightingHdrDefault, kCommandLightingHdrDisco, kCommandDisableHdr}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(app_->Router().Update(id).enabled);
  }
  EXPECT_FALSE(app_->Router().Update(kCommandDisableHdr).checked);

  ASSERT_TRUE(WaitForFrames(1));
  const QImage hdr = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  app_test::SaveTestPicture(hdr, "picture-view-hdr.png");
  // What the window shows is the library's picture: the stone in the
  // middle, in far more colours than the traced picture's facet pieces.
  EXPECT_EQ(hdr, view->ShownPicture().copy(0, 0, hdr.width(), hdr.height()).convertToFormat(QImage::Format_RGB32));
  const Coverage stone = CoverageOf(hdr);
  EXPECT_GT(stone.share, 0.2);
  EXPECT_LT(stone.share, 0.9);
  EXPECT_NEAR(stone.centreX, 0.5, 0.03);
  EXPECT_NEAR(stone.centreY, 0.5, 0.03);

  // HDR switched off: the traced picture of the same stone, as bright on
  // the whole, in fewer colours.
  app_->Router().Route(kCommandDisableHdr);
  EXPECT_EQ(view->TraceMode(), kZoneTrace);
  EXPECT_FALSE(app_->Router().Update(kCommandLightingHdrDefault).enabled);
  QApplication::processEvents();
  const QImage traced = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  app_test::SaveTestPicture(traced, "picture-view-traced.png");
  const Coverage tracedStone = CoverageOf(traced);
  EXPECT_GT(stone.colours, 2 * tracedStone.colours);
  EXPECT_NEAR(stone.share, tracedStone.share, 0.03);
  EXPECT_NEAR(MeanStoneGrey(hdr), MeanStoneGrey(traced), 0.2 * MeanStoneGrey(traced));
  EXPECT_GT(MeanDifference(hdr, traced), 1.0);
  EXPECT_TRUE(messages_.texts.empty());
}

// The ground of a picture: its corner, where no ray meets the stone.
QRgb Ground(const QImage& picture) { return picture.pixel(2, 2) | 0xFF000000u; }

// The five backgrounds show their grey on the ground of the HDR picture as
// on the traced one, and the special lightings have the same ground in both.
TEST_F(PictureViewHdrTest, BothPicturesHaveTheSameGroundAndTheBackgroundsShowTheirGrey) {
  app_->MainFrame()->resize(260, 240);  // small pictures, quick frames
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  int frames = 1;
  // The traced picture, then the HDR picture, of what the document shows.
  const auto grounds = [&](const char* name) {
    app_->Router().Route(kCommandDisableHdr);
    QApplication::processEvents();
    const QImage traced = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    app_->Router().Route(kCommandDisableHdr);
    EXPECT_TRUE(WaitForFrames(++frames));
    const QImage hdr = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    app_test::SaveTestPicture(traced, QStringLiteral("ground-%1-traced.png").arg(QLatin1String(name)));
    app_test::SaveTestPicture(hdr, QStringLiteral("ground-%1-hdr.png").arg(QLatin1String(name)));
    return std::pair{Ground(traced), Ground(hdr)};
  };
  for (const app_test::BackgroundCase& b : app_test::kBackgroundCases) {
    SCOPED_TRACE(b.name);
    app_->Router().Route(b.command);
    const auto [traced, hdr] = grounds(b.name);
    EXPECT_EQ(traced, qRgb(b.grey, b.grey, b.grey));
    EXPECT_EQ(hdr, qRgb(b.grey, b.grey, b.grey));
  }
  struct Special {
    int command;
    const char* name;
  };
  for (const Special& s : {Special{kCommandLightingIdealScope, "ideal-scope"},
                           Special{kCommandLightingAngularSpectrum, "angular-spectrum"},
                           Special{kCommandLightingHeartsAndArrows, "hearts-and-arrows"},
                           Special{kCommandLightingTolvaneWhite, "tolvane-white"}}) {
    SCOPED_TRACE(s.name);
    app_->Router().Route(s.command);
    ASSERT_EQ(view->TraceMode(), kHdrTrace);
    const auto [traced, hdr] = grounds(s.name);
    EXPECT_LE(app_test::ColourDistance(traced, hdr), 2) << std::hex << traced << " " << hdr;
  }
  EXPECT_TRUE(messages_.texts.empty());
}

// During a frame the library's progress lets the window's messages in. A
// paint then shows the picture as far as it is refined and starts no frame
// of its own; what is asked for meanwhile waits for the next frame.
TEST_F(PictureViewHdrTest, APaintDuringAFrameStartsNoSecondFrameAndWhatItAskedForComesNext) {
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  int paintsDuringTheFrame = 0, framesSeen = -1;
  bool nested = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!CGemView::IsHdrFrameRunning()) return;
    const int before = view->HdrFramesMade();
    view->repaint();  // painted at once, inside the library's progress
    nested = nested || view->HdrFramesMade() != before;
    if (paintsDuringTheFrame++ == 0) {
      framesSeen = before;
      view->InvalidatePicture(kRedrawPicture);
      EXPECT_FALSE(view->ShownPicture().isNull());
    }
  });
  probe.start();
  view->InvalidatePicture(kRedrawPicture);
  ASSERT_TRUE(WaitForFrames(2));
  EXPECT_GT(paintsDuringTheFrame, 0);
  EXPECT_FALSE(nested);
  EXPECT_EQ(framesSeen, 1);
  // The picture asked for during the second frame is made by a third.
  ASSERT_TRUE(WaitForFrames(3));
  probe.stop();
  QApplication::processEvents();
  EXPECT_EQ(view->HdrFramesMade(), 3);
  EXPECT_EQ(view->PendingFlags(), 0u);
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(PictureViewHdrTest, AFileOpenedDuringAFrameOpensOnceTheFrameHasEnded) {
  ASSERT_TRUE(WaitForFrames(1));
  const QString file = WriteFile("wide-table.gem", 0.62);
  const CGemDoc* document = app_->GetDocument();
  const double tableBefore = [&] {
    double value = 0.0;
    document->GetCutModel()->DoGetParameter(7, &value);
    return value;
  }();
  bool opened = false, openedInsideTheFrame = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (opened || !CGemView::IsHdrFrameRunning()) return;
    opened = app_->OpenDocumentFile(file);
    double table = 0.0;
    app_->GetDocument()->GetCutModel()->DoGetParameter(7, &table);
    openedInsideTheFrame = table != tableBefore;
  });
  probe.start();
  Picture()->InvalidatePicture(kRedrawPicture);
  ASSERT_TRUE(WaitFor([&] { return opened; }));
  EXPECT_FALSE(openedInsideTheFrame);
  EXPECT_FALSE(app_->MainFrame()->windowTitle().startsWith("wide-table.gem"));
  // Once the frame has ended the file opens, and its picture is made.
  ASSERT_TRUE(WaitFor([&] { return app_->MainFrame()->windowTitle().startsWith("wide-table.gem"); }));
  probe.stop();
  double table = 0.0;
  app_->GetDocument()->GetCutModel()->DoGetParameter(7, &table);
  EXPECT_NEAR(table, 0.62, 1e-9);
  EXPECT_TRUE(WaitFor([&] { return !CGemView::IsHdrFrameRunning() && Picture() && Picture()->HdrFramesMade() >= 1; }));
  EXPECT_TRUE(messages_.texts.empty());
}

// A picture saved from the messages a frame lets in is made once the frame
// has ended (the frame holds the renderer and the bitmap): the file is
// written after the frame, and it holds the picture the frame finished.
TEST_F(PictureViewHdrTest, APictureSavedDuringAFrameIsWrittenOnceTheFrameHasEnded) {
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  const QString file = folder_.filePath("during-the-frame.bmp");
  const std::string path = file.toStdString();
  bool asked = false, answered = false, writtenDuringAFrame = false;
  int framesWhenAsked = -1;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!CGemView::IsHdrFrameRunning()) return;
    writtenDuringAFrame = writtenDuringAFrame || QFile::exists(file);
    if (asked) return;
    asked = true;
    framesWhenAsked = view->HdrFramesMade();
    answered = view->SavePictureAs(path);
  });
  probe.start();
  view->InvalidatePicture(kRedrawPicture);
  ASSERT_TRUE(WaitFor([&] { return asked; }));
  ASSERT_TRUE(answered);
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(file) && !CGemView::IsHdrFrameRunning(); }));
  probe.stop();
  QApplication::processEvents();
  EXPECT_FALSE(writtenDuringAFrame);
  // The frame asked for was made in full, and no other was started for the
  // paints meanwhile.
  EXPECT_EQ(framesWhenAsked, 1);
  EXPECT_EQ(view->HdrFramesMade(), 2);
  const QImage saved = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(saved.size(), QSize(view->width() & ~3, view->height()));
  const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  app_test::SaveTestPicture(saved, "picture-saved-during-a-frame.png");
  EXPECT_EQ(saved, shown.copy(0, 0, saved.width(), saved.height()));
  const Coverage stone = CoverageOf(saved);
  EXPECT_GT(stone.share, 0.2);
  EXPECT_NEAR(stone.centreX, 0.5, 0.03);
  EXPECT_TRUE(messages_.texts.empty());
}

// A movie recorded in HDR mode: each movie frame is an HDR frame made in
// the paint, and the idle time that would turn the stone on to the next
// movie frame waits while one runs. Every frame is recorded, none skipped.
TEST_F(PictureViewHdrTest, WhileAMovieIsRecordedTheNextFrameWaitsForTheRunningOne) {
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  CGemDoc* document = app_->GetDocument();
  // Three frames, a third of a turn apart: the stone's eightfold symmetry
  // would make a half turn look the same.
  document->GetMoviePath().lastFrame = 2;
  document->OnCommand(kCommandMoviePlay);
  CMovie* movie = document->GetMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(movie->GetFrameCount(), 3u);
  bool turnedDuringAFrame = false;
  QTimer idle;  // stands for the program's idle time
  idle.setInterval(0);
  QObject::connect(&idle, &QTimer::timeout, [&] {
    const bool running = CGemView::IsHdrFrameRunning();
    const std::int32_t frame = document->GetMoviePath().currentFrame;
    view->AdvanceMovieOnIdle(1);
    turnedDuringAFrame = turnedDuringAFrame || (running && document->GetMoviePath().currentFrame != frame);
  });
  idle.start();
  ASSERT_TRUE(WaitFor([&] { return movie->IsFromFile(); }));
  idle.stop();
  document->OnCommand(kCommandMovieStop);
  EXPECT_FALSE(turnedDuringAFrame);
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::int64_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t* frame = movie->GetFrame(i);
    ASSERT_NE(frame, nullptr);
    frames.emplace_back(frame, frame + movie->GetFrameBytes());
    EXPECT_TRUE(std::any_of(frames.back().begin(), frames.back().end(), [](std::uint8_t b) { return b != 0; }));
  }
  std::uint32_t width = 0, height = 0;
  movie->GetSize(width, height);
  const QImage second = QImage(frames[1].data(), static_cast<int>(width), static_cast<int>(height),
                               static_cast<qsizetype>(width) * 3, QImage::Format_BGR888)
                            .mirrored()
                            .convertToFormat(QImage::Format_RGB32);
  app_test::SaveTestPicture(second, "picture-movie-frame.png");
  // The stone turned from frame to frame, and each frame shows it.
  EXPECT_NE(frames[0], frames[1]);
  EXPECT_NE(frames[1], frames[2]);
  EXPECT_GT(CoverageOf(second).share, 0.2);
  EXPECT_TRUE(messages_.texts.empty());
}

}  // namespace
}  // namespace gem

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Our HDR library, before the first document asks for it.
  gem::SetHdrLibraryPath(GEM_HDRLIB_MODULE);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
