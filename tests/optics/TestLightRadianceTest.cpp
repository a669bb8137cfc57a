// Radiance and luminance of the lighting environment against the closed
// forms of single known lights: a disc of given radius and brightness seen
// from inside, on and outside its rim, hard and soft, occluding or adding,
// the hemisphere model, and the observer's disc.

#include "optics/TestLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "optics/LightingPresets.h"
#include "optics/SpectralSampling.h"
#include "platform/strings/LightingPresetIds.h"

namespace gem {
namespace {

constexpr double kDegree = 0.017453292519943295;
const Vec3 kCentre{0.0, 0.0, 0.0};

// A unit ray direction at `degrees` from +z towards +x.
Vec3 RayAt(double degrees) { return {std::sin(degrees * kDegree), 0.0, std::cos(degrees * kDegree)}; }

// A lighting with one light on +z: distance 100, radius 50 (its rim 26.565
// degrees from the axis), intensity 2, fall-off cos^2, scale 1.5.
struct OneDisc {
  static constexpr double kDistance = 100.0;
  static constexpr double kRadius = 50.0;
  static constexpr double kIntensity = 2.0;
  static constexpr double kExponent = 2.0;
  static constexpr double kScale = 1.5;

  explicit OneDisc(std::uint32_t flags) : lighting(1) {
    lighting.SetLightFlags(0, flags);
    lighting.SetLightDirection(0, 0.0, 0.0);
    lighting.SetLightDistance(0, kDistance);
    lighting.SetLightRadius(0, kRadius);
    lighting.SetLightIntensity(0, kIntensity);
    lighting.SetLightExponent(0, kExponent);
    lighting.SetScale(kScale);
  }

  static double RimDegrees() { return std::atan(kRadius / kDistance) / kDegree; }
  // What the light sends along a ray at `degrees` that meets it whole.
  static double Full(double degrees) {
    return kScale * kIntensity * std::pow(std::cos(degrees * kDegree), kExponent);
  }

  TestLight lighting;
};

TEST(OneDiscRadiance, HardAndSoftEdgesFollowTheirClosedForms) {
  constexpr double kEdge = 0.5;  // degrees
  const double rim = OneDisc::RimDegrees();
  const struct {
    const char* name;
    std::uint32_t flags;
    double degrees;
    double covered;  // the share of the light that shows: 1 - transmission
  } kCases[] = {
      {"hard, on the axis", Light::kOn, 0.0, 1.0},
      {"hard, inside", Light::kOn, rim - 1.0, 1.0},
      {"hard, just inside", Light::kOn, rim - 1e-6, 1.0},
      {"hard, just outside", Light::kOn, rim + 1e-6, 0.0},
      {"hard, outside", Light::kOn, rim + 1.0, 0.0},
      {"soft, on the axis", Light::kOn | Light::kSoftEdge, 0.0,
       1.0 - 1.0 / (std::exp(rim / kEdge * std::log(97.0 / 3.0)) + 1.0)},
      {"soft, an edge width inside", Light::kOn | Light::kSoftEdge, rim - kEdge, 0.97},
      {"soft, on the rim", Light::kOn | Light::kSoftEdge, rim, 0.5},
      {"soft, an edge width outside", Light::kOn | Light::kSoftEdge, rim + kEdge, 0.03},
      {"soft, far outside", Light::kOn | Light::kSoftEdge, rim + 20.0, 0.0},
      {"off", Light::kSoftEdge, 0.0, 0.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OneDisc disc(c.flags);
    disc.lighting.SetEdgeWidth(kEdge);
    const double radiance = disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(c.degrees));
    EXPECT_NEAR(radiance, c.covered * OneDisc::Full(c.degrees), 1e-9);
  }
}

// Far enough outside a soft rim the logistic step is exactly 1 and is not
// worked out: the transmission is bit for bit the full formula's, at every
// sharpness, from inside the disc to far outside it.
TEST(OneDiscRadiance, TheSoftRimSkipsOnlyStepsThatAreExactly1) {
  OneDisc one(Light::kOn | Light::kSoftEdge);
  const Light& light = one.lighting.LightAt(0);
  for (double sharpness :
       {TestLight::kEdgeLogit / TestLight::kDefaultEdgeWidth, TestLight::kMaxSharpness, 1.0, 0.05}) {
    SCOPED_TRACE(sharpness);
    const Light::SoftRim rim = light.SoftRimOf(sharpness);
    int skipped = 0;
    for (double degrees = 0.0; degrees < 89.0; degrees += 0.0137) {
      const Vec3 p{0.3, -0.2, 0.1};
      const Vec3 d = RayAt(degrees);
      const double full = light.GetTransmission(p, d, sharpness);
      ASSERT_EQ(light.GetTransmission(p, d, rim), full) << degrees;
      skipped += full == 1.0 && degrees > OneDisc::RimDegrees() + 45.0 / sharpness;
    }
    if (sharpness >= 1.0) {
      EXPECT_GT(skipped, 0);
    }
  }
}

TEST(OneDiscRadiance, TheRimOfAHardDiscIsOutside) {
  OneDisc disc(Light::kOn);
  // Parallel to the axis from a point one radius off it: the ray meets the
  // disc's plane exactly on the rim.
  const Vec3 p{OneDisc::kRadius, 0.0, 0.0};
  const Vec3 d{0.0, 0.0, 1.0};
  EXPECT_EQ(disc.lighting.LightAt(0).GetTransmission(p, d, disc.lighting.Sharpness()), 1.0);
  EXPECT_EQ(disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, p, d), 0.0);
  const Vec3 inside{OneDisc::kRadius - 1e-9, 0.0, 0.0};
  EXPECT_EQ(disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, inside, d), OneDisc::Full(0.0));
}

TEST(OneDiscRadiance, RaysAwayFromTheLightGetNothingAndAreNotBlocked) {
  OneDisc disc(Light::kOn | Light::kOccluding);
  for (double degrees : {90.0, 120.0, 180.0}) {
    SCOPED_TRACE(degrees);
    EXPECT_EQ(disc.lighting.LightAt(0).GetTransmission(kCentre, RayAt(degrees), 10.0), 1.0);
    EXPECT_EQ(disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(degrees)), 0.0);
  }
}

TEST(OneDiscRadiance, FallOffSpectrumAndLuminance) {
  OneDisc disc(Light::kOn);
  disc.lighting.SetLightExponent(0, 0.0);  // no fall-off
  EXPECT_NEAR(disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(20.0)),
              OneDisc::kScale * OneDisc::kIntensity, 1e-12);
  disc.lighting.SetLightKind(0, kIlluminantD65);
  const double* d65 = IlluminantSpectrum(kIlluminantD65).table[kSamples20];
  EXPECT_NEAR(disc.lighting.GetRadiance(kSamples20, 560, kCentre, RayAt(20.0)),
              OneDisc::kScale * OneDisc::kIntensity * d65[9], 1e-12);
  EXPECT_NEAR(disc.lighting.GetRadiance(kRgbChannels, 545, kCentre, RayAt(20.0)),
              OneDisc::kScale * OneDisc::kIntensity * 1.033431, 1e-12);
  // The luminance: every on light's intensity times its spectrum's
  // luminance (1 for every kind), times the scale, plus the ambient term.
  disc.lighting.SetAmbient(0.25);
  EXPECT_NEAR(disc.lighting.GetLuminance(), OneDisc::kScale * OneDisc::kIntensity + 0.25, 1e-6);
  disc.lighting.SetLightFollowsObserver(0, true);
  EXPECT_NEAR(disc.lighting.GetLuminance(), 0.25, 1e-12);
  EXPECT_EQ(disc.lighting.GetAmbient(), 0.25);
}

TEST(OneDiscRadiance, TheHemisphereModelLightsTheHalfSpaceInFrontOfIt) {
  TestLight lighting(1);
  lighting.SetLightFlags(0, Light::kOn | Light::kHemisphere);
  lighting.SetLightDirection(0, 180.0, 0.0);  // from below: (0, 0, -1)
  lighting.SetLightIntensity(0, 3.0);
  const Vec3 below{0.0, 0.0, -0.001};
  for (double degrees : {0.0, 40.0, 90.0, 150.0}) {
    SCOPED_TRACE(degrees);
    const Vec3 d = -RayAt(degrees);  // at `degrees` from the light's direction
    const double half = std::cos(degrees * kDegree / 2.0);
    EXPECT_NEAR(lighting.GetRadiance(kSingleValue, kMeanWavelength, below, d), 3.0 * std::pow(half, 4), 1e-12);
  }
  // From a point above the stone's centre the light shows nothing.
  EXPECT_EQ(lighting.GetRadiance(kSingleValue, kMeanWavelength, Vec3{0.0, 0.0, 0.001}, Vec3{0.0, 0.0, -1.0}), 0.0);
}

// A near disc in front of a far one: an occluding disc hides what lies
// behind it, a non-occluding one adds to it; a hemisphere light hides all.
TEST(Composite, NearerLightsAreLaidOverFartherOnes) {
  const struct {
    const char* name;
    std::uint32_t nearFlags;
    double expected;
  } kCases[] = {
      {"adding", Light::kOn, 0.5 + 0.25},
      {"occluding", Light::kOn | Light::kOccluding, 0.5},
      {"near one off", 0, 0.25},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestLight lighting(2);
    // Light 0 is the near one, light 1 the far one: the order must come
    // from the distances, not the indices.
    for (int i = 0; i < 2; ++i) {
      lighting.SetLightDirection(i, 0.0, 0.0);
      lighting.SetLightExponent(i, 0.0);
    }
    lighting.SetLightFlags(0, c.nearFlags);
    lighting.SetLightDistance(0, 50.0);
    lighting.SetLightRadius(0, 10.0);
    lighting.SetLightIntensity(0, 0.5);
    lighting.SetLightFlags(1, Light::kOn);
    lighting.SetLightDistance(1, 500.0);
    lighting.SetLightRadius(1, 1000.0);
    lighting.SetLightIntensity(1, 0.25);
    EXPECT_NEAR(lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(5.0)), c.expected, 1e-12);
    // Outside the near disc only the far one shows.
    EXPECT_NEAR(lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(30.0)), 0.25, 1e-12);
  }
}

TEST(Composite, LightsAreSortedByDistanceWithHemisphereLightsFirst) {
  TestLight lighting(5);
  const double distances[5] = {300.0, 100.0, 300.0, 50.0, 200.0};
  for (int i = 0; i < 5; ++i) lighting.SetLightDistance(i, distances[i]);
  lighting.SetLightFlags(4, Light::kHemisphere);
  lighting.SetLightFlags(2, Light::kHemisphere | Light::kOn);
  lighting.SortLights(5);
  // Hemisphere lights in index order, then the others by distance, equal
  // distances (lights 0 and 2 would be) in index order.
  EXPECT_EQ(lighting.DrawingOrder(), (std::vector<int>{2, 4, 3, 1, 0}));
}

// A hemisphere light farther away than a light after it in the list: the
// passes must still come to an end (the ideal-scope preset has one).
TEST(Composite, AHemisphereLightFartherThanTheNextOneStillSorts) {
  TestLight lighting(3);
  lighting.SetLightFlags(0, Light::kOn | Light::kHemisphere);
  lighting.SetLightDistance(0, 102.0);
  lighting.SetLightDistance(1, 8.0);
  lighting.SetLightDistance(2, 10.0);
  lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(0.0));
  EXPECT_EQ(lighting.DrawingOrder(), (std::vector<int>{0, 1, 2}));
  // A distance set through the accessor sorts again at the next query.
  lighting.SetLightDistance(1, 20.0);
  lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(0.0));
  EXPECT_EQ(lighting.DrawingOrder(), (std::vector<int>{0, 2, 1}));
}

// The observer's disc of radius s at distance d on the axis, seen from the
// centre: a ray at angle a from the axis is inside when sin a < s / d.
struct ObserverDisc {
  static constexpr double kSize = 30.0;
  static constexpr double kDistance = 600.0;
  static constexpr double kRadiance = 0.4;
  static constexpr double kBackground = 0.8;
  static constexpr double kScale = 2.0;

  explicit ObserverDisc(bool soft) : lighting(1) {
    // Light 0 fills the whole upper sky evenly: the background S.
    lighting.SetLightFlags(0, Light::kOn);
    lighting.SetLightExponent(0, 0.0);
    lighting.SetLightRadius(0, 1e9);
    lighting.SetLightIntensity(0, kBackground);
    lighting.GetFlare().SetFlags(soft ? Flare::kCoverageWeighted : 0);
    lighting.SetObserverDistance(kDistance);
    lighting.SetObserverSize(kSize);
    lighting.SetObserverRadiance(kRadiance);
    lighting.SetScale(kScale);
  }

  static double RimDegrees() { return std::asin(kSize / kDistance) / kDegree; }

  TestLight lighting;
};

TEST(Observer, TheHardDiscShowsItsOwnRadiance) {
  ObserverDisc disc(false);
  const double rim = ObserverDisc::RimDegrees();
  const struct {
    const char* name;
    double degrees;
    double expected;
  } kCases[] = {
      {"on the axis", 0.0, ObserverDisc::kScale * ObserverDisc::kRadiance},
      {"inside", rim - 0.01, ObserverDisc::kScale * ObserverDisc::kRadiance},
      {"outside", rim + 0.01, ObserverDisc::kScale * ObserverDisc::kBackground},
      {"behind", 180.0, 0.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(c.degrees)), c.expected,
                1e-12);
  }
}

TEST(Observer, TheSoftDiscBlendsLinearlyOverTheEdgeWidth) {
  ObserverDisc disc(true);
  const double width = 0.4;
  disc.lighting.SetEdgeWidth(width);
  const double rim = ObserverDisc::RimDegrees();
  for (double offset : {-1.0, -0.4, -0.3, 0.0, 0.1, 0.4, 2.0}) {
    SCOPED_TRACE(offset);
    const double g = std::clamp((offset / width + 1.0) / 2.0, 0.0, 1.0);
    const double expected =
        ObserverDisc::kScale * (g * ObserverDisc::kBackground + (1.0 - g) * ObserverDisc::kRadiance);
    EXPECT_NEAR(disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, RayAt(rim + offset)), expected,
                1e-9);
  }
}

TEST(Observer, TheAspectStretchesTheDiscAlongTheUpAxis) {
  ObserverDisc disc(false);
  disc.lighting.SetObserverAspect(2.0);
  const double inRound = std::tan(std::asin(ObserverDisc::kSize / ObserverDisc::kDistance));
  const auto radianceAlong = [&](double x, double y) {
    Vec3 d{x, y, 1.0};
    d.SetLength(1.0);
    return disc.lighting.GetRadiance(kSingleValue, kMeanWavelength, kCentre, d);
  };
  const double inside = ObserverDisc::kScale * ObserverDisc::kRadiance;
  const double outside = ObserverDisc::kScale * ObserverDisc::kBackground;
  EXPECT_NEAR(radianceAlong(0.99 * inRound, 0.0), inside, 1e-12);
  EXPECT_NEAR(radianceAlong(1.01 * inRound, 0.0), outside, 1e-12);
  EXPECT_NEAR(radianceAlong(0.0, 1.98 * inRound), inside, 1e-12);
  EXPECT_NEAR(radianceAlong(0.0, 2.02 * inRound), outside, 1e-12);
}

TEST(Observer, AnObserverLightTakesTheSize) {
  TestLight lighting(4);
  EXPECT_EQ(lighting.GetObserverSize(), 0.0);
  lighting.SetObserverSize(7.0);
  EXPECT_EQ(lighting.OwnObserverSize(), 7.0);
  EXPECT_EQ(lighting.GetObserverSize(), 7.0);
  lighting.SetLightIsObserver(2, true);
  lighting.SetLightIsObserver(3, true);
  lighting.SetObserverSize(5.0);
  EXPECT_EQ(lighting.LightAt(2).Radius(), 5.0);
  EXPECT_EQ(lighting.LightAt(2).RadiusSquared(), 25.0);
  EXPECT_EQ(lighting.LightAt(3).Radius(), 5.0);
  EXPECT_EQ(lighting.OwnObserverSize(), 0.0);
  EXPECT_EQ(lighting.GetObserverSize(), 5.0);
  lighting.SetLightRadius(3, 9.0);
  EXPECT_EQ(lighting.GetObserverSize(), 5.0);  // the first observer light's
}

TEST(Observer, HalvingTheDistanceDoublesTheFollowersAngleAndHalvesTheirDistance) {
  TestLight lighting(3);
  lighting.SetObserverDistance(400.0);
  lighting.SetLightDirection(0, 10.0, 0.0);
  lighting.SetLightDirection(1, -20.0, 15.0);
  lighting.SetLightDistance(1, 300.0);
  lighting.SetLightFollowsObserver(1, true);
  lighting.SetLightIsObserver(2, true);
  const Vec3 axis{0.0, 0.0, 1.0};
  const double before = std::acos(Dot(axis, lighting.LightAt(1).Direction()));
  lighting.SetObserverDistance(200.0);
  EXPECT_NEAR(std::acos(Dot(axis, lighting.LightAt(1).Direction())), 2.0 * before, 1e-9);
  EXPECT_NEAR(lighting.LightAt(1).Distance(), 150.0, 1e-9);
  // The light turns within its plane through the axis.
  const Vec3 d = lighting.LightAt(1).Direction();
  EXPECT_NEAR(std::atan2(d.y, d.x),
              std::atan2(std::sin(15 * kDegree), std::sin(-20 * kDegree) * std::cos(15 * kDegree)), 1e-9);
  EXPECT_EQ(lighting.LightAt(1).InitialDirection(), d);
  EXPECT_EQ(lighting.LightAt(2).Distance(), 200.0);
  EXPECT_EQ(lighting.LightAt(0).Azimuth(), 10.0);  // a fixed light stays
  EXPECT_EQ(lighting.ObserverDistance(), 200.0);
  // A distance of 0 moves the observer only.
  lighting.SetObserverDistance(0.0);
  EXPECT_EQ(lighting.LightAt(1).Distance(), 150.0);
  EXPECT_EQ(lighting.LightAt(2).Distance(), 0.0);
}

TEST(SoftEdgeSetting, EdgeWidthAndSharpnessAreTwoViewsOfOneSetting) {
  EXPECT_EQ(TestLight::kEdgeLogit, std::log(97.0 / 3.0));
  TestLight lighting(1);
  EXPECT_NEAR(lighting.Sharpness(), 9.93171, 1e-5);
  EXPECT_EQ(lighting.EdgeWidth(), 0.35);
  const struct {
    const char* name;
    bool byWidth;
    double value;
    double width, sharpness;
  } kCases[] = {
      {"width 0.5", true, 0.5, 0.5, 3.4760986898352733 / 0.5},
      {"width 0", true, 0.0, 0.0, 100.0},
      {"width 0.01 caps the sharpness", true, 0.01, 0.01, 100.0},
      {"sharpness 10", false, 10.0, 0.34760986898352733, 10.0},
      {"sharpness 0", false, 0.0, 2.0, 0.0},
      {"sharpness 1 caps the width", false, 1.0, 2.0, 1.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.byWidth) {
      lighting.SetEdgeWidth(c.value);
    } else {
      lighting.SetSharpness(c.value);
    }
    EXPECT_NEAR(lighting.EdgeWidth(), c.width, 1e-12);
    EXPECT_NEAR(lighting.Sharpness(), c.sharpness, 1e-12);
  }
}

// A lighting asked once may be shared by threads: each gets, for all the
// wavelengths of a ray at once, what one thread gets one wavelength at a
// time.
TEST(Composite, ThreadsSharingALightingGetWhatOneThreadGetsWavelengthByWavelength) {
  constexpr int kRays = 3000;
  constexpr int kThreads = 4;
  for (int preset : {kOfficeLightingText, kDiscoLightingText}) {
    SCOPED_TRACE(preset);
    auto lighting = LoadLightingPresetObject(preset);
    ASSERT_NE(lighting, nullptr);
    std::vector<Vec3> points, directions;
    std::uint64_t state = 99;
    auto uniform = [&state] {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    for (int k = 0; k < kRays; ++k) {
      points.push_back({6 * uniform() - 3, 6 * uniform() - 3, 6 * uniform() - 3});
      Vec3 d{2 * uniform() - 1, 2 * uniform() - 1, 2 * uniform() - 1};
      directions.push_back(d.SetLength(1.0));
    }
    const std::uint32_t* wavelengths = SpectralWavelengths(kSamples20);
    constexpr int kCount = kSpectralSampleCounts[kSamples20];
    std::vector<double> expected(static_cast<std::size_t>(kRays) * kCount);
    for (int k = 0; k < kRays; ++k)
      for (int j = 0; j < kCount; ++j)
        expected[static_cast<std::size_t>(k) * kCount + j] =
            lighting->GetRadiance(kSamples20, wavelengths[j], points[k], directions[k]);
    std::vector<std::vector<double>> got(kThreads, std::vector<double>(expected.size()));
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int k = 0; k < kRays; ++k)
          lighting->GetRadiances(kSamples20, kCount, wavelengths, points[k], directions[k],
                                 got[t].data() + static_cast<std::size_t>(k) * kCount);
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(got[t], expected) << "thread " << t;
  }
}

// A lighting of many lights, only one of them on, sheds what a lighting of
// that one light sheds (the ray's state of many lights is kept apart from
// that of a few).
TEST(Composite, OneLightOnAmongManyShedsWhatItShedsAlone) {
  TestLight alone(1);
  TestLight many(40);
  many.SetLightFlags(0, Light::kSoftEdge);
  many.SetLightFlags(35, Light::kOn | Light::kSoftEdge);
  for (double degrees = 0.0; degrees < 180.0; degrees += 1.7) {
    const Vec3 d = RayAt(degrees);
    const double expected = alone.GetRadiance(kSamples20, 560, kCentre, d);
    EXPECT_EQ(many.GetRadiance(kSamples20, 560, kCentre, d), expected) << degrees;
    double both[2];
    const std::uint32_t wavelengths[2] = {560, 560};
    many.GetRadiances(kSamples20, 2, wavelengths, kCentre, d, both);
    EXPECT_EQ(both[0], expected) << degrees;
    EXPECT_EQ(both[1], expected) << degrees;
  }
  EXPECT_GT(alone.GetRadiance(kSamples20, 560, kCentre, RayAt(0.0)), 0.0);
}

}  // namespace
}  // namespace gem
