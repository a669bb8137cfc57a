// A coloured stone pinned in both modes of the picture view (the HDR
// library's picture and the traced one): a brilliant whose material absorbs
// blue, with no lighting of its own, under adaptation kind 0 and kind 8
// (CIE illuminant A as the source white). The ground's bytes are worked out
// here from the adaptation's formulas; the stone's mean chromaticity must be
// on the blue side under kind 8 and on the yellow side under kind 0 (a build
// that left the adaptation out drew it yellow under both).

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/GemView.h"
#include "app/MainFrame.h"
#include "colour/ColourConstants.h"
#include "document/GemDocument.h"
#include "optics/Scene.h"
#include "platform/Messages.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"

namespace gem {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kFrameTimeoutMilliseconds = 120000;
// The display primaries the document gives its scene.
constexpr int kDocumentPrimarySet = 1;
// The display's gamma, as the scene applies it.
constexpr double kGamma = 0.454545;
// Illuminant A's white at the scene's 20 samples (the published one is
// 109.85, 100, 35.585), which the adaptation of kind 8 starts from.
constexpr Vec3 kIlluminantAWhite{109.94, 100.0, 35.61};
constexpr int kAdaptationA = 8;

struct Rgb8 {
  int r, g, b;
  bool operator==(const Rgb8&) const = default;
};

// The white ground as the display shows it: the white background in the
// equal-energy light of the reset lighting, adapted from the source white to equal energy by the von
// Kries gains (the first gain is 1), through the display matrix, divided by
// its largest component, raised to the gamma and rounded to bytes (an exact
// grey stays exact).
Rgb8 GroundBytes(int adaptationKind) {
  const ColourConstants& c = Colours();
  Matrix3d adaptation = Matrix3d::Identity();
  if (adaptationKind != 0) {
    const Vec3 s = kIlluminantAWhite;
    const Matrix3d gain = Matrix3d::Diagonal(1.0, 100.0 / (-0.46 * s.x + 1.36 * s.y + 0.1 * s.z), 100.0 / s.z);
    adaptation = c.KriesToXyz * gain * c.XyzToKries;
  }
  const Vec3 linear = c.PrimarySetXyzToRgb[kDocumentPrimarySet] * (adaptation * Vec3{1.0, 1.0, 1.0});
  const double largest = std::max({linear.x, linear.y, linear.z});
  const auto byte = [&](double v) {
    return static_cast<int>(std::floor(std::pow(v / largest, kGamma) * 255 + 0.5));
  };
  return {byte(linear.x), byte(linear.y), byte(linear.z)};
}

// The mean chromaticity of the pixels that differ from the ground, taken
// back through the gamma and the display's primaries.
struct Chromaticity {
  double x = 0.0, y = 0.0;
  int pixels = 0;
};

Chromaticity StoneChromaticity(const QImage& image, QRgb ground) {
  const Matrix3d toXyz = Colours().PrimarySetRgbToXyz[kDocumentPrimarySet];
  Vec3 sum{0.0, 0.0, 0.0};
  int pixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (app_test::ColourDistance(p, ground) < 12) continue;
      const auto linear = [](int v) { return std::pow(v / 255.0, 1.0 / kGamma); };
      sum = sum + toXyz * Vec3{linear(qRed(p)), linear(qGreen(p)), linear(qBlue(p))};
      ++pixels;
    }
  }
  const double total = sum.x + sum.y + sum.z;
  if (total <= 0.0) return {};
  return {sum.x / total, sum.y / total, pixels};
}

// The brilliant in a material that absorbs blue, with a Simulat record of
// version 1 giving the adaptation kind, and no lighting record.
gemfile::Bytes ColouredStoneFile(int adaptationKind) {
  CIsotropicCrystal material;
  const std::pair<int, double> absorption[] = {{380, 0.1}, {420, 0.06}, {480, 0.02}, {560, 0.005}, {700, 0.001}};
  for (auto [wavelength, perMillimetre] : absorption) material.SetAbsorption(wavelength, perMillimetre);
  SimulationRecord simulation;
  simulation.version = 1;
  simulation.adaptationKind = static_cast<std::uint32_t>(adaptationKind);
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(material));
  writer.Add(kGemRecSimulation, gemfile::SimulationRecordBytes(simulation, '1'));
  writer.Add(kGemRecCutModelVersioned,
             app_test::VersionedCutRecord(*app_test::Brilliant(0.57, 40.75 * kDegree, 6.5)));
  return writer.Write();
}

class ColouredStone : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMessageSink(&messages_);
    app_ = std::make_unique<CGemApp>();
    ASSERT_TRUE(app_->InitInstance({}, app_test::TestStartOptions(folder_.filePath("settings.ini"), true)));
    app_->MainFrame()->resize(460, 380);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->MainFrame()));
  }
  void TearDown() override {
    if (app_)
      app_test::WaitFor([this] { return !CGemView::IsHdrFrameRunningIn(app_->MainFrame()->ActiveView()); },
                        kFrameTimeoutMilliseconds);
    app_.reset();
    InstallMessageSink(nullptr);
  }
  CGemView* Picture() const { return dynamic_cast<CGemView*>(app_->MainFrame()->ActiveView()); }
  // The picture the view shows once it has made it: in HDR mode a frame
  // made after the frames counted before the change, in traced mode the
  // picture a paint traces anew.
  QImage ShownPicture(bool hdr, int framesBefore) {
    CGemView* view = Picture();
    if (hdr) {
      EXPECT_TRUE(
          app_test::WaitFor([&] { return view->HdrFramesMade() > framesBefore && !view->IsHdrFrameRunning(); },
                            kFrameTimeoutMilliseconds));
    } else {
      view->repaint();
    }
    EXPECT_TRUE(
        app_test::WaitFor([&] { return !view->IsHdrFrameRunning() && !(view->PendingFlags() & kRedrawPicture); },
                          kFrameTimeoutMilliseconds));
    app_test::Pump(50);
    return view->ShownPicture()
        .copy(0, 0, view->width() & ~3, view->height())
        .convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir folder_;
  app_test::RecordingSink messages_;
  std::unique_ptr<CGemApp> app_;
};

TEST_F(ColouredStone, UnderIlluminantAItIsLightBlueOnABlueGroundAndWithoutAdaptationPaleYellowOnWhite) {
  // The formulas' grounds: white without adaptation, and from A's white
  // the blue #7295FF (linear 0.8356, 1.5173, 4.9429 before the division).
  EXPECT_EQ(GroundBytes(0), (Rgb8{255, 255, 255}));
  EXPECT_EQ(GroundBytes(kAdaptationA), (Rgb8{0x72, 0x95, 0xFF}));
  EXPECT_TRUE(app_->GetDocument()->GetScene()->GetDisplayMatrix() ==
              Colours().PrimarySetXyzToRgb[kDocumentPrimarySet]);

  for (int kind : {0, kAdaptationA}) {
    const QString path = folder_.filePath(QStringLiteral("coloured-%1.gem").arg(kind));
    app_test::WriteBytes(path.toStdString(), ColouredStoneFile(kind));
    // HDR on, the file (one opened while an HDR frame is made would be
    // opened when it ends), then the white one of the five backgrounds.
    ASSERT_TRUE(app_test::WaitFor([&] { return !Picture()->IsHdrFrameRunning(); }, kFrameTimeoutMilliseconds));
    if (Picture()->IsHdrDisabled()) app_->Router().Route(kCommandDisableHdr);
    const int framesBefore = Picture()->HdrFramesMade();
    ASSERT_TRUE(app_->OpenDocumentFile(path));
    ASSERT_EQ(app_->GetDocument()->GetScene()->GetAdaptationKind(), kind);
    app_->Router().Route(kCommandBackgroundWhite);
    for (bool hdr : {true, false}) {
      SCOPED_TRACE(std::string(hdr ? "HDR" : "traced") + " picture, adaptation kind " + std::to_string(kind));
      if (Picture()->IsHdrDisabled() == hdr) app_->Router().Route(kCommandDisableHdr);
      ASSERT_EQ(Picture()->TraceMode(), hdr ? kHdrTrace : kZoneTrace);
      const QImage picture = ShownPicture(hdr, framesBefore);
      app_test::SaveTestPicture(
          picture, QStringLiteral("coloured-stone-kind%1-%2.png").arg(kind).arg(hdr ? "hdr" : "traced"));
      const QRgb ground = picture.pixel(0, 0);
      const Rgb8 expected = GroundBytes(kind);
      EXPECT_EQ((Rgb8{qRed(ground), qGreen(ground), qBlue(ground)}), expected);
      const Chromaticity stone = StoneChromaticity(picture, ground);
      ASSERT_GT(stone.pixels, picture.width() * picture.height() / 10);
      if (kind == kAdaptationA) {
        EXPECT_LT(stone.x, 0.28);
        EXPECT_LT(stone.y, 0.30);
      } else {
        EXPECT_GT(stone.x, 0.34);
        EXPECT_GT(stone.y, 0.34);
      }
    }
  }
  EXPECT_TRUE(messages_.texts.empty());
}

}  // namespace
}  // namespace gem
