// The HDR library's environment image: every texel in its own direction, a
// smooth sky read back between texels, and small lights seen at their size
// through the refined texels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hdrlib/EnvironmentMap.h"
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

}  // namespace
}  // namespace hdr_test
