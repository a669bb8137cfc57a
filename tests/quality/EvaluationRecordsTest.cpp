/*
 * Checks the small records and formulas around the evaluation of one view: the default tuning, the
 * arithmetic of a result, its normalisation against a reference view, and the fifteen tilted views
 * with their weights. The tests share no state beyond constants and two helpers, so they can run
 * in any order. Stored values are compared exactly; values that pass through a cosine or an
 * exponential get a tolerance near double precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "quality/AnalysisParams.h"
#include "quality/EvaluationResult.h"
#include "quality/ReferenceNormalisation.h"
#include "quality/TiltedViews.h"

namespace gem {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDegree = std::numbers::pi / 180.0;

TEST(AnalysisParamsRecord, DefaultsAreTheTuningTheStoredGradesWereMadeWith) {
  const AnalysisParams p;
  const struct {
    const char* name;
    double got, want;
  } fields[] = {
      {"lightnessExponent", p.lightnessExponent, 0.45},
      {"contrastWeight", p.contrastWeight, 0.65},
      {"contrastExponent", p.contrastExponent, 0.2},
      {"whiteFraction", p.whiteFraction, 0.70462},
      {"adaptationLevel", p.adaptationLevel, 0.1},
      {"adaptationBlend", p.adaptationBlend, 1.0},
      {"clusterSizeRatio", p.clusterSizeRatio, 0.2},
      {"clusterLightnessStep", p.clusterLightnessStep, 0.13},
      {"clusterWeightCentre", p.clusterWeightCentre, 0.65},
      {"clusterWeightSlope", p.clusterWeightSlope, -16.0},
      {"histogramWeight", p.histogramWeight, 0.2},
      {"darkScore", p.darkScore, -1.0},
      {"brightScore", p.brightScore, 1.0},
      {"darkSlope", p.darkSlope, 35.0},
      {"brightSlope", p.brightSlope, -35.0},
      {"scoreSplit", p.scoreSplit, 0.6},
      {"darkCentre", p.darkCentre, 0.43},
      {"brightCentre", p.brightCentre, 0.72},
      {"shareBase", p.shareBase, 0.3},
      {"shareRise", p.shareRise, 0.7},
      {"lowShareSlope", p.lowShareSlope, -25.0},
      {"highShareSlope", p.highShareSlope, -30.0},
      {"shareSplit", p.shareSplit, 0.3},
      {"lowShareCentre", p.lowShareCentre, 0.15},
      {"highShareCentre", p.highShareCentre, 0.45},
  };
  // Exact equality suits stored literals: the smallest change of a default fails here and names
  // its field.
  for (const auto& f : fields) EXPECT_EQ(f.got, f.want) << f.name;
  EXPECT_FALSE(p.tableOnly);
  EXPECT_FALSE(p.normaliseByRatio);
  EXPECT_FALSE(p.darkZoneAnalysis);
  EXPECT_FALSE(p.normaliseDarkZone);
  EXPECT_FALSE(p.skipTable);
  EXPECT_TRUE(p.histogramTerm);
}

TEST(EvaluationResultRecord, ClearedResultsHaveUnitAreaAndSumsLeaveTheFactor) {
  EvaluationResult r;
  EXPECT_EQ(r.meanLuminance, 0.0);
  EXPECT_EQ(r.viewValue, 0.0);
  EXPECT_EQ(r.zoneArea, 1.0);
  EXPECT_EQ(r.darkZoneFactor, 0.0);

  EvaluationResult other;
  other.meanLuminance = 50.0;
  other.viewValue = 0.5;
  other.zoneArea = 3.0;
  other.darkZoneFactor = 0.7;
  // (0 + 50) x 0.5 = 25 and (1 + 3) x 0.5 = 2: the unit area of a cleared result counts in the
  // sum. The factor 0.7 is not added, so it stays 0 and has to be carried by CopyFrom.
  r.Add(other);
  r.Scale(0.5);
  EXPECT_EQ(r.meanLuminance, 25.0);
  EXPECT_EQ(r.viewValue, 0.25);
  EXPECT_EQ(r.zoneArea, 2.0);
  EXPECT_EQ(r.darkZoneFactor, 0.0);

  r.CopyFrom(other);
  EXPECT_EQ(r.darkZoneFactor, 0.7);
  r.Clear();
  EXPECT_EQ(r.zoneArea, 1.0);
  EXPECT_EQ(r.meanLuminance, 0.0);
  EXPECT_EQ(r.darkZoneFactor, 0.0);
}

EvaluationResult View(double meanLuminance, double viewValue, double factor = 0.0) {
  EvaluationResult r;
  r.meanLuminance = meanLuminance;
  r.viewValue = viewValue;
  // An area of 7 differs from the cleared 1 and from the other numbers in the cases, so a
  // normalisation that touched the area would show.
  r.zoneArea = 7.0;
  r.darkZoneFactor = factor;
  return r;
}

TEST(ReferenceNormalisation, ValuesBecomeRatiosToTheReferenceView) {
  AnalysisParams ratio;
  ratio.normaliseByRatio = true;
  AnalysisParams darkZone;
  darkZone.normaliseDarkZone = true;
  AnalysisParams both = ratio;
  both.normaliseDarkZone = true;
  const AnalysisParams none;

  // A reference value of 0 does not give an infinite quotient: 0 against 0 counts as equal (1) and
  // 1e-7 against 0 as 2. The luminance has no such rule, so 3 / 0 stays infinite. Where the result
  // is false, the view value keeps what the stone had, as with 0.6 against a reference factor of
  // 0, which would otherwise be a divisor.
  const struct {
    const char* name;
    AnalysisParams params;
    EvaluationResult stone, reference;
    bool computed;
    double meanLuminance, viewValue;
  } cases[] = {
      {"plain ratios", ratio, View(50, 0.9), View(40, 1.2), true, 1.25, 0.75},
      {"reference and stone 0", ratio, View(1, 0.0), View(1, 0.0), true, 1.0, 1.0},
      {"reference 0, stone 1e-7", ratio, View(1, 1e-7), View(1, 0.0), true, 1.0, 2.0},
      {"reference luminance 0", ratio, View(3, 0.5), View(0, 0.5), true, kInf, 1.0},
      {"ratio wins over the dark-zone form", both, View(50, 0.9), View(40, 1.2, 0.8), true, 1.25, 0.75},
      {"reference not a number", ratio, View(1, 0.5), View(1, kNaN), false, 1.0, 0.5},
      // exp(-1.2 (0.6 - 0.5) / 0.8) = 1 / exp(0.15).
      {"dark zone against the reference", darkZone, View(20, 0.6), View(30, 0.5, 0.8), true, 20,
       0.8607079764250578},
      {"dark zone equal to the reference", darkZone, View(20, 0.5), View(30, 0.5, 0.8), true, 20, 1.0},
      {"less dark zone than the reference", darkZone, View(20, 0.4), View(30, 0.5, 0.8), true, 20, std::exp(0.15)},
      {"reference without clusters: not computed", darkZone, View(20, 0.6), View(30, 0.5, 0.0), false, 20, 0.6},
      {"reference factor not a number", darkZone, View(20, 0.6), View(30, 0.5, kNaN), false, 20, 0.6},
      {"no normalisation", none, View(20, 0.6), View(30, 0.5, 0.8), true, 20, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The function writes into its first argument, so each case works on a copy and c.stone stays
    // available for the checks.
    EvaluationResult r = c.stone;
    EXPECT_EQ(NormaliseAgainstReference(r, c.reference, c.params), c.computed);
    EXPECT_DOUBLE_EQ(r.meanLuminance, c.meanLuminance);
    EXPECT_NEAR(r.viewValue, c.viewValue, 1e-15);
    EXPECT_EQ(r.zoneArea, 7.0);
    // The stones here have a factor of 0; the reference's 0.8 must not be copied over it.
    EXPECT_EQ(r.darkZoneFactor, c.stone.darkZoneFactor);
  }
}

// R_y(y angle) R_x(x angle) applied to (0, 0, 1): first about x, then y.
Vec3 TiltedViewAxis(double xDegrees, double yDegrees) {
  // The turn about x gives (0, -sin x, cos x); the turn about y then splits cos x between x and z.
  // In the reverse order z would be the same but x would be sin y and y would be -sin x cos y, so
  // the first two components are what fixes the order.
  const double x = xDegrees * kDegree, y = yDegrees * kDegree;
  return {std::cos(x) * std::sin(y), -std::sin(x), std::cos(x) * std::cos(y)};
}

TEST(TiltedViews, FifteenViewsRockFromSideToSide) {
  // Degrees about y and x, and the weight as the table of views gives it.
  const struct {
    // The turn about y comes first here, while TiltedViewAxis takes x first. View i turns by 2i
    // degrees about y, negative for odd i, and by i / 2 about x, negative where i mod 4 is 2 or 3.
    double y, x, weight;
  } views[kTiltedViewCount] = {
      {0, 0, 1.0},       {-2, 0.5, 0.999353},  {4, -1, 0.997412},  {-6, -1.5, 0.994181},
      {8, 2, 0.989665},  {-10, 2.5, 0.98387},  {12, -3, 0.976807}, {-14, -3.5, 0.968486},
      {16, 4, 0.95892},  {-18, 4.5, 0.948125}, {20, -5, 0.936117}, {-22, -5.5, 0.922915},
      {24, 6, 0.908541}, {-26, 6.5, 0.893016}, {28, -7, 0.876366},
  };
  double sum = 0.0;
  for (int i = 0; i < kTiltedViewCount; ++i) {
    SCOPED_TRACE(i);
    const Frame f = TiltedViewFrame(i);
    EXPECT_EQ(f.scale, 1.0);
    EXPECT_EQ(f.translation, (Vec3{0, 0, 0}));
    const Vec3 axis = f.rotation.Rotate(Vec3{0, 0, 1});
    const Vec3 want = TiltedViewAxis(views[i].x, views[i].y);
    EXPECT_NEAR(axis.x, want.x, 1e-14);
    EXPECT_NEAR(axis.y, want.y, 1e-14);
    EXPECT_NEAR(axis.z, want.z, 1e-14);
    // The table has six decimals, hence half a unit of the sixth; the next check holds the weight
    // to the product of the cosines at full precision.
    EXPECT_NEAR(TiltedViewWeight(i), views[i].weight, 5e-7);
    EXPECT_NEAR(TiltedViewWeight(i), std::cos(views[i].x * kDegree) * std::cos(views[i].y * kDegree), 1e-15);
    sum += TiltedViewWeight(i);
  }
  EXPECT_NEAR(sum, 14.3537749, 5e-8);
  EXPECT_NEAR(sum, 14.353774850076473, 1e-12);
  EXPECT_EQ(TiltedViewWeight(0), 1.0);
}

TEST(TiltedViews, TheTiltScalesWithTheViewCountAndReach) {
  // Eight views reaching 16 degrees: view 3 turns by -6 about y and -1.5
  // about x, as view 3 of fifteen reaching 30 degrees.
  const Vec3 a = TiltQuat(3, 8, 16.0).Rotate(Vec3{0.3, -0.2, 0.9});
  // The step per view is reach over count: 16 / 8 = 30 / 15 = 2 degrees, so view 3 turns by 6 in
  // both. The vector lies on no axis, so a difference in any part of the rotation moves it.
  const Vec3 b = TiltQuat(3, 15, 30.0).Rotate(Vec3{0.3, -0.2, 0.9});
  EXPECT_NEAR(a.x, b.x, 1e-15);
  EXPECT_NEAR(a.y, b.y, 1e-15);
  EXPECT_NEAR(a.z, b.z, 1e-15);
}

}  // namespace
}  // namespace gem
