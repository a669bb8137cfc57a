// The HDR library's environment image: every texel in its own direction, a
// smooth sky read back between texels, small lights seen at their size
// through the refined texels, how near their rims every direction lies, and
// the lighting asked directly as the map was made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hdrlib/EnvironmentMap.h"
#include "optics/SpectralSampling.h"
#include "tests/hdrlib/HdrTestSupport.h"

namespace hdr_test {
namespace {

using namespace gem::hdr;

// The environment's cube map: at the centre of every texel of every face,
// a direction of any length finds that texel's own value (the lighting in
// that direction); between texel centres and across face edges a smooth sky
// is read back closely.
TEST(HdrEnvironment, EveryTexelIsFoundInItsOwnDirectionAndASmoothSkyReadsBackBetweenThem) {
  auto radiance = [](const Vec3& d) { return 2.0 + d.x + 0.5 * d.y * d.y - 0.7 * d.z; };
  DirectionalSky sky([&](const Vec3& d) { return radiance(d); });
  EnvironmentRequest request;
  request.sampleCount = 1;
  request.faceSize = 16;
  EnvironmentMap map;
  ASSERT_TRUE(map.Build(sky, request));
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        const Vec3 d = CubeTexelDirection(face, column, row, 16);
        ASSERT_FLOAT_EQ(map.Lookup(2.5 * d, 0), static_cast<float>(radiance(d)));
      }
    }
  }
  double worst = 0.0;
  for (int k = 0; k < 5000; ++k) {
    // Directions spread over the sphere (a spiral of even area).
    const double z = 1.0 - (k + 0.5) / 2500.0, r = std::sqrt(1.0 - z * z), phi = 2.399963229728653 * k;
    const Vec3 d{r * std::cos(phi), r * std::sin(phi), z};
    float all[1];
    map.LookupAll(d, all);
    EXPECT_EQ(all[0], map.Lookup(d, 0));
    worst = std::max(worst, std::fabs(static_cast<double>(all[0]) - radiance(d)));
  }
  // Bilinear over the faces; within half a texel of a face's rim the
  // lookup holds the rim texels' values (a sky that changes by about 1.2
  // per radian moves 0.04 over half a texel there).
  EXPECT_LT(worst, 0.05);
}

// A light smaller than a texel, centred where four texels meet: no texel
// centre sees it, yet the map shows it at its radiance where it is, and the
// sky around it where it is not, through the finer texels about it.
TEST(HdrEnvironment, ALightSmallerThanATexelIsSeenAtItsSizeThroughTheRefinedTexels) {
  constexpr int kSize = 32;
  constexpr double kLight = 10.0, kSky = 0.1;
  const double radius = 1.2 * std::numbers::pi / 180.0;  // a texel spans about 2.8 degrees
  // The corner of four texels of the +z face.
  Vec3 centre{0.25, 0.25, 1.0};
  centre.SetLength(1.0);
  DirectionalSky sky(
      [&](const Vec3& d) { return std::acos(std::min(Dot(d, centre), 1.0)) < radius ? kLight : kSky; });
  EnvironmentRequest request;
  request.sampleCount = 1;
  request.faceSize = kSize;
  EnvironmentMap map;
  ASSERT_TRUE(map.Build(sky, request));
  EXPECT_GT(map.RefinedTexels(), 0);
  EXPECT_LE(map.RefinedTexels(), 16);
  // The four texel centres about the light see only the sky.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(map.Lookup(CubeTexelDirection(4, 19 + k % 2, 11 + k / 2, kSize), 0), static_cast<float>(kSky));
  EXPECT_NEAR(map.Lookup(centre, 0), kLight, 1e-4);
  float all[1];
  map.LookupAll(centre, all);
  EXPECT_EQ(all[0], map.Lookup(centre, 0));
  // Three light radii away the sky is back.
  const Vec3 aside = centre + Vec3{3.0 * radius, 0.0, 0.0};
  EXPECT_NEAR(map.Lookup(aside, 0), kSky, 1e-4);
}

// Away from the rims of its lights the lighting asked directly, from any
// point of the stone, gives what the map holds there: at every sample of a
// coloured light (its own spectral factors) and with the ambient term,
// which alone lights the dark sky.
TEST(HdrEnvironment, AwayFromTheRimsTheLightingAskedDirectlyGivesTheMapsValueAtEverySample) {
  constexpr int kSize = 32, kSamples = 20;
  constexpr double kAmbient = 0.05;
  const auto lighting = OneSmallLight(30.0, 20.0, 100.0, 25.0, 3.0, kAmbient, 3);
  EnvironmentRequest request;
  request.faceSize = kSize;
  request.spectralMode = kSamples20;
  request.sampleCount = kSamples;
  request.wavelengths = SpectralWavelengths(kSamples20);
  EnvironmentMap map;
  ASSERT_TRUE(map.Build(*lighting, request));
  ASSERT_GT(map.RefinedTexels(), 0);
  EXPECT_FALSE(map.AnswersExactly());
  map.AnswerExactlyFrom(lighting.get());
  ASSERT_TRUE(map.AnswersExactly());
  const Vec3 inStone{0.3, -0.2, 0.1};
  int lit = 0, dark = 0;
  for (int face = 0; face < 6; ++face) {
    for (int row = 0; row < kSize; ++row) {
      for (int column = 0; column < kSize; ++column) {
        const Vec3 d = CubeTexelDirection(face, column, row, kSize);
        if (map.TexelsFromRefined(d) <= 1) continue;
        float exact[kSamples];
        map.Exact(inStone, d, exact);
        for (int s = 0; s < kSamples; ++s) {
          ASSERT_FLOAT_EQ(exact[s], map.Lookup(d, s)) << face << " " << column << " " << row << " " << s;
          ASSERT_FLOAT_EQ(map.Exact(inStone, d, s), exact[s]);
        }
        const float ambient = static_cast<float>(kAmbient);
        const bool inLight = std::any_of(exact, exact + kSamples, [&](float v) { return v > ambient; });
        lit += inLight;
        dark += !inLight;
        if (!inLight) {
          EXPECT_TRUE(std::all_of(exact, exact + kSamples, [&](float v) { return v == ambient; }));
        }
      }
    }
  }
  EXPECT_GT(lit, 10);
  EXPECT_GT(dark, 1000);
}

// The angle of a direction from the rim of a light disc seen from the
// centre, whose centre lies in unit direction c at the rim's angle a.
double AngleFromRim(const Vec3& d, const Vec3& c, double a) {
  Vec3 unit = d;
  unit.SetLength(1.0);
  return std::fabs(std::acos(std::clamp(Dot(unit, c), -1.0, 1.0)) - a);
}

// How near a rim every direction lies, in texels: a direction at angle t
// from a light's rim lies within t / StepAngleNear texels (and the texel
// the rim passes) of a refined texel, so that NearRim holds for it, also
// where the rim crosses from one face to the next (a light centred on an
// edge of the cube, at the corner of three faces) or lies on the next face
// alone (a light just beside an edge); far from every rim, beyond the
// reach measured.
TEST(HdrEnvironment, EveryDirectionNearARimLiesWithinItsAngleInTexelsOfARefinedTexel) {
  constexpr int kSize = 128;
  struct Case {
    const char* name;
    double azimuth, elevation;
  };
  for (const Case c : {Case{"on an edge", 45.0, 0.0}, Case{"at a corner", 45.0, 35.264389682754654},
                       Case{"beside an edge", 51.5, 0.0}}) {
    SCOPED_TRACE(c.name);
    const auto lighting = OneSmallLight(c.azimuth, c.elevation, 100.0, 10.0, 3.0, 0.0);
    EnvironmentRequest request;
    request.faceSize = kSize;
    request.sampleCount = 1;
    EnvironmentMap map;
    ASSERT_TRUE(map.Build(*lighting, request));
    const Vec3 centre = DirectionFromAngles(c.azimuth, c.elevation);
    const double rim = std::atan(10.0 / 100.0);
    int near = 0, far = 0;
    for (int k = 0; k < 200000; ++k) {
      // Directions spread evenly over the cap within 6 rim angles of the light.
      const double z = 1.0 - (1.0 - std::cos(6.0 * rim)) * (k + 0.5) / 200000.0, r = std::sqrt(1.0 - z * z);
      const double phi = 2.399963229728653 * k;
      Vec3 side = Cross(centre, Vec3{0.0, 1.0, 0.0});
      if (LengthSquared(side) < 1e-12) side = Vec3{1.0, 0.0, 0.0};
      side.SetLength(1.0);
      const Vec3 up = Cross(side, centre);
      const Vec3 d = z * centre + r * std::cos(phi) * side + r * std::sin(phi) * up;
      const double angle = AngleFromRim(d, centre, rim);
      const int texels = map.TexelsFromRefined(d);
      const double step = map.StepAngleNear(d);
      ASSERT_GT(step, 0.0);
      if (angle <= EnvironmentMap::kMeasuredReach * step) {
        ASSERT_LE(texels, static_cast<int>(std::ceil(angle / step)) + 1) << k << ": " << angle / step;
        ASSERT_TRUE(map.NearRim(d, angle));
        ++near;
      }
      // Farther from the rim than the reach spans at the largest texel step
      // (2 / size, across a diagonal).
      if (angle > std::sqrt(2.0) * (EnvironmentMap::kMeasuredReach + 2) * 2.0 / kSize) {
        EXPECT_GT(texels, EnvironmentMap::kMeasuredReach);
        ++far;
      }
    }
    EXPECT_GT(near, 10000);
    EXPECT_GT(far, 10000);
  }
}

}  // namespace
}  // namespace hdr_test
