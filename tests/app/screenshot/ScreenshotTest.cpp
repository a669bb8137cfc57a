// The program on a real X display (Xvfb in CI): it opens a test file from
// its command line, shows the stone, switches to the report and back, turns
// the stone to a preset position and saves the picture as JPEG and BMP
// files, which must decode to what the window shows. The screenshots it
// takes go to GEM_SCREENSHOT_DIR (the working folder when unset).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/DialogControls.h"
#include "app/GemInfoView.h"
#include "app/GemPerformanceView.h"
#include "app/TrackLookButton.h"
#include "app/res/DialogTemplates.h"
#include "app/GemView.h"
#include "app/MainFrame.h"
#include "document/GemDocument.h"
#include "platform/Messages.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

using app_test::Coverage;
using app_test::CoverageOf;
using app_test::MeanDifference;
using app_test::Pump;
using app_test::RecordingSink;

// What the X server shows of a widget: its pixels taken from the screen.
QImage FromScreen(QWidget* widget) {
  Pump(300);
  const QPoint at = widget->mapToGlobal(QPoint(0, 0));
  QScreen* screen = widget->screen();
  return screen->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// What the screen shows of the picture once the view has made its
// picture (an HDR picture takes a while).
QImage ShownOnScreen(CGemView* picture) {
  QElapsedTimer timer;
  timer.start();
  Pump(100);
  while ((picture->IsHdrFrameRunning() || (picture->PendingFlags() & kRedrawPicture)) && timer.elapsed() < 60000)
    Pump(50);
  return FromScreen(picture);
}

QString OutputFolder() {
  const QString folder = qEnvironmentVariable("GEM_SCREENSHOT_DIR");
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

TEST(ProgramOnADisplay, OpensAFileShowsTheStoneSwitchesViewsTurnsTheStoneAndSavesThePicture) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
  QTemporaryDir folder;
  RecordingSink messages;
  InstallMessageSink(&messages);
  const QString file = folder.filePath("round.gem");
  app_test::WriteBytes(file.toStdString(),
                       app_test::BrilliantGemFile(0.56, 40.9 * kDegree, 6.5, kOfficeLightingText));

  CGemApp app;
  AppStartOptions options;
  options.settingsFile = folder.filePath("settings.ini");
  options.messageBoxes = false;
  ASSERT_TRUE(app.InitInstance({file}, options));
  CMainFrame* frame = app.MainFrame();
  frame->move(40, 40);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(frame->windowTitle(), "round.gem - Velmora Travenmoor");

  // The picture: the stone, not a blank, in the middle of the view.
  auto* picture = dynamic_cast<CGemView*>(frame->ActiveView());
  ASSERT_NE(picture, nullptr);
#ifdef GEM_TEST_HDR_LIBRARY_BESIDE
  // The HDR library beside the program draws the picture.
  EXPECT_TRUE(picture->IsHdrUsable());
  EXPECT_FALSE(picture->IsHdrDisabled());
#endif
  FromScreen(frame);  // the first paint says "Rendering..."
  const QImage shot = FromScreen(frame);
  shot.save(OutputFolder() + "/program.png");
  const QImage view = FromScreen(picture);
  const Coverage stone = CoverageOf(view);
  EXPECT_GT(stone.colours, 300);
  EXPECT_GT(stone.share, 0.3);
  EXPECT_LT(stone.share, 0.9);
  EXPECT_NEAR(stone.centreX, 0.5, 0.03);
  EXPECT_NEAR(stone.centreY, 0.5, 0.03);
  // What the screen shows is the view's picture.
  EXPECT_LT(MeanDifference(view, picture->ShownPicture().copy(0, 0, view.width(), view.height())), 1.0);

  // The report, then the picture again, which is the active view once more.
  app.Router().Route(kCommandViewReport);
  auto* report = dynamic_cast<CGemInfoView*>(frame->ActiveView());
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->ReportText().contains("Table:\t\t56.0 %"));
  FromScreen(frame).save(OutputFolder() + "/report.png");
  EXPECT_TRUE(frame->PictureToolbar()->isHidden());

  // The cut-quality form, once the estimate of the opened stone is done.
  app.Router().Route(kCommandViewQuality);
  auto* quality = dynamic_cast<CGemPerformanceView*>(frame->ActiveView());
  ASSERT_NE(quality, nullptr);
  while (app.GetDocument()->GetEstimator()->IsRunning()) Pump(20);
  FromScreen(frame).save(OutputFolder() + "/cut-quality.png");
  EXPECT_EQ(quality->StatusLine()->Text(), "Estimation complete");
  for (int id : {kLightReturnMonoButton, kLightReturnStereoButton, kDarkZoneButton, kFishEyeButton})
    EXPECT_TRUE(quality->Button(id)->text().endsWith(']')) << quality->Button(id)->text().toStdString();
  app.Router().Route(kCommandViewPicture);
  picture = dynamic_cast<CGemView*>(frame->ActiveView());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(app.GetDocument()->GetActiveView(), static_cast<DocumentView*>(picture));
  EXPECT_FALSE(frame->PictureToolbar()->isHidden());
  FromScreen(picture);
  const QImage faceUp = FromScreen(picture);

#ifdef GEM_TEST_HDR_LIBRARY_BESIDE
  // Turning with the mouse in HDR mode: the traced pictures follow the
  // mouse, the view stays in HDR mode, and the HDR picture is asked for
  // anew when the button is let go.
  const QPoint middle(picture->width() / 2, picture->height() / 2);
  QTest::mousePress(picture, Qt::LeftButton, {}, middle);
  QTest::mouseMove(picture, middle + QPoint(64, 0));
  picture->repaint();
  EXPECT_EQ(picture->TraceMode(), kHdrTrace);
  EXPECT_FALSE(picture->IsHdrFrameRunning());
  const Coverage turning = CoverageOf(picture->ShownPicture());
  EXPECT_GT(turning.colours, 30);
  EXPECT_NEAR(turning.centreX, 0.5, 0.05);
  QTest::mouseRelease(picture, Qt::LeftButton, {}, middle + QPoint(64, 0));
  EXPECT_EQ(picture->TraceMode(), kHdrTrace);
  EXPECT_EQ(picture->PendingFlags() & kRedrawPicture, kRedrawPicture);
#endif

#ifdef GEM_TEST_HDR_LIBRARY_BESIDE
  // A larger window: the picture at the new size fills the view at once
  // (the traced picture until the HDR picture of that size comes), and then
  // the HDR picture does.
  {
    const QSize before = picture->size();
    const int made = picture->HdrFramesMade();
    frame->resize(frame->size() + QSize(160, 120));
    ASSERT_TRUE(app_test::WaitFor(
        [&] {
          return picture->size() != before && !picture->ShownPicture().isNull() &&
                 picture->ShownPicture().height() == picture->height();
        },
        10000));
    picture->ShownPicture().save(OutputFolder() + "/resized-first.png");
    EXPECT_EQ(picture->ShownPicture().width(), (picture->width() + 3) & ~3);
    ASSERT_TRUE(app_test::WaitFor([&] { return picture->HdrFramesMade() > made; }, 60000));
    const QImage resized = FromScreen(frame);
    resized.save(OutputFolder() + "/resized.png");
    const Coverage larger = CoverageOf(FromScreen(picture));
    EXPECT_NEAR(larger.centreX, 0.5, 0.03);
    EXPECT_NEAR(larger.centreY, 0.5, 0.03);
    frame->resize(frame->size() - QSize(160, 120));
    FromScreen(picture);
  }
#endif

  // A rotation preset: the stone seen from the side, table up.
  app.Router().Route(kCommandSideViewTableUp);
  const QImage side = ShownOnScreen(picture);
  side.save(OutputFolder() + "/side-view.png");
  EXPECT_GT(MeanDifference(side, faceUp), 5.0);
  const Coverage profile = CoverageOf(side);
  EXPECT_GT(profile.colours, 100);
  EXPECT_NEAR(profile.centreX, 0.5, 0.05);

#ifdef GEM_TEST_HDR_LIBRARY_BESIDE
  // A save while the picture is refined waits for the refinement, and the
  // status bar says what it waits for and how far it is, whole in the
  // window's default width.
  {
    const int made = picture->HdrFramesMade();
    app.Router().Route(kCommandSideViewTableDown);
    ASSERT_TRUE(app_test::WaitFor([&] { return picture->HdrFramesMade() > made && !picture->IsHdrFrameRunning(); },
                                  60000));
    QStatusBar* status = frame->statusBar();
    QString message;
    QImage during;
    QTimer::singleShot(100, frame, [&] {
      message = status->currentMessage();
      during = FromScreen(frame);
    });
    EXPECT_TRUE(picture->IsHdrRefining());
    ASSERT_TRUE(picture->SavePictureAs(folder.filePath("refined.bmp").toStdString()));
    during.save(OutputFolder() + "/save-wait.png");
    std::printf("the save's wait said \"%s\"\n", qPrintable(message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Refining to save: "))) << message.toStdString();
    const QFontMetrics metrics(status->font());
    EXPECT_LT(metrics.horizontalAdvance(message), frame->EstimatePane()->x());
  }
#endif

  // Saved pictures decode to what the window shows (its width is a
  // multiple of 4, so the saved picture is the whole view).
  frame->resize(frame->width() - picture->width() % 4, frame->height());
  // A picture that no longer changes: the HDR picture refined in full.
  ASSERT_TRUE(app_test::WaitFor([&] { return !picture->IsHdrRefining(); }, 120000));
  const QImage shown = FromScreen(picture);
  ASSERT_EQ(picture->width() % 4, 0);
  ASSERT_TRUE(picture->SavePictureAs(folder.filePath("side.bmp").toStdString()));
  ASSERT_TRUE(picture->SavePictureAs(folder.filePath("side.jpg").toStdString()));
  const QImage bmp = QImage(folder.filePath("side.bmp")).convertToFormat(QImage::Format_RGB32);
  const QImage jpeg = QImage(folder.filePath("side.jpg")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(bmp.size(), shown.size());
  ASSERT_EQ(jpeg.size(), shown.size());
  EXPECT_EQ(bmp, shown);
  EXPECT_LT(MeanDifference(jpeg, shown), 3.0);
  EXPECT_TRUE(messages.texts.empty());

  // The five backgrounds: the screen shows their grey on the ground, in
  // the picture the program starts with and in the other mode.
  for (bool switched : {false, true}) {
    if (switched) app.Router().Route(kCommandDisableHdr);
    for (const app_test::BackgroundCase& b : app_test::kBackgroundCases) {
      SCOPED_TRACE(b.name);
      app.Router().Route(b.command);
      const QImage ground = ShownOnScreen(picture);
      const char* mode = picture->TraceMode() == kHdrTrace ? "hdr" : "traced";
      ground.save(OutputFolder() + QStringLiteral("/background-%1-%2.png").arg(b.name, mode));
      EXPECT_EQ(ground.pixel(3, 3), qRgb(b.grey, b.grey, b.grey)) << mode;
      EXPECT_EQ(ground.pixel(ground.width() - 4, ground.height() - 4), qRgb(b.grey, b.grey, b.grey)) << mode;
    }
    if (switched) app.Router().Route(kCommandDisableHdr);
  }

  // The window's size and place are kept: the next start opens it there.
  frame->resize(520, 470);
  frame->move(90, 70);
  Pump(300);
  const QRect left = frame->geometry();
  app.ExitInstance();
  {
    CGemApp again;
    ASSERT_TRUE(again.InitInstance({}, options));
    CMainFrame* restored = again.MainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(restored));
    EXPECT_EQ(restored->size(), left.size());
    EXPECT_EQ(restored->geometry(), left);
    FromScreen(restored);
    FromScreen(restored).save(OutputFolder() + "/restored-window.png");
    again.ExitInstance();
  }
  InstallMessageSink(nullptr);
}

}  // namespace
}  // namespace gem

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
