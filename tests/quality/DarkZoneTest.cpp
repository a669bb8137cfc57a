/*
 * Runs the dark zone analysis on small hand-made views and compares its value and factor with
 * figures worked out beforehand, then tests the lightness and logistic functions it builds on.
 * Zone specs become a fresh pool in Analyse, which passes the pool's own total area and returns
 * both outputs together. Only the test of empty and area-less views calls the analysis directly,
 * since it needs a total that does not match the pool. No state is shared between tests, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ZoneFixtures.h"
#include "quality/DarkZone.h"

namespace gem {
namespace {

using fixtures::FillPool;
using fixtures::Rect;
using fixtures::ZoneSpec;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One cluster of lightness 0.675 covering the whole view: its logistic
// weight is 1 / (1 + exp(-16 x 0.025)) = 0.5986877; the histogram holds 0.5
// at 0.65 and at 0.05 x 14 (0.7000000000000001), which gives H = 0.3587349
// and D = (0.2 H + 1) S.
constexpr double kSingleClusterSumPerArea = 0.5986876601124521;
// Both constants are per unit of area, so a case multiplies them by the area of its view: the 2 x
// 2 square expects 4 x 0.6416417 = 2.5665668.
constexpr double kSingleClusterValuePerArea = 0.6416416952960954;

struct DarkZoneOutcome {
  double value;
  double factor;
};

DarkZoneOutcome Analyse(const std::vector<ZoneSpec>& zones, const AnalysisParams& params = {}) {
  ZonePool pool;
  FillPool(pool, zones);
  // The factor starts at -1, a value no test here accepts, so a call that left its output
  // unwritten would fail the comparison.
  DarkZoneOutcome out{0.0, -1.0};
  out.value = AnalyseDarkZone(pool, params, fixtures::TotalArea(pool), out.factor);
  return out;
}

// Neighbouring tiles share a whole side and have equal lightness, so every border qualifies for
// merging and the n x n tiles end as one cluster of area n x n.
std::vector<ZoneSpec> Grid(int n, double lightness) {
  std::vector<ZoneSpec> zones;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) zones.push_back(Rect(i, j, i + 1, j + 1, lightness));
  return zones;
}

TEST(DarkZone, WorkedSumsOfSmallViews) {
  AnalysisParams noHistogram;
  noHistogram.histogramTerm = false;
  constexpr int kZones = 8;
  std::vector<ZoneSpec> eightApart;
  eightApart.reserve(kZones);
  // The squares cover x from 0 to 1, 2 to 3, 4 to 5 and so on. The gap of 1 leaves them without a
  // common border, so equal lightness cannot merge them.
  for (int i = 0; i < kZones; ++i) eightApart.push_back(Rect(2 * i, 0, 2 * i + 1, 1, 0.675));
  // A zone without vertices is a cluster of its own: it lowers the factor,
  // and its empty bins at 0 and 0.05 still score in the histogram term.
  ZoneSpec noVertices{{}, 0.0};

  // In each of these rows the factor is the number of clusters to the power -0.2: 1 for one
  // cluster, 0.6597540 for eight, and 0.8705506 for the square beside the zone without vertices,
  // which counts as a second cluster despite having no area.
  struct Case {
    const char* name;
    std::vector<ZoneSpec> zones;
    AnalysisParams params;
    double value;
    double factor;
  } cases[] = {
      {"one cluster of lightness 0.675, share 1",
       {Rect(0, 0, 2, 2, 0.675)},
       {},
       4 * kSingleClusterValuePerArea,
       1.0},
      {"without the histogram term the value is S",
       {Rect(0, 0, 2, 2, 0.675)},
       noHistogram,
       4 * kSingleClusterSumPerArea,
       1.0},
      {"a uniform view cut into 16 tiles is one cluster",
       Grid(4, 0.675),
       {},
       16 * kSingleClusterValuePerArea,
       1.0},
      // Each of the eight has share 1/8: S = 8 x 8^-0.2 x 0.5986877, and
      // the factor is 8^-0.2.
      {"eight separate clusters", eightApart, noHistogram, 8 * std::pow(0.125, 0.2) * kSingleClusterSumPerArea,
       0.6597539553864471},
      {"a zone without vertices beside a square",
       {Rect(0, 0, 1, 1, 0.675), noVertices},
       {},
       0.6399909447791137,
       0.8705505632961241},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DarkZoneOutcome out = Analyse(c.zones, c.params);
    // The value grows with the area of the view, so its tolerance is relative; the factor is at
    // most 1 here and takes an absolute one.
    EXPECT_NEAR(out.value, c.value, 1e-12 * c.value);
    EXPECT_NEAR(out.factor, c.factor, 1e-12);
  }
}

// The three views have the same shape, so only lightness can order them. The last check has a
// point of its own: dark bins score below zero (-0.5 at 0.43), yet (0.2 H + 1) S must remain
// positive.
TEST(DarkZone, DarkerClustersCountLess) {
  const double bright = Analyse({Rect(0, 0, 1, 1, 0.9)}).value;
  const double middle = Analyse({Rect(0, 0, 1, 1, 0.65)}).value;
  const double dark = Analyse({Rect(0, 0, 1, 1, 0.2)}).value;
  EXPECT_GT(bright, middle);
  EXPECT_GT(middle, dark);
  EXPECT_GT(dark, 0.0);
}

TEST(DarkZone, EmptyOrAreaLessViewsGiveZeroAndNoFactor) {
  const struct {
    const char* name;
    double totalArea;
  } cases[] = {{"zero", 0.0},
               {"negative", -1.0},
               {"not a number", kNaN},
               {"infinite", std::numeric_limits<double>::infinity()}};
  // The same valid square serves all four rows, so the total area alone must cause the zero
  // result. The factor is preset to 7 to prove that the early exit overwrites it.
  ZonePool square;
  FillPool(square, {Rect(0, 0, 1, 1)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double factor = 7.0;
    EXPECT_EQ(AnalyseDarkZone(square, AnalysisParams{}, c.totalArea, factor), 0.0);
    EXPECT_EQ(factor, 0.0);
  }
  // Here the total area is a valid 1, which leaves the missing zones as the only reason for a
  // zero.
  ZonePool empty;
  double factor = 7.0;
  EXPECT_EQ(AnalyseDarkZone(empty, AnalysisParams{}, 1.0, factor), 0.0);
  EXPECT_EQ(factor, 0.0);
}

// Zones with too few vertices, repeated points or no area could bring divisions by a zero length
// or area, hence the finiteness checks. The squares, 0.01 apart in lightness, merge as usual among
// them.
TEST(DarkZone, DegenerateZonesGiveFiniteValues) {
  const std::vector<ZoneSpec> zones = {
      {{{0.5, 0.5}}, 0.3},              // one vertex
      {{{0, 0}, {1, 1}}, 0.4},          // two vertices
      {{{0, 0}, {1, 0}, {2, 0}}, 0.5},  // collinear, no area
      {{{2, 2}, {2, 2}, {2, 2}}, 0.5},  // one point thrice
      Rect(0, 0, 1, 1, 0.6),
      Rect(1, 0, 2, 1, 0.61),
  };
  const DarkZoneOutcome out = Analyse(zones);
  EXPECT_TRUE(std::isfinite(out.value));
  EXPECT_GT(out.value, 0.0);
  // The two squares merge, and the flat zone, which runs back along their
  // bottom sides, hangs from them as a thin appendage; the other three stay
  // clusters of their own (their edges are degenerate or cancel).
  EXPECT_NEAR(out.factor, std::pow(4.0, -0.2), 1e-12);
}

// A fixed pseudo-random view: a grid of squares and split triangles with
// lightness from a linear congruential sequence.
std::vector<ZoneSpec> MixedView(bool reversed) {
  std::vector<ZoneSpec> zones;
  // The seed is fixed and unsigned arithmetic wraps modulo 2^32, so each call draws the same
  // sequence on every platform. Sixteen bits of the state, divided by 65535, give a number from 0
  // to 1 with both ends possible.
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 8 & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      // A third of the cells, 48 of 144, are split along the diagonal, which makes 192 zones in
      // all. The triangles take the drawn number directly as Y, while the squares take it as a
      // lightness from 0.2 to 0.9.
      if ((i + j) % 3 == 0) {
        zones.push_back({{{1.0 * i, 1.0 * j}, {i + 1.0, 1.0 * j}, {i + 1.0, j + 1.0}}, next()});
        zones.push_back({{{1.0 * i, 1.0 * j}, {i + 1.0, j + 1.0}, {1.0 * i, j + 1.0}}, next()});
      } else {
        zones.push_back(Rect(i, j, i + 1, j + 1, 0.2 + 0.7 * next()));
      }
    }
  // Reversing comes after all numbers are drawn, so each zone keeps its shape and brightness and
  // only the order in the pool changes.
  if (reversed) std::reverse(zones.begin(), zones.end());
  return zones;
}

// Exact equality is intended: two runs on equal input must agree in the last bit. Each order is
// compared with itself only, because sums taken in another order may round differently.
TEST(DarkZone, TheSameViewGivesTheSameValueBitForBit) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "zones reversed" : "zones in order");
    const DarkZoneOutcome a = Analyse(MixedView(reversed));
    const DarkZoneOutcome b = Analyse(MixedView(reversed));
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.factor, b.factor);
    EXPECT_TRUE(std::isfinite(a.value));
    EXPECT_GT(a.factor, 0.0);
    EXPECT_LT(a.factor, 1.0);
  }
}

// With the default exponent 0.45, Y = 0.25 gives 0.5358867. A negative Y must give 0 like black
// does, since std::pow of a negative base with a fractional exponent is not a number.
TEST(DarkZone, AreaLightnessIsAPowerOfY) {
  ColorAreaList areas;
  for (double y : {0.25, 1.0, 0.0, -0.5}) {
    auto* a = new ColorArea;
    a->colour[1] = y;
    areas.AddLast(a);
  }
  SetAreaLightness(areas, AnalysisParams{});
  const ColorArea* a = areas.First();
  EXPECT_NEAR(a->lightness, std::pow(0.25, 0.45), 1e-15);
  a = ColorAreaList::NextOf(a);
  EXPECT_NEAR(a->lightness, 1.0, 1e-15);
  a = ColorAreaList::NextOf(a);
  EXPECT_EQ(a->lightness, 0.0);
  EXPECT_EQ(ColorAreaList::NextOf(a)->lightness, 0.0);
}

TEST(DarkZone, LogisticScoresAndWeightsKeepTheirJumps) {
  const AnalysisParams p;
  // The split value itself belongs to the lower branch, so the next representable double is the
  // closest input that reaches the upper one. The two results differ visibly, -0.0026 against
  // 0.0148 for the score, and smoothing that jump would break these rows.
  const double aboveScoreSplit = std::nextafter(0.6, 1.0);
  const double aboveShareSplit = std::nextafter(0.3, 1.0);
  const struct {
    const char* name;
    double got;
    double want;
  } cases[] = {
      {"cluster weight at 0.675", LogisticWeight(0.675, p.clusterWeightCentre, p.clusterWeightSlope),
       kSingleClusterSumPerArea},
      {"cluster weight at its centre", LogisticWeight(0.65, 0.65, -16.0), 0.5},
      {"score at the dark centre", BinLightnessScore(p, 0.43), -0.5},
      {"score at the bright centre", BinLightnessScore(p, 0.72), 0.5},
      {"score at the split, dark branch", BinLightnessScore(p, 0.6), -0.002599067762323349},
      {"score just above the split", BinLightnessScore(p, aboveScoreSplit), 0.01477403169327312},
      {"share weight at the low centre", BinShareWeight(p, 0.15), 0.15},
      {"share weight at the high centre", BinShareWeight(p, 0.45), 0.65},
      {"share weight at the split, low branch", BinShareWeight(p, 0.3), 0.2931067890269923},
      {"share weight just above the split", BinShareWeight(p, aboveShareSplit), 0.3076908598414152},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.got, c.want, 1e-15);
  }
  // A NaN never equals itself, so these two checks cannot be rows of the table above.
  EXPECT_TRUE(std::isnan(BinLightnessScore(p, kNaN)));
  EXPECT_TRUE(std::isnan(BinShareWeight(p, kNaN)));
}

}  // namespace
}  // namespace gem
