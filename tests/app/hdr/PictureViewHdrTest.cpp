// The picture view with our HDR library: a program of its own, since the
// library is chosen once per process, before the first document (main
// below). With it the HDR commands are offered and the view shows the
// library's picture: its first picture at once, then refined in slices from
// the message loop, during which a paint starts no frame, a change makes the
// new state's first picture next, and a file opened or a picture saved is
// answered at once, and a picture saved is the refined one. The pictures go
// to GEM_TEST_PICTURES when it names a folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

// How long an action during the refinement may wait, generously (a slice
// ends at its band of rows, which on a loaded machine or under the
// sanitizers takes a while): the refinement alone takes many seconds. The
// mock library's tests hold slices of a known length to a closer bound.
constexpr long long kAnswerBoundMilliseconds = 1000;

bool WaitFor(const std::function<bool()>& condition, int milliseconds = kFrameTimeoutMilliseconds) {
  return app_test::WaitFor(condition, milliseconds);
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
    if (app_) WaitFor([this] { return !CGemView::IsHdrFrameRunningIn(app_->MainFrame()->ActiveView()); });
    app_.reset();
    InstallMessageSink(nullptr);
  }
  CGemView* Picture() const { return dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView()); }
  // Waits until the view has made that many HDR frames and painted the last.
  bool WaitForFrames(int frames) {
    CGemView* view = Picture();
    const bool made = WaitFor([&] { return view->HdrFramesMade() >= frames && !view->IsHdrFrameRunning(); });
    QApplication::processEvents();
    return made;
  }
  QString WriteFile(const char* name, double table) {
    QString path = folder_.filePath(name);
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
  // The refined picture.
  ASSERT_TRUE(WaitFor([&] { return !view->IsHdrRefining(); }));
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

// The ground of a picture at two corners, where no ray meets the stone: the
// top left and the bottom right.
struct Ground {
  QRgb top, bottom;
};
Ground GroundOf(const QImage& picture) {
  constexpr int kInset = 2;
  return {picture.pixel(kInset, kInset) | 0xFF000000u,
          picture.pixel(picture.width() - 1 - kInset, picture.height() - 1 - kInset) | 0xFF000000u};
}

// How long the refinement goes on before the HDR picture is looked at again:
// a few slices.
constexpr int kRefiningMilliseconds = 200;

// The five backgrounds show their grey on the ground of the HDR picture as
// on the traced one, and the special lightings have the same ground in both:
// face up and from the side, in the first HDR picture and while it is
// refined.
TEST_F(PictureViewHdrTest, BothPicturesHaveTheSameGroundAndTheBackgroundsShowTheirGrey) {
  app_->MainFrame()->resize(260, 240);  // small pictures, quick frames
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  // The grounds of the traced picture and of the HDR picture of what the
  // document shows, the HDR one as its first picture shows it and after a
  // few slices of refinement.
  const auto grounds = [&](const QString& name) {
    app_->Router().Route(kCommandDisableHdr);
    QApplication::processEvents();
    const QImage traced = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int made = view->HdrFramesMade();
    app_->Router().Route(kCommandDisableHdr);
    EXPECT_TRUE(WaitForFrames(made + 1));
    const QImage first = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::qWait(kRefiningMilliseconds);
    const QImage refining = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    app_test::SaveTestPicture(traced, QStringLiteral("ground-%1-traced.png").arg(name));
    app_test::SaveTestPicture(first, QStringLiteral("ground-%1-hdr.png").arg(name));
    app_test::SaveTestPicture(refining, QStringLiteral("ground-%1-hdr-refining.png").arg(name));
    return std::array<Ground, 3>{GroundOf(traced), GroundOf(first), GroundOf(refining)};
  };
  struct Special {
    int command;
    const char* name;
  };
  // Face up as the program starts, then from the side under the standard
  // lighting.
  struct Side {
    const char* name;
    int lighting, rotation;  // 0: as they are
  };
  for (const Side& side : {Side{"face-up", 0, 0}, Side{"side", kCommandLightingOffice, kCommandSideViewTableUp}}) {
    SCOPED_TRACE(side.name);
    if (side.lighting) app_->Router().Route(side.lighting);
    if (side.rotation) app_->Router().Route(side.rotation);
    for (const app_test::BackgroundCase& b : app_test::kBackgroundCases) {
      SCOPED_TRACE(b.name);
      app_->Router().Route(b.command);
      const QRgb grey = qRgb(b.grey, b.grey, b.grey);
      for (const Ground& g :
           grounds(QStringLiteral("%1-%2").arg(QLatin1String(b.name), QLatin1String(side.name)))) {
        EXPECT_EQ(g.top, grey) << std::hex << g.top;
        EXPECT_EQ(g.bottom, grey) << std::hex << g.bottom;
      }
    }
    for (const Special& s : {Special{kCommandLightingIdealScope, "ideal-scope"},
                             Special{kCommandLightingAngularSpectrum, "angular-spectrum"},
                             Special{kCommandLightingHeartsAndArrows, "hearts-and-arrows"},
                             Special{kCommandLightingTolvaneWhite, "tolvane-white"}}) {
      SCOPED_TRACE(s.name);
      app_->Router().Route(s.command);
      ASSERT_EQ(view->TraceMode(), kHdrTrace);
      const auto [traced, first, refining] =
          grounds(QStringLiteral("%1-%2").arg(QLatin1String(s.name), QLatin1String(side.name)));
      for (const Ground& hdr : {first, refining}) {
        EXPECT_LE(app_test::ColourDistance(traced.top, hdr.top), 2) << std::hex << traced.top << " " << hdr.top;
        EXPECT_LE(app_test::ColourDistance(traced.bottom, hdr.bottom), 2)
            << std::hex << traced.bottom << " " << hdr.bottom;
      }
    }
  }
  EXPECT_TRUE(messages_.texts.empty());
}

// After the first picture the refinement goes on in slices from the message
// loop. A paint then shows the picture as far as it is refined and starts
// no frame; a change meanwhile has its first picture made next, and that
// picture is refined in turn.
TEST_F(PictureViewHdrTest, APaintDuringTheRefinementStartsNoFrameAndAChangeHasItsFirstPictureNext) {
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  ASSERT_TRUE(view->IsHdrRefining());
  for (int i = 0; i < 5; ++i) {
    view->repaint();
    app_test::Pump(20);
  }
  EXPECT_EQ(view->HdrFramesMade(), 1);
  EXPECT_FALSE(view->ShownPicture().isNull());
  QElapsedTimer timer;
  timer.start();
  view->InvalidatePicture(kRedrawPicture);
  ASSERT_TRUE(WaitForFrames(2));
  std::printf("first picture of a change during the refinement after %lld ms\n",
              static_cast<long long>(timer.elapsed()));
  EXPECT_EQ(view->HdrFramesMade(), 2);
  EXPECT_TRUE(view->IsHdrRefining());
  EXPECT_EQ(view->PendingFlags(), 0u);
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(PictureViewHdrTest, AFileOpenedDuringTheRefinementOpensAtOnce) {
  ASSERT_TRUE(WaitForFrames(1));
  ASSERT_TRUE(Picture()->IsHdrRefining());
  const QString file = WriteFile("wide-table.gem", 0.62);
  EXPECT_LT(app_test::OpenFileWhileRunning(*app_, file, 0.62), kAnswerBoundMilliseconds);
  // The new stone's first picture follows.
  EXPECT_TRUE(WaitForFrames(1));
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(PictureViewHdrTest, AViewSwitchDuringTheRefinementIsAnsweredAtOnce) {
  ASSERT_TRUE(WaitForFrames(1));
  ASSERT_TRUE(Picture()->IsHdrRefining());
  EXPECT_LT(app_test::SwitchViewWhileRunning(*app_, kCommandViewReport), kAnswerBoundMilliseconds);
  EXPECT_TRUE(messages_.texts.empty());
}

// A picture saved during the refinement is the refined picture: the save
// finishes the refinement first, and writes the picture the window then
// shows, with no new frame.
TEST_F(PictureViewHdrTest, APictureSavedDuringTheRefinementIsTheRefinedOne) {
  CGemView* view = Picture();
  ASSERT_TRUE(WaitForFrames(1));
  ASSERT_TRUE(view->IsHdrRefining());
  const QString file = folder_.filePath("during-the-refinement.bmp");
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(view->SavePictureAs(file.toStdString()));
  std::printf("picture saved during the refinement in %lld ms\n", static_cast<long long>(timer.elapsed()));
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_FALSE(view->IsHdrRefining());
  EXPECT_EQ(view->HdrPassesMade(), view->HdrPassesToMake());
  EXPECT_EQ(view->HdrFramesMade(), 1);
  const QImage saved = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(saved.size(), QSize(view->width() & ~3, view->height()));
  const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  app_test::SaveTestPicture(saved, "picture-saved-during-the-refinement.png");
  EXPECT_EQ(saved, shown.copy(0, 0, saved.width(), saved.height()));
  const Coverage stone = CoverageOf(saved);
  EXPECT_GT(stone.share, 0.2);
  EXPECT_NEAR(stone.centreX, 0.5, 0.03);
  EXPECT_TRUE(messages_.texts.empty());
}

// A movie recorded in HDR mode: each movie frame is the first picture of an
// HDR frame, and the idle time that would turn the stone on to the next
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
    const bool running = view->IsHdrFrameRunning();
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
