// The HDR library's spectral tracer of the stone against closed forms: a
// slab's series of internal reflections, a lossless stone under a uniform
// sky, Beer-Lambert absorption along the path, a nearby light seen from
// where the light leaves, the facet hints and the walk from a guess, and
// the indices it gives each wavelength.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/SceneConverters.h"
#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/StoneSearch.h"
#include "hdrlib/StoneTracer.h"
#include "optics/SpectralSampling.h"
#include "optics/StoneMesh.h"
#include "optics/TreeFromFacets.h"
#include "tests/hdrlib/HdrTestSupport.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/RegistryStones.h"

namespace hdr_test {
namespace {

using namespace gem::hdr;

// The environment of a sky at the twenty samples of the picture's spectral
// mode, and the stone's indices there (the document's diamond).
EnvironmentMap TwentySampleMap(IOVLighting& sky, int faceSize) {
  EnvironmentRequest request;
  request.sampleCount = 20;
  request.wavelengths = SpectralWavelengths(kSamples20);
  request.faceSize = faceSize;
  EnvironmentMap map;
  EXPECT_TRUE(map.Build(sky, request));
  return map;
}

std::vector<double> TwentySampleDiamondIndices() {
  return ShiftedDiamondIndices(2.41625, SpectralWavelengths(kSamples20), 20);
}

// A sky of one radiance behind a slab seen along -z and another in front
// of it, at every sample.
EnvironmentMap BehindAndInFront(double behind, double front, int samples) {
  DirectionalSky sky([&](const Vec3& d) { return d.z < 0.0 ? behind : front; });
  EnvironmentRequest request;
  request.sampleCount = samples;
  request.faceSize = 16;
  EnvironmentMap map;
  EXPECT_TRUE(map.Build(sky, request));
  return map;
}

// A slab seen face on: the light that comes back out of the front from a
// sky behind it and from one in front of it, summed over every internal
// reflection (Stokes): through (1 - R) / (1 + R), back 2R / (1 + R), with
// R = ((n - 1) / (n + 1))^2.
TEST(HdrTracer, ASlabSeenFaceOnPassesAndReflectsAsTheSeriesOfItsReflections) {
  const double n = 2.42;
  const double r = (n - 1) * (n - 1) / ((n + 1) * (n + 1));
  struct Case {
    const char* name;
    double behind, front;
    double expected;
  };
  for (const Case c :
       {Case{"sky behind", 1.0, 0.0, (1 - r) / (1 + r)}, Case{"sky in front", 0.0, 1.0, 2 * r / (1 + r)}}) {
    SCOPED_TRACE(c.name);
    const EnvironmentMap map = BehindAndInFront(c.behind, c.front, 1);
    TracerSettings settings;
    settings.bounces = 200;
    settings.energyCutoff = 1e-9;
    settings.environmentRadius = 0.0;
    const POLYHEDRON slab = optics_test::Box(5.0, 5.0, 0.5);
    StoneTracer tracer(slab, Frame(), {n, n}, map, settings);
    float radiance[1] = {0.0f};
    tracer.TraceShared({0.3, -0.2, 100.0}, {0.0, 0.0, -1.0}, radiance);
    EXPECT_NEAR(radiance[0], c.expected, 1e-5);
    const std::uint8_t traced[1] = {1};
    tracer.TraceOwn({0.3, -0.2, 100.0}, {0.0, 0.0, -1.0}, traced, radiance);
    EXPECT_NEAR(radiance[0], c.expected, 1e-5);
  }
}

// Under a sky of one radiance everywhere a stone without absorption gives
// back all the light that enters it, save what is left inside when the
// tracer stops; and no more.
TEST(HdrTracer, UnderAUniformSkyTheBrilliantGivesBackWhatEntersIt) {
  DirectionalSky sky([](const Vec3&) { return 1.0; });
  const EnvironmentMap map = TwentySampleMap(sky, 8);
  const auto cut = optics_test::DocumentBrilliant();
  TracerSettings settings;
  StoneTracer tracer(*cut, ToFrame(cut->GetPlacement()), TwentySampleDiamondIndices(), map, settings);
  EXPECT_TRUE(tracer.IsConvex());
  double least = 1.0, sum = 0.0;
  int rays = 0;
  for (double x = -2.9; x <= 2.9; x += 0.1) {
    for (double y = -2.9; y <= 2.9; y += 0.1) {
      StoneHit hit;
      if (!tracer.Enter({x, y, 1000.0}, {0.0, 0.0, -1.0}, hit)) continue;
      float radiance[20];
      tracer.TraceShared({x, y, 1000.0}, {0.0, 0.0, -1.0}, radiance);
      for (float v : radiance) {
        EXPECT_LE(v, 1.0f + 1e-5f);
        least = std::min(least, static_cast<double>(v));
        sum += static_cast<double>(v);
        ++rays;
      }
    }
  }
  ASSERT_GT(rays, 20 * 2000);
  EXPECT_GT(sum / rays, 0.99);
  EXPECT_GT(least, 0.5);  // paths held by total internal reflection beyond 16 bounces keep the rest
}

// The same slab absorbing k per mm at one of two samples: along every pass
// through its thickness L the light falls to a = exp(-k L), so the series
// become (1 - R)^2 a / (1 - R^2 a^2) through and R + (1 - R)^2 R a^2 /
// (1 - R^2 a^2) back (Beer-Lambert), while the sample that absorbs nothing
// keeps the lossless sums.
TEST(HdrTracer, AnAbsorbingSlabWeakensEachSamplesLightAsBeerLambertSays) {
  const double n = 2.42, k = 0.7, thickness = 1.0;
  const double r = (n - 1) * (n - 1) / ((n + 1) * (n + 1)), a = std::exp(-k * thickness);
  struct Case {
    const char* name;
    double behind, front;
    double clear, absorbing;
  };
  const Case cases[] = {
      {"sky behind", 1.0, 0.0, (1 - r) / (1 + r), (1 - r) * (1 - r) * a / (1 - r * r * a * a)},
      {"sky in front", 0.0, 1.0, 2 * r / (1 + r), r + (1 - r) * (1 - r) * r * a * a / (1 - r * r * a * a)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EnvironmentMap map = BehindAndInFront(c.behind, c.front, 2);
    TracerSettings settings;
    settings.energyCutoff = 1e-9;
    settings.absorption = {0.0, k};
    const POLYHEDRON slab = optics_test::Box(5.0, 5.0, 0.5 * thickness);
    StoneTracer tracer(slab, Frame(), {n, n, n}, map, settings);
    float radiance[2] = {0.0f, 0.0f};
    tracer.TraceShared({0.3, -0.2, 100.0}, {0.0, 0.0, -1.0}, radiance);
    EXPECT_NEAR(radiance[0], c.clear, 1e-5);
    EXPECT_NEAR(radiance[1], c.absorbing, 1e-5);
    const std::uint8_t traced[2] = {1, 1};
    tracer.TraceOwn({0.3, -0.2, 100.0}, {0.0, 0.0, -1.0}, traced, radiance);
    EXPECT_NEAR(radiance[0], c.clear, 1e-5);
    EXPECT_NEAR(radiance[1], c.absorbing, 1e-5);
  }
}

// A light 100 mm behind a slab, whose environment lies on a sphere of
// 446 mm: seen from where a ray 1.5 mm off the centre leaves the slab, the
// light of radius 1 mm is missed by 0.5 mm, while the map, seen from the
// centre along the same ray, puts it 0.4 degree inside its rim. Near the
// rim the tracer asks the lighting at the exit point, so the slab's series
// of reflections (Stokes) brings (1 - R) / (1 + R) of the light seen from
// the back face and 2R / (1 + R) of the light seen from the front, ambient
// term included, whether the light is missed or met.
TEST(HdrTracer, NearTheRimOfANearbyLightTheLightingIsAskedWhereTheLightLeaves) {
  constexpr double kAmbient = 0.05, kIntensity = 5.0, n = 2.42;
  const double r = (n - 1) * (n - 1) / ((n + 1) * (n + 1));
  const auto lighting = OneSmallLight(180.0, 0.0, 100.0, 1.0, kIntensity, kAmbient);
  EnvironmentRequest request;
  request.sampleCount = 1;
  EnvironmentMap map;
  ASSERT_TRUE(map.Build(*lighting, request));
  TracerSettings settings;
  settings.bounces = 200;
  settings.energyCutoff = 1e-9;
  settings.environmentRadius = 446.0;
  const POLYHEDRON slab = optics_test::Box(2.0, 2.0, 0.25);
  const Vec3 down{0.0, 0.0, -1.0}, up{0.0, 0.0, 1.0};
  auto seen = [&](double x, double z, const Vec3& d) {
    return lighting->GetRadiance(kSamples20, kMeanWavelength, {x, 0.0, z}, d) + kAmbient;
  };
  auto expected = [&](double x) {
    return (1 - r) / (1 + r) * seen(x, -0.25, down) + 2 * r / (1 + r) * seen(x, 0.25, up);
  };
  const double missed = 1.5;
  ASSERT_NEAR(expected(missed), kAmbient, 1e-9);
  float mapAlone[1];
  {
    const StoneTracer tracer(slab, Frame(), {n, n}, map, settings);
    EXPECT_LT(tracer.ExactParallax(), 0.0);
    tracer.TraceShared({missed, 0.0, 100.0}, down, mapAlone);
  }
  // What the map alone shows there: the light.
  EXPECT_GT(mapAlone[0], kAmbient + 0.5 * (1 - r) / (1 + r) * kIntensity);

  map.AnswerExactlyFrom(lighting.get());
  const StoneTracer tracer(slab, Frame(), {n, n}, map, settings);
  // The slab's corner lies r = 2.84 mm from the centre: r (1 / 100 - 1 / 446).
  EXPECT_NEAR(tracer.ExactParallax(), std::sqrt(2.0 * 2.0 * 2.0 + 0.25 * 0.25) * (0.01 - 1.0 / 446.0), 1e-12);
  for (double x : {0.0, 0.5, missed, -1.8}) {
    SCOPED_TRACE(x);
    float radiance[1];
    tracer.TraceShared({x, 0.0, 100.0}, down, radiance);
    EXPECT_NEAR(radiance[0], expected(x), 1e-5);
    const std::uint8_t traced[1] = {1};
    tracer.TraceOwn({x, 0.0, 100.0}, down, traced, radiance);
    EXPECT_NEAR(radiance[0], expected(x), 1e-5);
  }
  EXPECT_GT(expected(0.5), kAmbient + 0.5 * (1 - r) / (1 + r) * kIntensity);
}

// A worker tries the facets its last ray met before it searches them all:
// over whole rows of pixels, face up and tilted, with a perspective eye and
// the environment at a finite radius, every ray's light at every sample is
// the same with the hints as without, along the shared and the own paths.
TEST(HdrTracer, TheLastPathsFacetsAsHintsLeaveEveryRayAsItIsTracedWithout) {
  DirectionalSky sky([](const Vec3& d) { return 0.6 + 0.4 * d.z + 0.3 * d.x * d.y; });
  const EnvironmentMap map = TwentySampleMap(sky, 16);
  const auto cut = optics_test::DocumentBrilliant();
  TracerSettings settings;
  settings.environmentRadius = 100.0;
  const Frame faceUp = ToFrame(cut->GetPlacement());
  Frame tilted = faceUp;
  tilted.rotation = MultiplyQuats(Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 0.5), faceUp.rotation);
  for (const auto& [name, placement] : {std::pair{"face up", faceUp}, std::pair{"tilted", tilted}}) {
    SCOPED_TRACE(name);
    StoneTracer tracer(*cut, placement, TwentySampleDiamondIndices(), map, settings);
    ASSERT_TRUE(tracer.IsConvex());
    const Vec3 eye{0.0, 0.0, 250.0};
    PathHint shared;
    PathHint own;
    std::uint8_t traced[20];
    for (int s = 0; s < 20; ++s) traced[s] = 1;
    int differing = 0, rays = 0;
    for (double y = -3.2; y <= 3.2; y += 0.029) {
      for (double x = -3.2; x <= 3.2; x += 0.029) {
        Vec3 v = Vec3{x, y, 0.0} - eye;
        v.SetLength(1.0);
        float plain[20], hinted[20];
        tracer.TraceShared(eye, v, plain);
        tracer.TraceShared(eye, v, hinted, &shared);
        differing += !std::equal(plain, plain + 20, hinted);
        if (static_cast<int>(std::lround(x / 0.029)) % 7 == 0) {
          tracer.TraceOwn(eye, v, traced, plain);
          tracer.TraceOwn(eye, v, traced, hinted, &own);
          differing += !std::equal(plain, plain + 20, hinted);
        }
        ++rays;
      }
    }
    EXPECT_GT(rays, 45000);
    EXPECT_EQ(differing, 0);
  }
}

// The segments of the paths inside along viewing rays through a grid of
// the picture plane, reflected (not refracted) at each facet.
std::vector<InsideSegment> SegmentsInside(const StoneSearch& search) {
  constexpr int kBounces = 8;
  std::vector<InsideSegment> segments;
  const Vec3 eye{0.0, 0.0, 250.0};
  for (double y = -4.0; y <= 4.0; y += 0.37) {
    for (double x = -4.0; x <= 4.0; x += 0.37) {
      Vec3 t = Vec3{x, y, 0.0} - eye;
      t.SetLength(1.0);
      StoneHit hit;
      if (search.Enter(eye, t, hit)) AppendMirroredSegments(search, hit, t, kBounces, segments);
    }
  }
  return segments;
}

// A worker's guess of the facet a path leaves through, however wrong, is
// walked from over the facets across the edges to the facet the search
// over every plane finds, at the same distance to the last bit: on every
// registry cut that is convex, from every facet as the guess (and from
// facets the stone has not: a worker's hint kept for another stone), in
// lanes and one plane at a time.
TEST(HdrTracer, AnyFacetAsTheGuessLeadsToTheFacetTheSearchFinds) {
  constexpr int kOtherStonesFacets = 3;
  for (const NamedStone& cut : RegistryStones()) {
    SCOPED_TRACE(cut.name);
    StoneMesh mesh;
    mesh.BuildFromPolyhedron(*cut.cut, ToFrame(cut.cut->GetPlacement()));
    for (const bool lanes : {false, true}) {
      SCOPED_TRACE(lanes ? "lanes" : "one plane at a time");
      StoneSearch search;
      search.Build(mesh, kHdrTracerTreeFromFacets, lanes);
      if (!search.IsConvex()) continue;
      const std::vector<InsideSegment> segments = SegmentsInside(search);
      PathHint hint;
      int differing = 0, walked = 0;
      for (const InsideSegment& s : segments) {
        double expected = 0.0;
        const int next = search.NextFacet(s.p, s.t, s.from, expected);
        for (int guess = -1; guess < search.FacetCount() + kOtherStonesFacets; ++guess) {
          hint.facets[0] = guess;
          hint.clear = true;
          double distance = 0.0;
          const int found = search.NextFacet(s.p, s.t, s.from, distance, &hint, 0);
          differing += found != next || distance != expected;
          walked += guess != next;
        }
      }
      EXPECT_GT(segments.size(), 200u);
      EXPECT_GT(walked, 0);
      EXPECT_EQ(differing, 0);
    }
  }
}

// The samples of a shared path split at each facet in vector lanes give
// every sample the light they give split one by one, to the last bit: on
// every registry cut, the stone clear and absorbing, every sample traced or
// one group of them, with the environment at a finite radius and asked
// exactly near a rim (the lanes
// run only where the processor has them; where not, both split one by one).
TEST(HdrTracer, TheSamplesSplitInLanesGetTheLightTheyGetOneByOne) {
  DirectionalSky sky([](const Vec3& d) { return 0.6 + 0.4 * d.z + 0.3 * d.x * d.y + (d.y > 0.7 ? 2.0 : 0.0); });
  EnvironmentMap map = TwentySampleMap(sky, 16);
  map.AnswerExactlyFrom(&sky);  // near the rim at y = 0.7 the sky itself is asked
  ASSERT_GT(map.RefinedTexels(), 0);
  std::uint8_t everySample[20], oneGroup[20];
  for (int s = 0; s < 20; ++s) everySample[s] = 1, oneGroup[s] = s % 5 == 2;
  std::vector<double> absorption(20);
  for (int s = 0; s < 20; ++s) absorption[s] = 0.02 + 0.01 * s;
  for (const NamedStone& cut : RegistryStones()) {
    SCOPED_TRACE(cut.name);
    for (const bool absorbing : {false, true}) {
      TracerSettings settings;
      settings.environmentRadius = 400.0;
      if (absorbing) settings.absorption = absorption;
      const Frame placement = ToFrame(cut.cut->GetPlacement());
      const StoneTracer lanes(*cut.cut, placement, TwentySampleDiamondIndices(), map, settings);
      settings.splitLanes = false;
      const StoneTracer each(*cut.cut, placement, TwentySampleDiamondIndices(), map, settings);
      EXPECT_FALSE(each.SplitsLanes());
      EXPECT_GT(lanes.ExactParallax(), 0.0);
      const Vec3 eye{0.0, 0.0, 250.0};
      int differing = 0, met = 0;
      for (double y = -4.0; y <= 4.0; y += 0.1) {
        for (double x = -4.0; x <= 4.0; x += 0.1) {
          Vec3 v = Vec3{x, y, 0.0} - eye;
          v.SetLength(1.0);
          for (const std::uint8_t* traced : {everySample, oneGroup}) {
            float inLanes[20], oneByOne[20];
            met += lanes.TraceShared(eye, v, inLanes, nullptr, traced);
            each.TraceShared(eye, v, oneByOne, nullptr, traced);
            differing += !std::equal(inLanes, inLanes + 20, oneByOne);
          }
        }
      }
      EXPECT_GT(met, 1000);
      EXPECT_EQ(differing, 0);
    }
  }
}

// The index the library gives each wavelength: the program's natural
// diamond, moved to the stone's index at the sodium line.
TEST(HdrTracer, IndicesFollowDiamondsDispersionAtTheStonesIndex) {
  const std::uint32_t wavelengths[] = {380, 589, 760};
  CIsotropicCrystal diamond;
  const std::vector<double> same = ShiftedDiamondIndices(diamond.GetIndexAt589(), wavelengths, 3);
  EXPECT_NEAR(same[0], diamond.GetRefractiveIndex(380, false), 1e-12);
  EXPECT_NEAR(same[1], 2.41825, 1e-5);
  EXPECT_NEAR(same[3], diamond.GetRefractiveIndex(0, true), 1e-12);
  const std::vector<double> moved = ShiftedDiamondIndices(2.2, wavelengths, 3);
  EXPECT_NEAR(moved[1], 2.2, 1e-6);
  EXPECT_NEAR(moved[0] - moved[2], same[0] - same[2], 1e-12);
}

}  // namespace
}  // namespace hdr_test
