// The scene facade: its defaults, display modes and counts from files, the
// spectral samplings and the illuminant whites of the adaptation against
// the published CIE values, the display transform and its lifetime, display
// colours, the viewer and its projection, and the sample grid.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "colour/ColourConstants.h"
#include "optics/Scene.h"
#include "optics/SpectralSampling.h"
#include "tests/support/OpticsFixtures.h"

namespace optics_test {
namespace {

TEST(SceneDefaults, ANewSceneTracesForHdrWithTheDefaultSettings) {
  const std::unique_ptr<Scene> scene = CreateScene();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->GetFlags(), 7u);
  EXPECT_EQ(scene->GetTraceMode(), kHdrTrace);
  EXPECT_EQ(scene->GetFacetImageDepth(), 2);
  EXPECT_EQ(scene->GetMaxRaySegments(), 8);
  EXPECT_EQ(scene->GetPassFlags(), 4u);
  EXPECT_EQ(scene->GetGamma(), 0.454545);
  EXPECT_EQ(scene->GetPictureScale(), 1.0);
  EXPECT_EQ(scene->GetFacetImageMinimum(), 0.01);
  EXPECT_EQ(scene->GetZoneExpansion(), 0.001);
  EXPECT_EQ(scene->GetDisplayTransformKind(), kGamutFaceTransform);
  EXPECT_EQ(scene->GetAdaptationKind(), 0);
  EXPECT_EQ(scene->GetAdaptationDegree(), 0.95);
  EXPECT_EQ(scene->GetUseCat97(), 0);
  EXPECT_FALSE(scene->GetNoDispersion());
  EXPECT_EQ(scene->GetSpectralMode(), kSamples20);
  EXPECT_EQ(scene->GetSampleCount(), 20);
  EXPECT_TRUE(scene->GetDefaultDisplayMatrix() == Colours().DisplayRgbMatrix[7]);
  EXPECT_TRUE(scene->GetDisplayMatrix() == scene->GetDefaultDisplayMatrix());
  EXPECT_EQ(scene->GetDefaultDisplayMatrix().rows[0], (Vec3{2.22, -0.42, -0.8}));
  EXPECT_TRUE(scene->IsModified());
  EXPECT_EQ(scene->GetLighting(), nullptr);
  EXPECT_EQ(scene->GetStoneBody(), nullptr);
  EXPECT_EQ(scene->GetEyes(), nullptr);
  EXPECT_EQ(scene->GetPerspective(), nullptr);
  EXPECT_EQ(scene->GetSampleReceiver(), nullptr);
  const SampleGrid* grid = scene->GetBigGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->width, 100);
  EXPECT_EQ(grid->rows, 101);
  EXPECT_EQ(grid->extraCapacity, 100);
}

TEST(SceneDefaults, DisplayModesChangeTheFlags) {
  const std::unique_ptr<Scene> scene = CreateScene();
  scene->SetDisplayMode(kColourDisplayMode);
  EXPECT_EQ(scene->GetFlags(), 0x23u);
  scene->SetDisplayMode(kGreyDisplayMode);
  EXPECT_EQ(scene->GetFlags(), 0x27u);
  scene->SetDisplayMode(kColourDisplayMode);
  EXPECT_EQ(scene->GetFlags(), 0x23u);
}

// Depth and segment counts come from gem files: values beyond what a pass
// can bear are refused and the setting stays.
TEST(SceneDefaults, CountsFromFilesOutsideTheirBoundsAreRefused) {
  const std::unique_ptr<Scene> scene = CreateScene();
  struct Case {
    const char* name;
    int value;
    bool taken;
  };
  const Case depths[] = {{"zero", 0, true},
                         {"bound", kMaxFacetImageDepth, true},
                         {"negative", -1, false},
                         {"beyond", kMaxFacetImageDepth + 1, false},
                         {"huge", 1 << 30, false}};
  for (const Case& c : depths) {
    SCOPED_TRACE(c.name);
    scene->SetFacetImageDepth(3);
    EXPECT_EQ(scene->SetFacetImageDepth(c.value), c.taken);
    EXPECT_EQ(scene->GetFacetImageDepth(), c.taken ? c.value : 3);
  }
  const Case segments[] = {{"zero", 0, true},
                           {"bound", kMaxRaySegments, true},
                           {"negative", -5, false},
                           {"beyond", kMaxRaySegments + 1, false}};
  for (const Case& c : segments) {
    SCOPED_TRACE(c.name);
    scene->SetMaxRaySegments(30);
    EXPECT_EQ(scene->SetMaxRaySegments(c.value), c.taken);
    EXPECT_EQ(scene->GetMaxRaySegments(), c.taken ? c.value : 30);
  }
}

TEST(SceneSampling, EveryModeHasItsTablesAndOthersFallBackToTwentySamples) {
  struct Case {
    int mode, expectedMode, count;
    std::uint32_t first, step;
    Vec3 sums;
  };
  const Case cases[] = {
      {1, 1, 3, 435, 0, {1, 1, 1}},
      {2, 2, 20, 380, 20, {5.345482, 5.348913, 5.32622}},
      {3, 3, 39, 380, 10, {10.683517, 10.685734, 10.6769}},
      {4, 4, 77, 380, 5, {21.371223, 21.371219, 21.37154}},
      {0, 2, 20, 380, 20, {5.345482, 5.348913, 5.32622}},
      {5, 2, 20, 380, 20, {5.345482, 5.348913, 5.32622}},
  };
  const std::unique_ptr<Scene> scene = CreateScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    scene->SetSpectralSampling(c.mode);
    EXPECT_EQ(scene->GetSpectralMode(), c.expectedMode);
    ASSERT_EQ(scene->GetSampleCount(), c.count);
    EXPECT_EQ(scene->GetWavelengths()[0], c.first);
    if (c.step) EXPECT_EQ(scene->GetWavelengths()[c.count - 1], 760u);
    else EXPECT_EQ(scene->GetWavelengths()[2], 700u);
    const double* sums = scene->GetMatchingSums();
    EXPECT_EQ(sums[0], c.sums.x);
    EXPECT_EQ(sums[1], c.sums.y);
    EXPECT_EQ(sums[2], c.sums.z);
    // The sums are the column sums of the CIE table at that sampling (the
    // 20-sample ybar sum is the standard table's to the last digit).
    Vec3 column{0, 0, 0};
    for (int i = 0; i < c.count; ++i)
      column = column + Vec3{scene->GetMatchingTable()[i][0], scene->GetMatchingTable()[i][1],
                             scene->GetMatchingTable()[i][2]};
    EXPECT_NEAR(column.x, sums[0], 2e-4);
    EXPECT_NEAR(column.y, sums[1], 2e-6);
    EXPECT_NEAR(column.z, sums[2], 2e-4);
  }
}

// The adaptation maps the illuminant's own white onto equal energy. Taking
// the published CIE 1931 2-degree white instead must land within what the
// sampled spectra allow (about three decimals of the white; illuminant C at
// 20 samples is farthest off, 0.4 % in Z).
TEST(SceneAdaptation, PublishedWhitesOfTheIlluminantsBecomeEqualEnergy) {
  struct Case {
    const char* name;
    int kind;
    Vec3 white;
  };
  const Case cases[] = {
      {"A", 8, {1.09850, 1, 0.35585}},    {"B", 9, {0.99072, 1, 0.85223}},    {"C", 10, {0.98074, 1, 1.18232}},
      {"D55", 11, {0.95682, 1, 0.92149}}, {"D65", 12, {0.95047, 1, 1.08883}}, {"D75", 13, {0.94972, 1, 1.22638}},
  };
  const std::unique_ptr<Scene> scene = CreateScene();
  for (int mode : {kRgbChannels, kSamples20, kSamples39, kSamples77}) {
    scene->SetSpectralSampling(mode);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at mode " + std::to_string(mode));
      scene->SetAdaptationKind(c.kind);
      const Vec3 adapted = scene->AdaptColour(100.0 * c.white);
      EXPECT_NEAR(adapted.x, 100.0, 0.5);
      EXPECT_NEAR(adapted.y, 100.0, 0.5);
      EXPECT_NEAR(adapted.z, 100.0, 0.5);
    }
  }
  scene->SetAdaptationKind(0);
  EXPECT_EQ(scene->AdaptColour({0.3, 0.5, 0.7}), (Vec3{0.3, 0.5, 0.7}));
}

TEST(SceneDisplayTransform, IsMadeOncePerChangeOfItsSettings) {
  const std::unique_ptr<Scene> scene = CreateScene();
  const NonLinTrans3d* first = scene->GetDisplayTransform();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<const NLT_14_02_02*>(first), nullptr);
  // Calls and setters that change nothing keep the pointer valid.
  EXPECT_EQ(scene->GetDisplayTransform(), first);
  scene->ColourToDisplay({0.2, 0.3, 0.4});
  scene->SetDisplayMatrix(scene->GetDisplayMatrix());
  scene->SetDisplayTransformKind(kGamutFaceTransform);
  scene->SetSpectralSampling(kSamples20);
  scene->SetAdaptationKind(0);
  EXPECT_EQ(scene->GetDisplayTransform(), first);

  struct Case {
    const char* name;
    int kind;
    bool plain, face, edge;
  };
  const Case kinds[] = {{"plain", 0, true, false, false},
                        {"face", 1, false, true, false},
                        {"edge", 2, false, false, true},
                        {"other", 7, false, false, true}};
  for (const Case& c : kinds) {
    SCOPED_TRACE(c.name);
    scene->SetDisplayTransformKind(c.kind);
    const NonLinTrans3d* t = scene->GetDisplayTransform();
    EXPECT_EQ(dynamic_cast<const NLT_xx_xx_xx*>(t) != nullptr, c.plain);
    EXPECT_EQ(dynamic_cast<const NLT_14_02_02*>(t) != nullptr, c.face);
    EXPECT_EQ(dynamic_cast<const NLT_15_02_02*>(t) != nullptr, c.edge);
  }
  // The display matrix in use, with the adaptation, is the linear part.
  scene->SetDisplayTransformKind(kGreyPullTransform);
  scene->SetDisplayMatrix(Matrix3d::Diagonal(2.0, 3.0, 4.0));
  double out[3], in[3] = {1.0, 1.0, 1.0};
  scene->GetDisplayTransform()->ApplyMatrix(out, in);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[2], 4.0);
  // The CAT97 choice gives the scene's own chromatic-adaptation transform,
  // made with the display matrix; an unknown choice before any transform
  // of its own has nothing.
  scene->SetUseCat97(1);
  const auto* cat = dynamic_cast<const NLT_CAT97*>(scene->GetDisplayTransform());
  ASSERT_NE(cat, nullptr);
  EXPECT_TRUE(cat->DisplayMatrix() == Matrix3d::Diagonal(2.0, 3.0, 4.0));
  const std::unique_ptr<Scene> fresh = CreateScene();
  fresh->SetUseCat97(2);
  EXPECT_EQ(fresh->GetDisplayTransform(), nullptr);
  EXPECT_EQ(fresh->ColourToDisplay({0.5, 0.5, 0.5}), (Vec3{0, 0, 0}));
}

// With the plain transform over the identity matrix a display colour is
// the XYZ itself before the two display steps.
TEST(SceneDisplayColour, ScaledToFullScaleOrGreyThenRaisedToTheGamma) {
  const std::unique_ptr<Scene> scene = CreateScene();
  scene->SetDisplayMatrix(Matrix3d::Identity());
  scene->SetDisplayTransformKind(kGreyPullTransform);
  scene->SetGamma(1.0);
  // Without the colour flag: the grey mean.
  Vec3 c = scene->ColourToDisplay({0.3, 0.6, 0.9});
  EXPECT_NEAR(c.x, 0.6, 1e-15);
  EXPECT_NEAR(c.z, 0.6, 1e-15);
  scene->SetDisplayMode(kColourDisplayMode);
  c = scene->ColourToDisplay({1.5, 0.5, 0.3});
  EXPECT_NEAR(c.x, 1.0, 1e-15);
  EXPECT_NEAR(c.y, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(c.z, 0.2, 1e-15);
  scene->SetGamma(1.0 / 2.2);
  c = scene->ColourToDisplay({0.25, 0.0, 0.5});
  EXPECT_NEAR(c.x, std::pow(0.25, 1.0 / 2.2), 1e-15);
  EXPECT_EQ(c.y, 0.0);
  EXPECT_NEAR(c.z, std::pow(0.5, 1.0 / 2.2), 1e-15);
}

// A display colour is never negative nor beyond full scale: every spectral
// colour through the scene's own default pipeline.
TEST(SceneDisplayColour, SpectralColoursStayInsideTheDisplay) {
  const std::unique_ptr<Scene> scene = CreateScene();
  scene->SetDisplayMode(kColourDisplayMode);
  scene->SetSpectralSampling(kSamples77);
  for (int kind : {kGreyPullTransform, kGamutFaceTransform, kGamutEdgeTransform}) {
    scene->SetDisplayTransformKind(kind);
    for (int i = 0; i < scene->GetSampleCount(); ++i) {
      const auto& m = scene->GetMatchingTable()[i];
      for (double scale : {0.1, 1.0, 10.0}) {
        const Vec3 c = scene->ColourToDisplay(scale * Vec3{m[0], m[1], m[2]});
        SCOPED_TRACE(scene->GetWavelengths()[i]);
        for (double v : {c.x, c.y, c.z}) {
          EXPECT_GE(v, 0.0);
          EXPECT_LE(v, 1.0);
        }
      }
    }
  }
}

TEST(SceneModified, TheLightingsFlagCountsAndClearingClearsBoth) {
  UniformSky sky(1.0);
  struct FlaggedSky : UniformSky {
    using UniformSky::UniformSky;
    bool IsModified() const override { return flag; }
    void SetModified(bool m) override { flag = m; }
    bool flag = true;
  } lighting(1.0);
  const std::unique_ptr<Scene> scene = CreateScene();
  scene->SetModified(false);
  EXPECT_FALSE(scene->IsModified());
  scene->SetLighting(&lighting);
  scene->SetModified(false);
  EXPECT_FALSE(lighting.flag);
  lighting.flag = true;
  EXPECT_TRUE(scene->IsModified());
}

TEST(SceneViewer, SeparationOfTheDefaultEyes) {
  Eyes eyes;
  EXPECT_EQ(eyes.distance, 1000.0);
  EXPECT_NEAR(eyes.halfAngle, 0.0329880, 1e-7);
  EXPECT_DOUBLE_EQ(eyes.GetSeparation(), 66.0);
  eyes.SetSeparation(66.0);
  EXPECT_DOUBLE_EQ(eyes.halfAngle, std::atan(0.033));
  eyes.distance = 600.0;
  EXPECT_DOUBLE_EQ(eyes.GetSeparation(), 39.6);
}

TEST(SceneViewer, EyePositionByEyeModeAndPerspective) {
  const std::unique_ptr<Scene> scene = CreateScene();
  Eyes eyes;
  scene->SetEyes(&eyes);
  struct Case {
    int mode;
    double k;
  };
  for (const Case& c :
       {Case{kCentreEye, 0.0}, Case{kLeftEye, -33.0}, Case{kRightEye, 33.0}, Case{kBothEyes, 0.0}}) {
    SCOPED_TRACE(c.mode);
    eyes.eyeMode = c.mode;
    EXPECT_DOUBLE_EQ(scene->GetEyePosition().k, c.k);
    EXPECT_EQ(scene->GetEyePosition().D, 1000.0);
  }
  PerspectiveView perspective;
  perspective.P[0] = 25.0;
  perspective.P[1] = -2.5;
  scene->SetPerspective(&perspective);
  EXPECT_DOUBLE_EQ(scene->GetEyePosition().D, 250.0);
  perspective.P[1] = 0.0;
  EXPECT_EQ(scene->GetEyePosition().D, 1000000.0);
  // Without a viewer the default distance.
  scene->SetPerspective(nullptr);
  scene->SetEyes(nullptr);
  EXPECT_EQ(scene->GetEyePosition().D, 1000.0);
}

TEST(SceneViewer, CentralProjectionOntoThePicturePlane) {
  const EyeProjection centre{100.0, 0.0};
  // A point halfway to the eye doubles its distance from the axis.
  EXPECT_EQ(PerspectiveView::Project(centre, {1.0, -2.0, 50.0}), (Vec3{2.0, -4.0, 0.0}));
  EXPECT_EQ(PerspectiveView::Project(centre, {1.0, -2.0, 0.0}), (Vec3{1.0, -2.0, 0.0}));
  // At or behind the eye: the scale 1000.
  EXPECT_EQ(PerspectiveView::Project(centre, {1.0, 1.0, 100.0}), (Vec3{1000.0, 1000.0, 0.0}));
  EXPECT_EQ(PerspectiveView::Project(centre, {1.0, 1.0, 150.0}), (Vec3{1000.0, 1000.0, 0.0}));
  // A side eye shifts x by (1 - s) k / (128 |1 - s| + 2).
  const EyeProjection left{100.0, -33.0};
  const Vec3 p = PerspectiveView::Project(left, {1.0, 1.0, 50.0});
  EXPECT_DOUBLE_EQ(p.x, 2.0 + (1.0 - 2.0) * -33.0 / (128.0 + 2.0));
  EXPECT_EQ(p.y, 2.0);
}

TEST(SampleGrid, InitReleaseAndInitAgain) {
  SampleGrid grid;
  EXPECT_EQ(grid.width, 0);
  EXPECT_EQ(grid.free, 1);
  EXPECT_EQ(grid.ready, 0);
  ASSERT_TRUE(grid.Init(100, 101, 100));
  EXPECT_EQ(grid.extraCount, 100);
  EXPECT_EQ(grid.extraCapacity, 100);
  // Every array exists at its size and reads zeros.
  grid.pointRows[100][99] = {1, 2, 3};
  grid.directionRows[0][0] = {1, 2, 3};
  grid.extraWeights[99] = 1.0;
  EXPECT_EQ(grid.exitFlags[100], 0);
  EXPECT_EQ(grid.oddFlags[100], 0);
  EXPECT_EQ(grid.exitWeights[100], 0.0);
  EXPECT_EQ(grid.vertices[99], (Vec3{0, 0, 0}));
  ASSERT_TRUE(grid.Init(5, 0, 0));  // a grid without rows holds its outline only
  EXPECT_EQ(grid.rows, 0);
  EXPECT_EQ(grid.extraCount, 0);
  EXPECT_EQ(grid.extraPoints, nullptr);
  ASSERT_TRUE(grid.Init(0, 7, 3));
  grid.Release();
  EXPECT_EQ(grid.pointRows, nullptr);
  EXPECT_EQ(grid.width + grid.rows + grid.extraCapacity + grid.extraCount, 0);
  EXPECT_FALSE(grid.Init(-1, 5, 5));
  EXPECT_EQ(grid.vertices, nullptr);
  EXPECT_FALSE(grid.Init(SampleGrid::kMaxDimension + 1, 1, 0));
}

}  // namespace
}  // namespace optics_test
