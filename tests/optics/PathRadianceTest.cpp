#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "colour/CieTables.h"
#include "geometry/FacetRing.h"
#include "optics/Fresnel.h"
#include "optics/InternalPath.h"
#include "optics/LightingPresets.h"
#include "optics/PathRadiance.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/support/OpticsFixtures.h"

namespace {

using namespace optics_test;
using gem::CIsotropicCrystal;
using gem::FresnelReflectance;
using gem::InternalPath;
using gem::PathRadiance;
using gem::StoneFacetRecord;

// A recorded path with its own arrays.
struct RecordedPath {
  std::vector<Vec3> directions;
  std::vector<double> lengths;
  std::vector<int> facets;
  InternalPath path;

  RecordedPath(const FacetBounds& bounds, int entry, const Vec3& p, const Vec3& refracted, int maxSegments)
      : directions(maxSegments), lengths(maxSegments), facets(maxSegments) {
    path.segmentCount = gem::TraceInternalPath(entry, bounds, p, refracted, maxSegments, directions.data(),
                                               lengths.data(), facets.data());
    path.directions = directions.data();
    path.lengths = lengths.data();
    path.facets = facets.data();
  }
};

// The direction d refracted into a surface with outward normal n.
Vec3 Refracted(const Vec3& d, const Vec3& n, double eta) {
  const double c = Dot(d, n);
  Vec3 t = (d - c * n) / eta;
  return t - std::sqrt(1.0 - LengthSquared(t)) * n;
}

// Light from below only: a disc under the stone wider than any view of it.
SingleDisc LightFromBelow(double radiance) { return SingleDisc(Vec3{0.0, 0.0, -1.0}, 1000.0, 1e9, radiance); }
SingleDisc LightFromAbove(double radiance) { return SingleDisc(Vec3{0.0, 0.0, 1.0}, 1000.0, 1e9, radiance); }

// A slab 1 thick, seen head-on from above through its top face.
class SlabTest : public testing::Test {
protected:
  PlacedStone slab{Box(5.0, 5.0, 0.5), Frame()};
  std::vector<StoneFacetRecord> records = std::vector<StoneFacetRecord>(6);
  const Vec3 entry{0.3, -0.2, 0.5};
  const Vec3 down{0.0, 0.0, -1.0};

  double Radiance(const CIsotropicCrystal& m, gem::IOVLighting& lighting, int segments) {
    const RecordedPath path(slab.bounds, kPlusZ, entry, down, segments);
    EXPECT_EQ(path.path.segmentCount, segments);
    return PathRadiance(false, 2, 560, slab.bounds, records.data(), entry, kPlusZ, down, path.path, m, lighting);
  }
};

TEST_F(SlabTest, OneSegmentAtNormalIncidence) {
  // R0 L + (1 - R1)(1 - R0) L with R0 = R1 = (1.42 / 3.42)^2.
  const CIsotropicCrystal m = MaterialOfIndex(2.42f);
  UniformSky sky(2.0);
  EXPECT_NEAR(Radiance(m, sky, 1), 2.0 * 0.8573251, 1e-6);
  EXPECT_EQ(sky.queries, 2);
  EXPECT_EQ(sky.lastMode, 2);
  EXPECT_EQ(sky.lastWavelength, 560u);

  // The ambient term joins every exit.
  sky.ambient = 0.25;
  EXPECT_NEAR(Radiance(m, sky, 1), 2.25 * 0.8573251, 1e-6);

  // A disabled exit facet brings nothing from the lighting, but its own
  // light: value x luminance.
  sky.ambient = 0.0;
  sky.luminance = 3.0;
  records[kMinusZ] = {0, 0.5};
  const double r = std::pow(1.42 / 3.42, 2);
  EXPECT_NEAR(Radiance(m, sky, 1), 2.0 * r + (1 - r) * (1 - r) * 3.0 * 0.5, 1e-6);
  // A value of 0.001 or less adds nothing.
  records[kMinusZ] = {0, 0.001};
  EXPECT_NEAR(Radiance(m, sky, 1), 2.0 * r, 1e-6);

  // A disabled entry facet yields nothing at all.
  records[kPlusZ].enabled = 0;
  sky.queries = 0;
  EXPECT_EQ(Radiance(m, sky, 1), 0.0);
  EXPECT_EQ(sky.queries, 0);
}

TEST_F(SlabTest, AllBouncesGiveTheSlabSeriesUpToTheCutoff) {
  const CIsotropicCrystal diamond;
  const double r = FresnelReflectance(-1.0, diamond.GetRefractiveIndex(560, false));
  const double through = (1 - r) * (1 - r) / (1 - r * r);
  const double back = 2 * r / (1 + r);
  // What stays inside when the walk stops is below 1 % of what entered.
  SingleDisc below = LightFromBelow(1.0);
  const double t = Radiance(diamond, below, 30);
  EXPECT_LE(t, through);
  EXPECT_GT(t, through - gem::kPathEnergyCutoff);
  SingleDisc above = LightFromAbove(1.0);
  const double b = Radiance(diamond, above, 30);
  EXPECT_LE(b, back);
  EXPECT_GT(b, back - gem::kPathEnergyCutoff);
  EXPECT_GT(t + b, 1.0 - gem::kPathEnergyCutoff);

  // The walk stops at the first bounce with less than 1 % inside: after
  // the entry (1 - R) and k internal reflections, (1 - R) R^k < 0.01.
  int exits = 0;
  for (double inside = 1 - r; inside >= gem::kPathEnergyCutoff; inside *= r) ++exits;
  UniformSky sky(1.0);
  Radiance(diamond, sky, 30);
  EXPECT_EQ(sky.queries, 1 + exits);

  // Absorbed: every pass keeps q = exp(-a d) (Beer-Lambert), and the
  // series becomes (1 - R)^2 q / (1 - R^2 q^2).
  CIsotropicCrystal yellow;
  yellow.SetAbsorption(560, 0.4);
  const double q = std::exp(-yellow.GetAbsorption(560, 2) * 1.0);
  const double absorbed = (1 - r) * (1 - r) * q / (1 - r * r * q * q);
  const double ta = Radiance(yellow, below, 30);
  EXPECT_LE(ta, absorbed + 1e-12);
  EXPECT_GT(ta, absorbed - gem::kPathEnergyCutoff);
  // Through one pass only: (1 - R)^2 q exactly.
  EXPECT_NEAR(Radiance(yellow, below, 1), (1 - r) * (1 - r) * q, 1e-12);
}

TEST(PathRadiance, TotalInternalReflectionAddsNothingAndKeepsTheEnergy) {
  const PlacedStone cube(Box(0.5, 0.5, 0.5), Frame());
  std::vector<StoneFacetRecord> records(6);
  const CIsotropicCrystal m = MaterialOfIndex(2.42f);
  const double n = m.GetRefractiveIndex(560, false);
  // Inside, 20 degrees from the vertical: the +x wall sees it at 70 degrees
  // (beyond the critical 24.4) and reflects it whole; the floor at 20
  // degrees lets part of it out.
  const double inside = 20.0 * kDegree;
  const double outside = std::asin(n * std::sin(inside));
  const Vec3 d{std::sin(outside), 0.0, -std::cos(outside)};
  const Vec3 p{0.4, 0.0, 0.5};
  const Vec3 normal{0.0, 0.0, 1.0};
  const Vec3 dt = Refracted(d, normal, n);
  ASSERT_NEAR(dt.x, std::sin(inside), 1e-12);
  const RecordedPath path(cube.bounds, kPlusZ, p, dt, 2);
  ASSERT_EQ(path.path.segmentCount, 2);
  ASSERT_EQ(path.facets[0], kPlusX);
  ASSERT_EQ(path.facets[1], kMinusZ);

  SingleDisc below = LightFromBelow(1.0);
  const double r0 = FresnelReflectance(-std::cos(outside), n);
  const double rFloor = FresnelReflectance(std::cos(inside), n);
  EXPECT_NEAR(PathRadiance(false, 2, 560, cube.bounds, records.data(), p, kPlusZ, d, path.path, m, below),
              (1 - r0) * (1 - rFloor), 1e-12);
  // The entry and the floor ask the lighting; the wall does not.
  EXPECT_EQ(below.queries, 2);
}

// Views of every facet of the stone from its centre: up to five random
// directions into each, none within 3 degrees of grazing; view(f, p, d,
// path) for each, with the path recorded to `segments` for index n.
template <typename View>
void ForViewsOfEveryFacet(const PlacedStone& stone, double n, int segments, View view) {
  std::mt19937 random(105);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (std::uint32_t f = 0; f < stone.mesh.facetCount; ++f) {
    const Plane3& plane = stone.bounds.FacetPlane(f);
    if (!std::isfinite(plane.normal.x)) continue;
    const int corners = FacetRingLength(stone.mesh.facets[f].ring) - 1;
    Vec3 p{0.0, 0.0, 0.0};
    for (int k = 0; k < corners; ++k) p = p + stone.mesh.vertices[stone.mesh.facets[f].ring[k]];
    p = p / corners;
    for (int trial = 0; trial < 5; ++trial) {
      Vec3 d = Vec3{u(random), u(random), u(random)} - 1.5 * plane.normal;
      d.SetLength(1.0);
      if (Dot(d, plane.normal) >= -0.05) continue;
      const RecordedPath path(stone.bounds, static_cast<int>(f), p, Refracted(d, plane.normal, n), segments);
      view(static_cast<int>(f), p, d, path.path);
    }
  }
}

TEST(PathRadiance, EnergyIsConservedInTheBrilliant) {
  // A uniform sky of radiance 1, nothing absorbed: whatever enters comes
  // out somewhere, so every view gives at most 1, and at least 0.99 once
  // the walk has run down to the cutoff.
  const auto cut = DefaultBrilliant();
  const PlacedStone stone(*cut, Frame());
  const std::vector<StoneFacetRecord> records(stone.mesh.facetCount);
  const CIsotropicCrystal diamond;
  const double n = diamond.GetRefractiveIndex(0, false);
  UniformSky sky(1.0);
  constexpr int kSegments = 400;
  int views = 0, belowCutoff = 0;
  ForViewsOfEveryFacet(stone, n, kSegments, [&](int f, const Vec3& p, const Vec3& d, const InternalPath& path) {
    const double v = PathRadiance(false, 2, 0, stone.bounds, records.data(), p, f, d, path, diamond, sky);
    ++views;
    EXPECT_LE(v, 1.0 + 1e-12) << "facet " << f;
    if (v < 1.0 - gem::kPathEnergyCutoff) ++belowCutoff;
  });
  EXPECT_GT(views, 400);
  // Rays that slip out between two facets (their path ends early) are rare.
  EXPECT_LE(belowCutoff, views / 100);
}

// The 20-point CIE 1931 matching table and its sums.
struct MatchingTable {
  double weights[20][3];
  double sums[3] = {0.0, 0.0, 0.0};
  std::uint32_t wavelengths[20];
  MatchingTable() {
    for (int j = 0; j < 20; ++j) {
      const int i = (380 + 20 * j - kCieCmfFirstNm) / 5;
      const double w[3] = {CieCmfX[i], CieCmfY[i], CieCmfZ[i]};
      for (int c = 0; c < 3; ++c) {
        weights[j][c] = w[c];
        sums[c] += w[c];
      }
      wavelengths[j] = static_cast<std::uint32_t>(380 + 20 * j);
    }
  }
  gem::SpectralWeights Sampling() const { return {2, 20, wavelengths, weights, sums}; }
};

TEST_F(SlabTest, EvaluatePathSumsOverTheSampleWavelengths) {
  const MatchingTable table;
  EXPECT_NEAR(table.sums[1], 5.348913, 1e-6);
  const RecordedPath path(slab.bounds, kPlusZ, entry, down, 1);
  double xyz[3];

  // Without dispersion or colour in the light, every sample gives the same
  // value and the colour stays grey: X = Y = Z = that value.
  const CIsotropicCrystal flat = MaterialOfIndex(2.42f);
  UniformSky sky(1.0);
  gem::EvaluatePath(0x23, kPlusZ, slab.bounds, entry, down, path.path, flat, sky, records.data(), xyz,
                    table.Sampling(), false);
  for (double c : xyz) EXPECT_NEAR(c, 0.8573251, 1e-6);
  EXPECT_EQ(sky.queries, 2 * 20);
  EXPECT_EQ(sky.lastWavelength, 760u);

  // Natural diamond reflects more blue than red (its index falls with the
  // wavelength), so the reflected and transmitted light are tinted, but
  // the total of a uniform sky stays white-ish.
  const CIsotropicCrystal diamond;
  SingleDisc above = LightFromAbove(1.0);
  gem::EvaluatePath(0x20, kPlusZ, slab.bounds, entry, down, path.path, diamond, above, records.data(), xyz,
                    table.Sampling(), false);
  EXPECT_GT(xyz[2], xyz[0]);  // more Z (blue) than X in the reflection
  const double rMean = FresnelReflectance(-1.0, diamond.GetRefractiveIndex(0, false));
  EXPECT_NEAR(xyz[1], rMean, 0.0005);

  // Without the colour flag: one value at the material's means, in all three.
  UniformSky grey(1.0);
  gem::EvaluatePath(0x03, kPlusZ, slab.bounds, entry, down, path.path, diamond, grey, records.data(), xyz,
                    table.Sampling(), false);
  EXPECT_EQ(grey.queries, 2);
  EXPECT_EQ(grey.lastWavelength, 0u);
  const double r = FresnelReflectance(-1.0, diamond.MeanRefractiveIndex());
  for (double c : xyz) EXPECT_NEAR(c, r + (1 - r) * (1 - r), 1e-12);
}

// The samples of a path walk it together; each gives, bit for bit, what
// its wavelength gives walking alone: with and without dispersion, with an
// absorption that ends the samples' walks at different facets, under the
// default lighting.
TEST(PathRadiance, TheSamplesOfAPathGiveWhatEachWavelengthGivesAlone) {
  const MatchingTable table;
  const auto cut = DefaultBrilliant();
  const PlacedStone stone(*cut, Frame());
  std::vector<StoneFacetRecord> records(stone.mesh.facetCount);
  records[3].enabled = 0;  // a dark facet
  records[7].value = 0.5;  // a facet with light of its own
  auto lighting = gem::LoadLightingPresetObject(gem::kOfficeLightingText);
  CIsotropicCrystal absorbing = MaterialOfIndex(2.42f);
  gem::Spectrum absorption;
  absorption.Append(380, 0.0f);
  absorption.Append(760, 0.8f);
  absorbing.SetAbsorptionSpectrum(absorption);
  struct Case {
    const char* name;
    CIsotropicCrystal material;
    bool meanIndex;
  };
  const Case cases[] = {{"dispersive", CIsotropicCrystal(), false},
                        {"dispersive at its mean index", CIsotropicCrystal(), true},
                        {"absorbing, one index", absorbing, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int views = 0;
    ForViewsOfEveryFacet(stone, c.material.GetRefractiveIndex(0, false), 30,
                         [&](int f, const Vec3& p, const Vec3& d, const InternalPath& path) {
                           double expected[3] = {0.0, 0.0, 0.0};
                           for (int j = 0; j < 20; ++j) {
                             const double v = PathRadiance(c.meanIndex, 2, table.wavelengths[j], stone.bounds,
                                                           records.data(), p, f, d, path, c.material, *lighting);
                             for (int k = 0; k < 3; ++k) expected[k] += v * table.weights[j][k];
                           }
                           for (int k = 0; k < 3; ++k) expected[k] /= table.sums[k];
                           double xyz[3];
                           gem::EvaluatePath(0x20, f, stone.bounds, p, d, path, c.material, *lighting,
                                             records.data(), xyz, table.Sampling(), c.meanIndex);
                           for (int k = 0; k < 3; ++k)
                             ASSERT_EQ(xyz[k], expected[k]) << "facet " << f << ", " << k;
                           ++views;
                         });
    EXPECT_GT(views, 400);
  }
}

}  // namespace
