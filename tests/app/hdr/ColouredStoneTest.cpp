// A coloured stone pinned in both modes of the picture view (the HDR
// library's picture and the traced one): a brilliant whose material absorbs
// blue, with no lighting of its own, under adaptation kind 0 and kind 8
// (CIE illuminant A as the source white). The ground's bytes are worked out
// here from the adaptation's formulas; the stone's mean chromaticity must be
// on the blue side under kind 8 and on the yellow side under kind 0 (a build
// that left the adaptation out drew it yellow under both).
//
// And a yellow sapphire cuboid under options of its own file (adaptation
// kind 3, a perspective record, the side mask with off-side and edge-on
// values, spectral mode 3, no dispersion, an observer of diameter 0): the
// traced picture is black and the HDR one yellow, each as worked out here
// from the optics, while under the Office lighting, which clears the facet
// masks, both show the worked yellow.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <ostream>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/GemView.h"
#include "app/MainFrame.h"
#include "colour/ColourConstants.h"
#include "cuts/CutRegistry.h"
#include "cuts/SimpleSolids.h"
#include "document/GemDocument.h"
#include "optics/Scene.h"
#include "platform/Messages.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CieDataFile.h"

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

// --- the sapphire cuboid -------------------------------------------------

// A cuboid 6 mm across the corners and 3 mm high, seen from above: its top
// is facet 0, its bottom facet 1 and its four sides stand edge-on to the top.
constexpr double kCuboidDiameter = 6.0;
constexpr double kCuboidRelativeHeight = 0.5;
constexpr double kCuboidHeight = kCuboidDiameter * kCuboidRelativeHeight;

// Refractive index 1.7705 at every wavelength: its luminance-weighted mean,
// rounded down to 0.001, is 1.770, which the no-dispersion flag uses at
// every wavelength.
constexpr double kSapphireIndex = 1.7705;
constexpr double kSapphireMeanIndex = 1.770;
// Absorption per millimetre every 20 nm from 380 nm: the blue is taken out
// (a yellow sapphire).
constexpr double kSapphireAbsorption[] = {1.2,  1.0,  0.8,  0.6,  0.45, 0.3,  0.2,  0.12, 0.08, 0.05,
                                          0.04, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03};
constexpr int kAbsorptionFirst = 380, kAbsorptionStep = 20;

// The file's own options.
constexpr int kNoIlluminantKind = 3;  // a colour kind of the lights, no illuminant
constexpr PerspectiveView kFilePerspective{{25.0, -2.5, 2.0, 4.5}};
constexpr double kFileFacetValue = 0.5;
constexpr int kFileSpectralMode = 3;
// The Office lighting's spectral mode.
constexpr int kOfficeSpectralMode = 2;
// The light behind the stone under the white ground: the view gives it the
// intensity at which the ground shows white, a radiance of 1 once the
// lighting's scale is applied.
constexpr double kWhiteGroundRadiance = 1.0;
constexpr int kLightBehindStone = 6;  // the second-to-last of the lighting's 8

gemfile::Bytes SapphireCuboidFile() {
  CIsotropicCrystal sapphire;
  sapphire.SetName("Sapphire");
  sapphire.SetDensity(3.99);
  for (int i = 0; i < static_cast<int>(std::size(kSapphireAbsorption)); ++i) {
    const int wavelength = kAbsorptionFirst + i * kAbsorptionStep;
    sapphire.SetRefraction(wavelength, kSapphireIndex);
    sapphire.SetAbsorption(wavelength, kSapphireAbsorption[i]);
  }
  SimulationRecord simulation;
  simulation.adaptationKind = kNoIlluminantKind;
  simulation.hasPerspective = true;
  simulation.perspective = kFilePerspective;
  simulation.sideMask = 1;
  simulation.offSideValue = kFileFacetValue;
  simulation.edgeOnValue = kFileFacetValue;
  simulation.spectralMode = kFileSpectralMode;
  simulation.noDispersion = 1;

  CutRegistry registry;
  registry.RegisterCutTypes();
  std::unique_ptr<DIAMOND> cuboid = registry.MakeCutByTypeId(CUBOID::kTypeId);
  double diameter = kCuboidDiameter, height = kCuboidRelativeHeight;
  cuboid->SetParameter(kParamDiameter, &diameter);
  cuboid->SetParameter(kParamSolidHeight, &height);
  cuboid->Recalculate();

  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(sapphire));
  writer.Add(kGemRecSimulation, gemfile::SimulationRecordBytes(simulation));
  writer.Add(kGemRecObserver, gemfile::ObserverRecordBytes({0.0, 0.0, 600.0}));
  writer.Add(kGemRecCutModel, gemfile::CutModelRecord(*cuboid));
  return writer.Write();
}

// The absorption at a sample of the spectral mode: the 20-point grid holds
// the given values; the 39-point grid takes them at every second sample and
// interpolates linearly between them.
double SapphireAbsorptionAt(int wavelength) {
  const int offset = wavelength - kAbsorptionFirst;
  const int i = offset / kAbsorptionStep;
  if (offset % kAbsorptionStep == 0) return kSapphireAbsorption[i];
  return (kSapphireAbsorption[i] + kSapphireAbsorption[i + 1]) / 2.0;
}

// The sums the scene divides the colour sums by at each spectral mode.
Vec3 MatchingSumsOfMode(int mode) {
  return mode == kFileSpectralMode ? Vec3{10.683517, 10.685734, 10.6769} : Vec3{5.345482, 5.348913, 5.32622};
}

// The colour of the stone where the eye looks straight down through its top
// into the light behind it (the white ground's, radiance 1), with every
// facet letting light through. Fresnel's reflectance at normal incidence is
// R = ((n - 1) / (n + 1))^2 = 0.0773 at the mean index. The sky straight
// above the stone has no light (the reset lighting's nearest disc begins
// 9.5 degrees from the axis; the observer has no disc, or a black one), so
// the reflection at the entry and every exit through the top bring nothing;
// the first exit through the bottom brings (1 - R)^2 exp(-k h) of the light,
// and the energy left for the next one, (1 - R) R^2 exp(-2 k h) < 0.0056,
// is below 0.01 and ends the path. Summed over the mode's samples with the
// CIE 1931 functions, through the display primaries (under kind 0 or kind 3
// alike: kind 3 is no illuminant, and equal energy's white gives the gains
// 1, 100 / (100 (-0.46 + 1.36 + 0.1)) = 1 and 1), divided by the largest
// component when it exceeds 1, raised to the gamma and rounded to bytes.
Rgb8 WorkedStoneBytes(int spectralMode) {
  const CieDataFile cmf("CIE1931-2deg-XYZ.cmf");
  EXPECT_TRUE(cmf.Loaded());
  const double r = std::pow((kSapphireMeanIndex - 1.0) / (kSapphireMeanIndex + 1.0), 2.0);
  const int step = spectralMode == kFileSpectralMode ? 10 : 20;
  Vec3 xyz{0.0, 0.0, 0.0};
  for (int wavelength = 380; wavelength <= 760; wavelength += step) {
    const double radiance =
        kWhiteGroundRadiance * (1.0 - r) * (1.0 - r) * std::exp(-SapphireAbsorptionAt(wavelength) * kCuboidHeight);
    xyz = xyz + radiance * Vec3{cmf.At(0, wavelength), cmf.At(1, wavelength), cmf.At(2, wavelength)};
  }
  const Vec3 sums = MatchingSumsOfMode(spectralMode);
  xyz = {xyz.x / sums.x, xyz.y / sums.y, xyz.z / sums.z};
  const Vec3 linear = Colours().PrimarySetXyzToRgb[kDocumentPrimarySet] * xyz;
  // Inside the display's gamut: no gamut step.
  EXPECT_GT(std::min({linear.x, linear.y, linear.z}), 0.0);
  const double largest = std::max({linear.x, linear.y, linear.z, 1.0});
  const auto byte = [&](double v) {
    return static_cast<int>(std::floor(std::pow(v / largest, kGamma) * 255 + 0.5));
  };
  return {byte(linear.x), byte(linear.y), byte(linear.z)};
}

std::ostream& operator<<(std::ostream& out, const Rgb8& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb8 PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

// The pixels that differ from the ground, and how many of those inside the
// stone (their eight neighbours differ from the ground too) are not black.
struct StonePixels {
  int count = 0;
  int inside = 0;
  int insideNotBlack = 0;
};

StonePixels CountStonePixels(const QImage& image) {
  const QRgb ground = image.pixel(0, 0);
  const auto isStone = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) != ground;
  };
  StonePixels s;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!isStone(x, y)) continue;
      ++s.count;
      bool inside = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) inside = inside && isStone(x + dx, y + dy);
      if (!inside) continue;
      ++s.inside;
      if ((image.pixel(x, y) & 0xFFFFFFu) != 0) ++s.insideNotBlack;
    }
  }
  return s;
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

TEST_F(ColouredStone, ASapphireCuboidIsBlackWhenTracedUnderItsSideMaskAndYellowInHdrWhichHasNoFacetMasks) {
  const QString path = folder_.filePath(QStringLiteral("sapphire-cuboid.gem"));
  app_test::WriteBytes(path.toStdString(), SapphireCuboidFile());
  ASSERT_TRUE(app_test::WaitFor([&] { return !Picture()->IsHdrFrameRunning(); }, kFrameTimeoutMilliseconds));
  if (Picture()->IsHdrDisabled()) app_->Router().Route(kCommandDisableHdr);
  int framesBefore = Picture()->HdrFramesMade();
  ASSERT_TRUE(app_->OpenDocumentFile(path));
  CGemDoc* document = app_->GetDocument();
  const Scene* scene = document->GetScene();
  ASSERT_EQ(scene->GetSpectralMode(), kFileSpectralMode);
  ASSERT_TRUE(scene->GetNoDispersion());
  ASSERT_EQ(scene->GetAdaptationKind(), kNoIlluminantKind);
  ASSERT_NE(scene->GetPerspective(), nullptr);
  ASSERT_EQ(document->GetTestLight()->GetObserverSize(), 0.0);
  ASSERT_EQ(document->GetMaterial()->MeanRefractiveIndex(), kSapphireMeanIndex);

  // With the side mask only the top (facet 0, the one nearest the eye) lets
  // light of the lighting through. The edge-on value, set after the off-side
  // value, leaves the bottom's value at 0 and gives 0.5 only to the sides,
  // which no path reaches before its energy falls below 0.01. Every exit
  // through the top looks into the dark sky over the stone: nothing comes
  // back. The HDR picture is shaded from the path's exits alone, which know
  // nothing of facet masks: it shows the stone as if the mask were off.
  const Rgb8 black{0, 0, 0};
  const Rgb8 fileYellow = WorkedStoneBytes(kFileSpectralMode);
  const Rgb8 officeYellow = WorkedStoneBytes(kOfficeSpectralMode);
  struct Step {
    const char* lighting;
    int command;  // 0: as the file opened
    bool sideMask;
    Rgb8 traced, hdr;
  };
  const Step steps[] = {
      {"the file's own", 0, true, black, fileYellow},
      {"Office", kCommandLightingOffice, false, officeYellow, officeYellow},
      {"the file's own, restored", kCommandLightingOriginal, true, black, fileYellow},
  };
  for (const Step& step : steps) {
    if (step.command != 0) {
      ASSERT_TRUE(app_test::WaitFor([&] { return !Picture()->IsHdrFrameRunning(); }, kFrameTimeoutMilliseconds));
      framesBefore = Picture()->HdrFramesMade();
      app_->Router().Route(step.command);
    }
    ASSERT_EQ(document->GetStoneBody()->GetSideMask(), step.sideMask) << step.lighting;
    app_->Router().Route(kCommandBackgroundWhite);
    const TestLight* lighting = document->GetTestLight();
    double intensity = 0.0;
    lighting->GetLightIntensity(kLightBehindStone, intensity);
    ASSERT_NEAR(intensity * lighting->Scale(), kWhiteGroundRadiance, 1e-6);
    for (bool hdr : {true, false}) {
      SCOPED_TRACE(std::string(hdr ? "HDR" : "traced") + " picture under " + step.lighting + " lighting");
      if (Picture()->IsHdrDisabled() == hdr) app_->Router().Route(kCommandDisableHdr);
      ASSERT_EQ(Picture()->TraceMode(), hdr ? kHdrTrace : kZoneTrace);
      const QImage picture = ShownPicture(hdr, framesBefore);
      app_test::SaveTestPicture(
          picture, QStringLiteral("sapphire-cuboid-%1-%2.png").arg(step.command).arg(hdr ? "hdr" : "traced"));
      EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb8{255, 255, 255}));
      const StonePixels stone = CountStonePixels(picture);
      ASSERT_GT(stone.count, picture.width() * picture.height() / 10);
      const Rgb8 expected = hdr ? step.hdr : step.traced;
      if (expected == black) {
        EXPECT_EQ(stone.insideNotBlack, 0) << "of " << stone.inside;
      }
      const Rgb8 centre = PixelAt(picture, picture.width() / 2, picture.height() / 2);
      EXPECT_NEAR(centre.r, expected.r, 3) << centre << " against " << expected;
      EXPECT_NEAR(centre.g, expected.g, 3) << centre << " against " << expected;
      EXPECT_NEAR(centre.b, expected.b, 3) << centre << " against " << expected;
    }
  }
  EXPECT_TRUE(messages_.texts.empty());
}

}  // namespace
}  // namespace gem
