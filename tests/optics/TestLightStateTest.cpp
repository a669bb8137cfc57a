// The lighting environment's state: construction, turns of the stone and of
// the lights, the modified flags, the colour sets, the per-light accessors
// and the latitude-longitude preview.

#include "optics/TestLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour/NonLinTrans3d.h"
#include "geometry/Frame.h"

namespace gem {
namespace {

constexpr double kPi = 3.141592653589793;

FrameMatrix TurnAboutY(double radians) {
  return FrameMatrix(Frame(Quat::FromAxisAngle({0.0, 1.0, 0.0}, radians)));
}

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(TestLightConstruction, FirstLightOnAllSoftFlareWeightedLineColours) {
  TestLight lighting(4);
  ASSERT_EQ(lighting.LightCount(), 4);
  EXPECT_EQ(lighting.GetLightFlags(0), Light::kOn | Light::kSoftEdge);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(lighting.GetLightFlags(i), Light::kSoftEdge);
  EXPECT_EQ(lighting.DrawingOrder(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(lighting.GetFlare().Flags(), Flare::kCoverageWeighted);
  EXPECT_EQ(lighting.ColourSetInUse(), kLineColourSet);
  EXPECT_EQ(lighting.GetSpectralTables(3).table, ColourSetSpectrum(kLineColourSet, 3).table);
  EXPECT_EQ(lighting.GetVersion(), 2);
  EXPECT_EQ(TestLight(0).LightCount(), 1);
  const Light& light = lighting.LightAt(1);
  EXPECT_EQ(light.Radius(), 10000.0);
  EXPECT_EQ(light.RadiusSquared(), 1e8);
  EXPECT_EQ(light.Distance(), 1000.0);
  EXPECT_EQ(light.Direction(), (Vec3{0.0, 0.0, 1.0}));
}

TEST(TestLightColourSets, SwitchingTheSetReappliesEveryLightsKind) {
  TestLight lighting(3);
  lighting.SetLightKind(0, 1);
  lighting.SetLightKind(1, kIlluminantA);
  lighting.SetFlareKind(6);
  lighting.SetColourSet(kBandColourSet);
  EXPECT_EQ(lighting.LightAt(0).Spectrum().table, ColourSetSpectrum(kBandColourSet, 1).table);
  EXPECT_EQ(lighting.LightAt(1).Spectrum().table, IlluminantSpectrum(kIlluminantA).table);
  EXPECT_EQ(lighting.LightAt(2).Spectrum().table, EqualEnergySpectrum().table);
  // The flare keeps the tables it was given until its kind is set again.
  EXPECT_EQ(lighting.GetFlare().Spectrum().table, ColourSetSpectrum(kLineColourSet, 6).table);
  lighting.SetFlareKind(6);
  EXPECT_EQ(lighting.GetFlare().Spectrum().table, ColourSetSpectrum(kBandColourSet, 6).table);
  // A band colour's XYZ: its band's share of the equal-energy white.
  double x = 0, y = 0, z = 0;
  lighting.SetLightIntensity(0, 2.0);
  lighting.GetLightColourXYZ(0, x, y, z);
  EXPECT_GT(x, y);
  EXPECT_GT(y, 0.0);
  EXPECT_NEAR(z, 0.0, 1e-3);
}

TEST(TestLightTransforms, TurnsFollowTheObserverOrTheStone) {
  TestLight lighting(3);
  lighting.SetLightDirection(0, 30.0, 10.0);
  lighting.SetLightDirection(1, -40.0, 20.0);
  lighting.SetLightFollowsObserver(1, true);
  lighting.SetLightIsObserver(2, true);
  lighting.GetFlare().SetCount(4);
  const std::vector<Vec3> discs = lighting.GetFlare().Directions();
  const Vec3 fixed = lighting.LightAt(0).Direction();
  const Vec3 follower = lighting.LightAt(1).Direction();
  const FrameMatrix turn = TurnAboutY(kPi / 2);

  // A turn of the stone moves the observer and what is bound to it.
  lighting.Transform(turn);
  ExpectNear(lighting.Axis(), {1.0, 0.0, 0.0});
  ExpectNear(lighting.UpAxis(), {0.0, 1.0, 0.0});
  EXPECT_EQ(lighting.LightAt(0).Direction(), fixed);
  ExpectNear(lighting.LightAt(1).Direction(), turn.Apply(follower));
  ExpectNear(lighting.LightAt(2).Direction(), {1.0, 0.0, 0.0});
  EXPECT_EQ(lighting.GetFlare().Directions(), discs);

  // Turning the directions moves every light and the flare; two turns add.
  lighting.RestoreDirections();
  lighting.TransformDirections(turn);
  lighting.TransformDirections(turn);
  ExpectNear(lighting.LightAt(0).Direction(), {-fixed.x, fixed.y, -fixed.z});
  ExpectNear(lighting.GetFlare().Directions()[3], {-discs[3].x, discs[3].y, -discs[3].z});
  ExpectNear(lighting.Axis(), {0.0, 0.0, 1.0});
  lighting.RestoreDirections();
  EXPECT_EQ(lighting.LightAt(0).Direction(), fixed);
  EXPECT_EQ(lighting.LightAt(1).Direction(), follower);
  EXPECT_EQ(lighting.GetFlare().Directions(), discs);
  EXPECT_EQ(lighting.Axis(), (Vec3{0.0, 0.0, 1.0}));
}

TEST(TestLightModified, OwnFlagOrTheFlaresClearingClearsBoth) {
  TestLight lighting(2);
  EXPECT_TRUE(lighting.IsModified());
  lighting.SetModified(false);
  EXPECT_FALSE(lighting.IsModified());
  EXPECT_FALSE(lighting.GetFlare().IsModified());
  lighting.GetFlare().SetIntensity(2.0);
  EXPECT_TRUE(lighting.IsModified());
  lighting.SetModified(false);
  // A light's own flag is not consulted; the accessors mark the lighting.
  Light& unconsulted = const_cast<Light&>(lighting.LightAt(1));
  unconsulted.SetIntensity(3.0);
  EXPECT_TRUE(unconsulted.IsModified());
  EXPECT_FALSE(lighting.IsModified());
  lighting.SetLightIntensity(1, 4.0);
  EXPECT_TRUE(lighting.IsModified());
  lighting.SetModified(true);
  lighting.GetFlare().SetModified(false);
  lighting.SetModified(true);
  EXPECT_FALSE(lighting.GetFlare().IsModified());
}

TEST(TestLightAccessors, AnIndexOutsideTheLightsChangesNothing) {
  TestLight lighting(2);
  const std::string before =
      std::to_string(lighting.GetLightFlags(0)) + std::to_string(lighting.LightAt(1).Radius());
  for (int i : {-1, 2, 1 << 30}) {
    SCOPED_TRACE(i);
    lighting.SetLightFlags(i, 7);
    lighting.SetLightIntensity(i, 9.0);
    lighting.SetLightExponent(i, 9.0);
    lighting.SetLightDirection(i, 9.0, 9.0);
    lighting.SetLightDistance(i, 9.0);
    lighting.SetLightRadius(i, 9.0);
    lighting.SetLightKind(i, 9);
    lighting.SetLightIsObserver(i, true);
    lighting.SetLightFollowsObserver(i, true);
    double intensity = -1, x = -1, y = -1, z = -1;
    lighting.GetLightIntensity(i, intensity);
    lighting.GetLightColourXYZ(i, x, y, z);
    EXPECT_EQ(intensity, 0.0);
    EXPECT_EQ(x + y + z, 0.0);
    EXPECT_EQ(lighting.GetLightKind(i), 0);
    EXPECT_EQ(lighting.GetLightFlags(i), 0u);
  }
  EXPECT_EQ(std::to_string(lighting.GetLightFlags(0)) + std::to_string(lighting.LightAt(1).Radius()), before);
  double intensity = 0;
  lighting.SetLightIntensity(1, 0.75);
  lighting.GetLightIntensity(1, intensity);
  EXPECT_EQ(intensity, 0.75);
}

// With a light that fills the upper sky evenly at intensity 1 (equal
// energy), each channel's radiance plus the ambient term times the CIE RGB
// columns gives XYZ (1 + a) (1, 1, 1) above and a (1, 1, 1) below.
TEST(LatLongPreview, AddsTheXyzOfEveryDirectionThroughTheConverter) {
  TestLight lighting(1);
  lighting.SetLightFlags(0, Light::kOn);
  lighting.SetLightExponent(0, 0.0);
  lighting.SetLightRadius(0, 1e9);
  lighting.SetAmbient(0.25);
  const int width = 8, height = 6;
  std::vector<float> pixels(4 * width * height, 0.5f);
  std::vector<float*> rows(height);
  for (int r = 0; r < height; ++r) rows[r] = pixels.data() + 4 * width * r;
  const NLT_xx_xx_xx identity(Matrix3d::Identity());
  lighting.RenderLatLong(rows.data(), width, height, &identity);
  for (int r = 0; r < height; ++r) {
    const double theta = r * kPi / height;
    const double expected = 0.5 + (theta < kPi / 2 ? 1.25 : 0.25);
    for (int c = 0; c < width; ++c) {
      SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(c));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(rows[r][4 * c + k], expected, 1e-4);
      EXPECT_EQ(rows[r][4 * c + 3], 0.5f);
    }
  }
  // Nothing happens without rows, converter or height.
  lighting.RenderLatLong(nullptr, width, height, &identity);
  lighting.RenderLatLong(rows.data(), width, height, nullptr);
  lighting.RenderLatLong(rows.data(), width, 0, &identity);
  EXPECT_NEAR(rows[0][0], 1.75, 1e-4);
}

// Column c looks along the azimuth pi + 2 pi c / width: a light on +x shows
// in the middle column of the row at the horizon.
TEST(LatLongPreview, ColumnsRunFromMinusXRoundThePole) {
  TestLight lighting(1);
  lighting.SetLightFlags(0, Light::kOn);
  lighting.SetLightExponent(0, 0.0);
  lighting.SetLightDirection(0, 90.0, 0.0);  // +x
  lighting.SetLightDistance(0, 100.0);
  lighting.SetLightRadius(0, 10.0);
  const int width = 16, height = 8;
  std::vector<float> pixels(4 * width * height, 0.0f);
  std::vector<float*> rows(height);
  for (int r = 0; r < height; ++r) rows[r] = pixels.data() + 4 * width * r;
  const NLT_xx_xx_xx identity(Matrix3d::Identity());
  lighting.RenderLatLong(rows.data(), width, height, &identity);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const bool lit = r == height / 2 && c == width / 2;
      EXPECT_EQ(rows[r][4 * c + 1] > 0.5f, lit) << r << ", " << c;
    }
  }
}

}  // namespace
}  // namespace gem
