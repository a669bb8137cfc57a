// The flare's discs: where the quasi-random sequence puts them, how the
// count keeps or renews them, and the radiance and transmission of a disc.

#include "optics/Flare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/Quat.h"
#include "optics/TestLight.h"

namespace gem {
namespace {

constexpr double kPi = 3.141592653589793;

Flare FlareOf(int count, double azimuth, double elevation) {
  Flare flare;
  flare.SetFlags(Flare::kOn);
  flare.SetCount(count);
  flare.SetDirection(azimuth, elevation);
  return flare;
}

// About the axis +z the discs are the sphere sequence itself: heights from
// the base-2 radical inverse (0.5, 0.25, 0.75, ...), azimuths from the
// base-3 one (1/3, 2/3, 1/9, ...). The first point lies on the equator and
// is skipped.
TEST(FlareDiscs, FollowTheQuasiRandomSphereSequence) {
  const Flare flare = FlareOf(3, 0.0, 0.0);
  const auto point = [](double u, double w) {
    const double z = 2 * u - 1, r = std::sqrt(1 - z * z);
    return Vec3{r * std::cos(2 * kPi * w), r * std::sin(2 * kPi * w), z};
  };
  const Vec3 expected[3] = {point(0.25, 2.0 / 3), point(0.75, 1.0 / 9), point(0.125, 4.0 / 9)};
  ASSERT_EQ(flare.Directions().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(flare.Directions()[i].x, expected[i].x, 1e-12);
    EXPECT_NEAR(flare.Directions()[i].y, expected[i].y, 1e-12);
    EXPECT_NEAR(flare.Directions()[i].z, expected[i].z, 1e-12);
  }
}

TEST(FlareDiscs, StayClearOfTheGreatCirclePerpendicularToTheAxis) {
  const double azimuth = 30.0, elevation = 50.0;
  const Flare flare = FlareOf(500, azimuth, elevation);
  const double a = azimuth * kPi / 180, e = elevation * kPi / 180;
  const Vec3 axis{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
  int nearPole = 0;
  for (const Vec3& d : flare.Directions()) {
    EXPECT_NEAR(Length(d), 1.0, 1e-12);
    EXPECT_GE(std::fabs(Dot(d, axis)), 0.1 - 1e-12);
    if (Dot(d, axis) > 0.9) ++nearPole;
  }
  // Spread evenly: the cap within acos(0.9) of the axis holds 5 % of the
  // sphere, the band left out 10 %, so about 500 x 0.05 / 0.9 of the discs.
  EXPECT_NEAR(nearPole, 500 * 0.05 / 0.9, 4);
  EXPECT_EQ(flare.Directions(), FlareOf(500, azimuth, elevation).Directions());
}

TEST(FlareDiscs, ALowerCountKeepsTheDiscsAHigherOneRenewsThem) {
  Flare flare = FlareOf(20, 10.0, -30.0);
  const std::vector<Vec3> placed = flare.Directions();
  flare.SetModified(false);
  flare.SetCount(5);
  EXPECT_EQ(flare.Count(), 5);
  EXPECT_FALSE(flare.IsModified());
  EXPECT_EQ(flare.Directions(), placed);
  // A ray along disc 6 no longer meets a disc in use.
  EXPECT_EQ(flare.GetTransmission(placed[6]), 1.0);
  EXPECT_EQ(flare.GetTransmission(placed[4]), 0.0);
  flare.SetCount(30);
  EXPECT_TRUE(flare.IsModified());
  ASSERT_EQ(flare.Directions().size(), 30u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(flare.Directions()[i], placed[i]) << i;
}

TEST(FlareDiscs, RadianceAndTransmissionOfADisc) {
  Flare flare = FlareOf(4, 0.0, 90.0);
  flare.SetIntensity(3.0);
  flare.SetDistance(1000.0);
  flare.SetRadius(50.0);
  const Vec3 centre{0.0, 0.0, 0.0};
  const Vec3 along = flare.Directions()[2];
  EXPECT_NEAR(flare.GetRadiance(kSingleValue, kMeanWavelength, centre, along), 3.0, 1e-12);
  EXPECT_EQ(flare.GetTransmission(along), 0.0);
  // Off the disc's centre by an angle within its angular radius asin(0.05):
  // the hit counts with the cosine to the disc's direction.
  Vec3 across = Cross(along, Vec3{1.0, 0.0, 0.0});
  across.SetLength(1.0);
  const double inside = 0.9 * std::atan(0.05);
  const Vec3 tilted = std::cos(inside) * along + std::sin(inside) * across;
  EXPECT_NEAR(flare.GetRadiance(kSingleValue, kMeanWavelength, centre, tilted), 3.0 * std::cos(inside), 1e-12);
  const double outside = 1.1 * std::asin(0.05);
  const Vec3 missed = std::cos(outside) * along + std::sin(outside) * across;
  EXPECT_EQ(flare.GetRadiance(kSingleValue, kMeanWavelength, centre, missed), 0.0);
  EXPECT_EQ(flare.GetTransmission(missed), 1.0);
  flare.SetFlags(0);
  EXPECT_EQ(flare.GetRadiance(kSingleValue, kMeanWavelength, centre, along), 0.0);
  EXPECT_EQ(flare.GetTransmission(along), 1.0);
}

// A disc of radius 0 met at its centre lies on its rim: a flare disc counts
// it (|Q|^2 <= r^2), a light disc does not (|Q|^2 < r^2).
TEST(FlareDiscs, TheRimOfAFlareDiscIsInside) {
  Flare flare = FlareOf(1, 0.0, 0.0);
  flare.SetDistance(0.0);
  flare.SetRadius(0.0);
  const Vec3 centre{0.0, 0.0, 0.0};
  EXPECT_NEAR(flare.GetRadiance(kSingleValue, kMeanWavelength, centre, flare.Directions()[0]), 1.0, 1e-12);
  Light light;
  light.SetFlags(Light::kOn);
  light.SetDistance(0.0);
  light.SetRadius(0.0);
  EXPECT_EQ(light.GetTransmission(centre, light.Direction(), 10.0), 1.0);
  // A radius beyond the distance never blocks.
  flare.SetDistance(10.0);
  flare.SetRadius(20.0);
  EXPECT_EQ(flare.GetTransmission(flare.Directions()[0]), 1.0);
}

// The first disc in order that the ray meets, found by trying every disc:
// what the flare's radiance must agree with, whatever shortcut it takes.
double FirstDiscMet(const Flare& flare, const Vec3& p, const Vec3& d) {
  for (int i = 0; i < flare.Count(); ++i) {
    const Vec3& di = flare.Directions()[static_cast<std::size_t>(i)];
    const double c = Dot(di, d);
    if (c <= 0.0) continue;
    const Vec3 q = p + ((flare.Distance() - Dot(di, p)) / c) * d - flare.Distance() * di;
    if (LengthSquared(q) <= flare.RadiusSquared()) return flare.Intensity() * c;
  }
  return 0.0;
}

// Rays from points in and around a stone, aimed at and about the discs
// (inside, on and just outside their rims), of a flare turned as a view
// turns it: the radiance meets exactly the discs the exhaustive search meets.
TEST(FlareDiscs, RadianceMeetsTheSameDiscsAsTryingEveryDisc) {
  Flare flare = FlareOf(91, 30.0, -60.0);
  flare.SetRadius(875.0);
  flare.TransformDirections(FrameMatrix(Frame(Quat::FromAxisAngle({0.3, 1.0, 0.2}, 0.7))));
  std::uint64_t state = 12345;
  auto uniform = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  int met = 0, covered = 0;
  for (int k = 0; k < 20000; ++k) {
    const Vec3 p{8 * uniform() - 4, 8 * uniform() - 4, 8 * uniform() - 4};
    const Vec3& aim = flare.Directions()[static_cast<std::size_t>(k % flare.Count())];
    const double spread = 0.5 * uniform();
    Vec3 d = aim + Vec3{spread * (uniform() - 0.5), spread * (uniform() - 0.5), spread * (uniform() - 0.5)};
    d.SetLength(1.0);
    const double expected = FirstDiscMet(flare, p, d);
    met += expected > 0.0;
    ASSERT_EQ(flare.Radiance(0, 0, p, d), expected) << "ray " << k;
    // The one pass over the discs for both the cover and the radiance
    // finds what the two separate tests find.
    double transmission = -1.0;
    RayRadiance radiance{};
    flare.Along(p, d, &transmission, &radiance);
    ASSERT_EQ(transmission, flare.GetTransmission(d)) << "ray " << k;
    ASSERT_EQ(radiance.At(1.0), expected) << "ray " << k;
    covered += transmission == 0.0;
  }
  EXPECT_GT(covered, 1000);
  EXPECT_GT(met, 2000);
  EXPECT_LT(met, 18000);
}

TEST(FlareDiscs, LuminanceCountsTheDiscsCoverage) {
  Flare flare = FlareOf(91, 0.0, 0.0);
  flare.SetIntensity(4.0);
  flare.SetDistance(446.080308);
  flare.SetRadius(15.0);
  EXPECT_NEAR(flare.GetLuminance(), 15.0 / 446.080308 * 91 * 4.0, 1e-6);
  flare.SetDistance(0.0);
  EXPECT_NEAR(flare.GetLuminance(), 91 * 4.0, 1e-6 * 91 * 4.0);
}

// In the lighting environment the flare is laid over the lights: weighted
// by its own coverage (bit 1) or added whole, occluding (bit 2) or not.
TEST(FlareInLighting, CoverageAndOcclusionBits) {
  const struct {
    const char* name;
    std::uint32_t flags;
    double expected;  // along a disc: lights S = 0.5, flare 2.0
  } kCases[] = {
      {"added", Flare::kOn, 0.5 + 2.0},
      {"occluding", Flare::kOn | Flare::kOccluding, 2.0},
      {"weighted, occluding", Flare::kOn | Flare::kOccluding | Flare::kCoverageWeighted, 2.0},
      {"weighted", Flare::kOn | Flare::kCoverageWeighted, 0.5 + 2.0},
      {"off", Flare::kCoverageWeighted, 0.5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestLight lighting(1);
    lighting.SetLightFlags(0, Light::kOn);
    lighting.SetLightExponent(0, 0.0);
    lighting.SetLightIntensity(0, 0.5);
    Flare& flare = lighting.GetFlare();
    flare.SetCount(3);
    flare.SetDirection(0.0, 60.0);
    flare.SetIntensity(2.0);
    flare.SetDistance(1000.0);
    flare.SetRadius(1.0);
    flare.SetFlags(c.flags);
    // Along a disc that faces the light's side of the sky.
    Vec3 along{0.0, 0.0, 0.0};
    for (const Vec3& d : flare.Directions()) {
      if (d.z > 0.3) along = d;
    }
    ASSERT_GT(along.z, 0.3);
    const Vec3 centre{0.0, 0.0, 0.0};
    EXPECT_NEAR(lighting.GetRadiance(kSingleValue, kMeanWavelength, centre, along), c.expected, 1e-12);
  }
}

}  // namespace
}  // namespace gem
