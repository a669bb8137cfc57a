#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <set>

#include "app/CommandIds.h"
#include "app/GemView.h"
#include "app/IniSettings.h"
#include "cuts/CutRegistry.h"
#include "document/GemDocument.h"
#include "geometry/Matrix3d.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/SceneConverters.h"
#include "optics/device/BitmapLayout.h"
#include "cuts/UserDiamond.h"
#include "platform/Archive.h"
#include "platform/Messages.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/GemRecordWriter.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/RegistryStones.h"
#include "tests/support/UserCutBlockWriter.h"

namespace gem {
namespace {

using app_test::Coverage;
using app_test::CoverageOf;

// The three columns of a rotation, to compare turns whatever the sign of
// their quaternions.
std::array<Vec3, 3> Columns(const Quat& q) {
  return {q.Rotate(Vec3{1, 0, 0}), q.Rotate(Vec3{0, 1, 0}), q.Rotate(Vec3{0, 0, 1})};
}

void ExpectSameTurn(const Quat& a, const Quat& b) {
  const auto ca = Columns(a), cb = Columns(b);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(ca[i].x, cb[i].x, 1e-12);
    EXPECT_NEAR(ca[i].y, cb[i].y, 1e-12);
    EXPECT_NEAR(ca[i].z, cb[i].z, 1e-12);
  }
}

class PictureViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    settings_ = std::make_unique<IniSettings>(folder_.filePath("settings.ini"));
    InstallSettings(settings_.get());
    registry_.RegisterCutTypes();
    DocumentServices services;
    services.cutRegistry = &registry_;
    document_ = std::make_unique<CGemDoc>(services);
    MakeView(QSize(240, 200));
  }
  void TearDown() override {
    view_.reset();
    document_.reset();
    InstallSettings(nullptr);
  }
  void MakeView(QSize size) {
    view_.reset();
    view_ = std::make_unique<CGemView>(*document_, nullptr);
    view_->resize(size);
    document_->SetActiveView(view_.get());
    view_->OnInitialUpdate();
  }
  // What the window shows after it has painted (the first paint shows the
  // placeholder and asks for the picture).
  QImage Shown() {
    view_->grab();
    QApplication::processEvents();
    return view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

  QTemporaryDir folder_;
  std::unique_ptr<IniSettings> settings_;
  CutRegistry registry_;
  std::unique_ptr<CGemDoc> document_;
  std::unique_ptr<CGemView> view_;
};

TEST_F(PictureViewTest, TheFirstPaintSaysRenderingAndTheNextShowsTheStoneInTheMiddle) {
  const QImage placeholder = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The window's colour with a short text in the middle, nothing else.
  const Coverage text = CoverageOf(placeholder);
  EXPECT_GT(text.share, 0.0);
  EXPECT_LT(text.share, 0.05);
  EXPECT_NEAR(text.centreX, 0.5, 0.05);
  EXPECT_NEAR(text.centreY, 0.5, 0.05);
  EXPECT_TRUE(view_->ShownPicture().isNull());

  QApplication::processEvents();
  const QImage picture = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const Coverage stone = CoverageOf(picture);
  // A traced stone of many colours, round about the middle: the 6 mm stone
  // in a picture 7.2 mm high is 5/6 of the height across, so it covers
  // pi/4 x (5/6 x 200)^2 / (240 x 200) of the window.
  EXPECT_GT(stone.colours, 200);
  EXPECT_NEAR(stone.share, std::numbers::pi / 4 * (200.0 * 5 / 6) * (200.0 * 5 / 6) / (240 * 200), 0.08);
  EXPECT_NEAR(stone.centreX, 0.5, 0.03);
  EXPECT_NEAR(stone.centreY, 0.5, 0.03);
  EXPECT_EQ(view_->PendingFlags(), 0u);
}

TEST_F(PictureViewTest, TheViewIsFittedToTheStoneAndTracesWithoutHdr) {
  // 0.5 x 1.2 x the widest top-view width of the 6 mm brilliant.
  EXPECT_NEAR(view_->HalfExtent(), 3.6, 1e-9);
  EXPECT_FALSE(view_->IsHdrUsable());
  EXPECT_TRUE(view_->IsHdrDisabled());
  EXPECT_FALSE(view_->IsHdrRenderingOn(false));
  EXPECT_EQ(view_->TraceMode(), kZoneTrace);
  view_->SetHdrDisabled(false);  // cannot be switched on without a renderer
  EXPECT_TRUE(view_->IsHdrDisabled());
}

TEST_F(PictureViewTest, APictureIsMadeForTheWidthRoundedUpToFourAndClippedToTheWindow) {
  MakeView(QSize(301, 120));
  Shown();
  EXPECT_EQ(view_->ShownPicture().size(), QSize(304, 120));
}

TEST_F(PictureViewTest, DraggingTheMouseTurnsTheStoneOneRadianPer128Pixels) {
  const Quat start = document_->GetStoneBody()->placement.rotation;
  view_->TurnStone(128, 0);
  ExpectSameTurn(document_->GetStoneBody()->placement.rotation,
                 MultiplyQuats(Quat::FromAxisAngle(Vec3{0, 1, 0}, 1.0), start));
  EXPECT_EQ(view_->PendingFlags() & 8u, 8u);

  // The same with the mouse: down, a move of 64 pixels down, up.
  Shown();
  const Quat before = document_->GetStoneBody()->placement.rotation;
  QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(100, 50));
  EXPECT_TRUE(view_->IsTurning());
  EXPECT_EQ(view_->cursor().shape(), Qt::ClosedHandCursor);
  QTest::mouseMove(view_.get(), QPoint(100, 114));
  ExpectSameTurn(document_->GetStoneBody()->placement.rotation,
                 MultiplyQuats(Quat::FromAxisAngle(Vec3{1, 0, 0}, 0.5), before));
  // While turning, pictures are drawn at the window's size.
  const Coverage turning = CoverageOf(Shown());
  EXPECT_GT(turning.colours, 50);
  QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(100, 114));
  EXPECT_FALSE(view_->IsTurning());
  EXPECT_EQ(view_->cursor().shape(), Qt::OpenHandCursor);
  EXPECT_EQ(view_->PendingFlags() & 8u, 8u);
}

TEST_F(PictureViewTest, TheBackgroundCommandsShowTheirGreyOnTheGroundThroughTheLightBehindTheStone) {
  const TestLight* lighting = document_->GetTestLight();
  const int light = lighting->LightCount() - 2;
  double darker = 0.0;
  // From black up.
  for (auto b = std::rbegin(app_test::kBackgroundCases); b != std::rend(app_test::kBackgroundCases); ++b) {
    const app_test::BackgroundCase& c = *b;
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(view_->OnCommand(c.command));
    // The light behind the stone: off for black, otherwise brighter for a
    // lighter grey.
    double intensity = -1.0;
    lighting->GetLightIntensity(light, intensity);
    EXPECT_EQ(lighting->GetLightFlags(light) != 0, c.grey != 0);
    if (c.grey != 0) {
      EXPECT_GT(intensity, darker);
    }
    darker = intensity;
    // The item is always there and never marked.
    CommandState state;
    EXPECT_TRUE(view_->OnUpdateCommand(c.command, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
    // The picture's ground is the grey of the command.
    EXPECT_EQ(view_->GetBackground(), static_cast<std::uint32_t>(c.grey * 0x010101));
    EXPECT_EQ(Shown().pixel(1, 1), qRgb(c.grey, c.grey, c.grey));
  }
}

TEST_F(PictureViewTest, SavedPicturesDecodeToThePictureTheWindowShows) {
  MakeView(QSize(240, 180));
  const QImage shown = Shown();
  ASSERT_TRUE(view_->SavePictureAs(Path("picture.bmp")));
  ASSERT_TRUE(view_->SavePictureAs(Path("picture.jpg")));
  const QImage bmp = QImage(QString::fromStdString(Path("picture.bmp"))).convertToFormat(QImage::Format_RGB32);
  const QImage jpeg = QImage(QString::fromStdString(Path("picture.jpg"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(bmp.size(), shown.size());
  ASSERT_EQ(jpeg.size(), shown.size());
  EXPECT_EQ(bmp, shown);
  // A quality-95 JPEG of a picture of hard facet edges: a few levels off on
  // average.
  EXPECT_LT(app_test::MeanDifference(shown, jpeg), 3.0);
}

TEST_F(PictureViewTest, TheChosenNameDecidesTheFormatANameWithoutOneTakesTheFiltersAndAnOddOneBecomesAJpeg) {
  MakeView(QSize(123, 80));  // saved at 120 x 80
  Shown();
  constexpr PictureFormat kJpegFilter = PictureFormat::kJpeg, kBmpFilter = PictureFormat::kBmp;
  struct Case {
    const char* chosen;
    PictureFormat filter;
    const char* written;
    bool bmp;
  };
  for (const Case& c : {Case{"a.bmp", kJpegFilter, "a.bmp", true}, Case{"b.BMP", kJpegFilter, "b.BMP", true},
                        Case{"c.jpg", kBmpFilter, "c.jpg", false}, Case{"d.JpG", kJpegFilter, "d.JpG", false},
                        Case{"e.jpeg", kBmpFilter, "e.jpeg", false}, Case{"E.JPEG", kJpegFilter, "E.JPEG", false},
                        Case{"f", kJpegFilter, "f.JPG", false}, Case{"g", kBmpFilter, "g.BMP", true},
                        Case{"h.", kBmpFilter, "h.BMP", true}, Case{"i.png", kBmpFilter, "i.png.JPG", false},
                        Case{".bmp", kJpegFilter, ".bmp.JPG", false}}) {
    SCOPED_TRACE(c.chosen);
    ASSERT_TRUE(view_->SavePictureAs(Path(c.chosen), c.filter));
    QFile file(QString::fromStdString(Path(c.written)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(2);
    EXPECT_EQ(head, c.bmp ? QByteArray("BM") : QByteArray("\xFF\xD8"));
    EXPECT_EQ(QImage(QString::fromStdString(Path(c.written))).size(), QSize(120, 80));
  }
}

TEST_F(PictureViewTest, InTheSaveDialogANameWithoutAnExtensionTakesTheSelectedFiltersOne) {
  MakeView(QSize(40, 40));
  Shown();
  for (int filter : {0, 1}) {
    SCOPED_TRACE(filter);
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(folder_.path());
      // As the user chooses: the filter from its list, then the name.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(types, nullptr);
      types->setCurrentIndex(filter);
      emit types->activated(filter);  // the two signals of a user's choice
      emit types->textActivated(types->itemText(filter));
      dialog->selectFile(QStringLiteral("picture%1").arg(filter));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    view_->OnCommand(kCommandSaveImage);
  }
  for (const char* name : {"picture0.JPG", "picture1.BMP"}) {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(file.read(2), std::string(name).ends_with("BMP") ? QByteArray("BM") : QByteArray("\xFF\xD8"))
        << name;
  }
}

TEST_F(PictureViewTest, PlayRecordsAMovieOfTheTurningStoneThenShowsItsFrames) {
  MakeView(QSize(62, 40));  // frames of 64 x 40
  Shown();
  document_->OnCommand(kCommandMoviePlay);
  CMovie* movie = document_->GetMovie();
  ASSERT_NE(movie, nullptr);
  std::uint32_t w = 0, h = 0;
  movie->GetSize(w, h);
  EXPECT_EQ(w, 64u);
  EXPECT_EQ(h, 40u);
  EXPECT_EQ(movie->GetFrameCount(), 100u);
  EXPECT_FALSE(movie->IsFromFile());

  // Right after Play there is no frame to fill yet: a paint draws the
  // picture and records nothing.
  Shown();
  // Each shown frame turns the stone on and is recorded; after the last
  // the movie is complete.
  for (int frame = 0; frame < 100; ++frame) {
    document_->ShowMovieFrame(-1);
    view_->grab();
  }
  EXPECT_TRUE(movie->IsFromFile());
  // Frame 25 is tilted by 3 degrees about the vertical from frame 0.
  const std::uint8_t* first = movie->GetFrame(0);
  const std::uint8_t* middle = movie->GetFrame(25);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(std::vector<std::uint8_t>(first, first + movie->GetFrameBytes()),
            std::vector<std::uint8_t>(middle, middle + movie->GetFrameBytes()));
  // Playing back shows the stored frame.
  document_->ShowMovieFrame(25);
  const QImage shown = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage stored =
      QImage(middle, 64, 40, 64 * 3, QImage::Format_BGR888).mirrored().convertToFormat(QImage::Format_RGB32);
  // Centred: the 64 pixels wide frame begins one pixel left of the window.
  EXPECT_EQ(shown, stored.copy(1, 0, 62, 40));
  document_->OnCommand(kCommandMovieStop);
  EXPECT_FALSE(document_->GetMoviePath().running);
}

TEST_F(PictureViewTest, AStoredMovieOfSmallerFramesIsFittedToTheViewAsThePictureIs) {
  // A movie from a file of 32 x 20 frames, each red left of its middle and
  // blue right of it, into a view of 200 x 80: the frames' smaller side is
  // fitted to the view's, four times the frame, in the middle.
  MakeView(QSize(200, 80));
  Shown();
  std::unique_ptr<CMovie> stored = CMovie::Create(32, 20, 4, 24, false);
  ASSERT_NE(stored, nullptr);
  for (std::int64_t f = 0; f < 4; ++f) {
    std::uint8_t* frame = stored->GetFrame(f);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 32; ++x) {
        std::uint8_t* p = frame + (y * 32 + x) * 3;  // blue, green, red
        p[0] = x < 16 ? 0 : 255;
        p[1] = 0;
        p[2] = x < 16 ? 255 : 0;
      }
  }
  stored->SetFromFile(true);
  document_->ReplaceMovie(std::move(stored));
  document_->OnCommand(kCommandMoviePlay);
  document_->ShowMovieFrame(1);
  const QImage shown = Shown();
  EXPECT_EQ(view_->ShownPicture().size(), QSize(200, 80));
  const QRgb background = qRgb(qRed(shown.pixel(1, 40)), qGreen(shown.pixel(1, 40)), qBlue(shown.pixel(1, 40)));
  EXPECT_NE(background, qRgb(255, 0, 0));
  // The frame spans x 36 to 163 and every row.
  EXPECT_EQ(shown.pixel(40, 2), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(96, 77), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(104, 2), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(160, 77), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(30, 40), background);
  EXPECT_EQ(shown.pixel(170, 40), background);
  document_->OnCommand(kCommandMovieStop);
}

TEST_F(PictureViewTest, AStoredMovieOfFramesTooWideToShowSaysItIsCorruptedAndStops) {
  // A frame of 9,000,000 x 1 pixels fitted to the view's smaller side would
  // be 9,000,000 x 200 times as wide as the view is high: no picture to show.
  gemfile::MovieFields fields;
  fields.frameCount = 1;
  fields.width = 9'000'000;
  fields.height = 1;
  ArchiveReader record = ArchiveReader::FromBytes(gemfile::MovieRecord(fields));
  std::unique_ptr<CMovie> stored = LoadMovieRecord(record);
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(stored->IsFromFile());
  app_test::RecordingSink messages;
  InstallMessageSink(&messages);
  Shown();
  document_->ReplaceMovie(std::move(stored));
  document_->OnCommand(kCommandMoviePlay);
  document_->ShowMovieFrame(0);
  view_->grab();
  // The background alone while the paint goes on; then the message, and
  // the stone's picture once more.
  EXPECT_EQ(CoverageOf(view_->ShownPicture()).share, 0.0);
  QApplication::processEvents();
  InstallMessageSink(nullptr);
  EXPECT_EQ(messages.texts, std::vector<std::string>{"The movie data in this file is corrupted."});
  EXPECT_FALSE(document_->GetMoviePath().running);
  EXPECT_GT(CoverageOf(Shown()).colours, 200);
}

TEST_F(PictureViewTest, AResizeWhileTheMovieIsRecordedKeepsThePicturesAtTheMoviesSize) {
  MakeView(QSize(64, 40));
  Shown();
  document_->OnCommand(kCommandMoviePlay);
  document_->ShowMovieFrame(-1);
  Shown();
  view_->resize(100, 90);
  QApplication::processEvents();
  Shown();
  EXPECT_EQ(view_->ShownPicture().size(), QSize(64, 40));
  document_->OnCommand(kCommandMovieStop);
  view_->resize(104, 90);
  Shown();
  EXPECT_EQ(view_->ShownPicture().size(), QSize(104, 90));
}

TEST_F(PictureViewTest, MoviePacingAdvancesAtTwelveFramesPerSecond) {
  Shown();
  document_->OnCommand(kCommandMoviePlay);
  const int before = document_->GetMoviePath().currentFrame;
  // Idle work wants more time while the movie runs.
  EXPECT_EQ(view_->AdvanceMovieOnIdle(1), 1);
  QElapsedTimer timer;
  timer.start();
  while (document_->GetMoviePath().currentFrame == before && timer.elapsed() < 2000) {
    view_->AdvanceMovieOnIdle(1);
    QApplication::processEvents();
  }
  EXPECT_EQ(document_->GetMoviePath().currentFrame, before + 1);
  EXPECT_GE(timer.elapsed(), 80);  // one interval of 83 ms, less the first call's rounding
  document_->OnCommand(kCommandMovieStop);
}

// --- the picture fitted to the stone ---

// The stones the picture must show whole: every cut of the registry, of
// which a heart's and a pear's points reach further from the origin than
// half their widths, and a scanned stone with such a point.
struct StoneFile {
  std::string name;
  gemfile::Bytes file;
};

std::vector<StoneFile> StoneFiles() {
  std::vector<StoneFile> files;
  for (const NamedStone& stone : RegistryStones()) {
    gemfile::GemContainerWriter writer;
    writer.Add(kGemRecCutModelVersioned, app_test::VersionedCutRecord(*stone.cut));
    files.push_back({stone.name, writer.Write()});
  }
  // Drawn out to one side into a pear's point.
  ucw::Mesh scan = BumpyStoneMesh(9, 11);
  for (ucw::Point& p : scan.vertices)
    if (p[0] > 0) p[0] *= 2.0;
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCutModel, gemfile::CutModelRecord(USERDIAMOND::kTypeId, ucw::Cut2(scan, 6.0)));
  files.push_back({"a scanned stone with a point", writer.Write()});
  return files;
}

// Where the stone's top-view outline falls in the view's window: the placed
// stone seen along z in the orthographic box of the picture (the half
// extent across its shorter side), the picture drawn from the window's top
// left at its width rounded up to a multiple of 4.
QRectF OutlineInWindow(const CGemView& view, const StoneBody& stone) {
  const int pictureWidth = (view.width() + 3) / 4 * 4;
  const double w = pictureWidth, h = view.height();
  const double s = view.HalfExtent();
  const double halfX = w < h ? s : s * w / h, halfY = w < h ? s * h / w : s;
  const POLYHEDRON& model = *stone.CurrentPolyhedron();
  double left = w, right = 0, top = h, bottom = 0;
  for (int i = 0; i < model.vertexCount; ++i) {
    const Vector3d& v = model.vertices[i];
    const Vec3 placed = stone.placement.Apply(Vec3{v.x, v.y, v.z});
    const double x = (placed.x + halfX) / (2 * halfX) * w, y = (halfY - placed.y) / (2 * halfY) * h;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// No pixel of the picture's edge is the stone's: the edge is the
// background the corner shows.
bool EdgeIsBackground(const QImage& picture) {
  constexpr int kBackgroundTolerance = 12;
  const QRgb ground = picture.pixel(0, 0);
  auto isGround = [&](int x, int y) {
    return app_test::ColourDistance(picture.pixel(x, y), ground) < kBackgroundTolerance;
  };
  for (int x = 0; x < picture.width(); ++x)
    if (!isGround(x, 0) || !isGround(x, picture.height() - 1)) return false;
  for (int y = 0; y < picture.height(); ++y)
    if (!isGround(0, y) || !isGround(picture.width() - 1, y)) return false;
  return true;
}

// Every vertex of the top view has its mirror through the origin.
bool IsSymmetricAboutTheOrigin(const POLYHEDRON& p) {
  for (int i = 0; i < p.vertexCount; ++i) {
    bool mirrored = false;
    for (int j = 0; j < p.vertexCount && !mirrored; ++j)
      mirrored = std::abs(p.vertices[i].x + p.vertices[j].x) < 1e-12 &&
                 std::abs(p.vertices[i].y + p.vertices[j].y) < 1e-12;
    if (!mirrored) return false;
  }
  return true;
}

class StoneInViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMessageSink(&messages_);
    ASSERT_TRUE(app_.InitInstance({}, app_test::TestStartOptions(folder_.filePath("settings.ini"), true)));
  }
  void TearDown() override { InstallMessageSink(nullptr); }
  CGemView* Open(const StoneFile& stone) {
    const QString path = folder_.filePath("stone.gem");
    app_test::WriteBytes(path.toStdString(), stone.file);
    if (!app_.OpenDocumentFile(path)) return nullptr;
    return dynamic_cast<CGemView*>(app_.MainFrame()->ActiveView());
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  CGemApp app_;
};

TEST_F(StoneInViewTest, EveryStoneIsSeenWholeInTheDefaultAndAMaximisedWindow) {
  int symmetric = 0;
  for (const StoneFile& stone : StoneFiles()) {
    SCOPED_TRACE(stone.name);
    CGemView* view = Open(stone);
    ASSERT_NE(view, nullptr);
    const StoneBody& body = *app_.GetDocument()->GetStoneBody();
    // A stone symmetric about the origin (the round brilliant among them)
    // is fitted as before, to 0.6 x its largest width.
    double least = 0.0, widest = 0.0;
    ASSERT_TRUE(MeasureWidthRange(*body.CurrentPolyhedron(), &least, &widest));
    if (IsSymmetricAboutTheOrigin(*body.CurrentPolyhedron())) {
      ++symmetric;
      EXPECT_DOUBLE_EQ(view->HalfExtent(), 0.5 * 1.2 * widest);
    }
    for (const QSize& window : app_test::kWindowSizes) {
      SCOPED_TRACE(testing::Message() << "window " << window.width() << " x " << window.height());
      app_.MainFrame()->resize(window);
      app_test::Pump(20);
      const QRectF outline = OutlineInWindow(*view, body);
      EXPECT_GE(outline.left(), 0.0);
      EXPECT_GE(outline.top(), 0.0);
      EXPECT_LE(outline.right(), view->width());
      EXPECT_LE(outline.bottom(), view->height());
    }
  }
  EXPECT_GE(symmetric, 10);
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(StoneInViewTest, AHeartsAndAPearsPointsAreInThePicture) {
  for (const StoneFile& stone : StoneFiles()) {
    if (stone.name != "Heart" && stone.name != "Pear") continue;
    SCOPED_TRACE(stone.name);
    CGemView* view = Open(stone);
    ASSERT_NE(view, nullptr);
    for (const QSize& window : app_test::kWindowSizes) {
      SCOPED_TRACE(testing::Message() << "window " << window.width() << " x " << window.height());
      app_.MainFrame()->resize(window);
      app_test::Pump(20);
      view->grab();
      QApplication::processEvents();
      const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
      app_test::SaveTestPicture(
          picture, QString::fromStdString(stone.name) + "-" + QString::number(window.width()) + ".png");
      // A stone, and nowhere does it reach the edge.
      EXPECT_GT(app_test::CoverageOf(picture).share, 0.05);
      EXPECT_TRUE(EdgeIsBackground(picture));
    }
  }
}

}  // namespace
}  // namespace gem
