/*
 * Follows one view from the traced picture to its numbers. A scene is traced into a pool of zones,
 * once per eye; two eyes' pools are cut down to their overlaps; the zones then give mean
 * luminance, area and a view value, by lightness response or by dark-zone clusters. Several tests
 * repeat AnalyseViewInScene step by step and demand equal doubles, so they depend on the order of
 * operations as well as on the formulas. The last test fixes which outcome is reported when no
 * picture can be had.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>

#include "geometry/ImageZoneIntersection.h"
#include "geometry/Numeric.h"
#include "optics/LightingPresets.h"
#include "quality/DarkZone.h"
#include "quality/ViewAnalysis.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/quality/EstimateFixtures.h"
#include "tests/quality/ZoneFixtures.h"

namespace gem {
namespace {

// A stone in a scene traced as the estimator traces it: colour display,
// zones, the light-return lighting, the viewer 600 away with the eyes 66
// apart.
struct TracedStone {
  fixtures::DocumentStone stone{fixtures::Brilliant()};
  std::unique_ptr<IOVLighting> lighting = LoadLightingPresetObject(62155);
  Eyes eyes;
  // Declared last, so it is destroyed first, while the stone, the lighting and the eyes it was
  // given are still alive.
  std::unique_ptr<Scene> scene = CreateScene();

  explicit TracedStone(int depth = 2, int segments = 25) {
    eyes.distance = 600.0;
    eyes.SetSeparation(66.0);
    scene->SetDisplayMode(kColourDisplayMode);
    scene->SetTraceMode(kZoneTrace);
    scene->SetFacetImageDepth(depth);
    scene->SetMaxRaySegments(segments);
    // The scene is given the addresses of this object's parts, so a TracedStone has to stay where
    // it was built. In return, a change to eyes reaches the scene without another SetEyes.
    scene->SetStoneBody(stone.body.get());
    scene->SetLighting(lighting.get());
    scene->SetEyes(&eyes);
    stone.body->SetFacetMasks(true, false);
  }
  // With the default fraction a lighting of luminance 1 has a white level of 0.70462.
  double WhiteLevel(const AnalysisParams& p) const { return lighting->GetLuminance() * p.whiteFraction; }
};

// A pool of squares side by side, each with its own colour Y (X = Z = Y).
void AddSquare(ZonePool& pool, double x, double side, double y) {
  // The corners run counter-clockwise from (x, 0). Squares with the same x lie on top of each
  // other, which the overlap test uses; 0 and 5 keep them apart.
  fixtures::AddZone(pool, {{{x, 0.0}, {x + side, 0.0}, {x + side, side}, {x, side}}, y});
}

TEST(ZoneRecords, MeanLuminanceIsAreaWeightedAndRecordsRunFromTheLastZone) {
  // Areas 1 and 3 with luminance 0.2 and 0.6 of the white level: meanY =
  // (0.2 + 1.8) / 4 = 0.5.
  const double whiteLevel = 2.0;
  ZonePool pool;
  AddSquare(pool, 0.0, 1.0, 0.2 * whiteLevel);
  AddSquare(pool, 5.0, std::sqrt(3.0), 0.6 * whiteLevel);
  AnalysisParams params;
  // The impossible start values show that both outputs are written.
  double meanY = -1.0, area = -1.0;
  ZoneRecords records;
  ASSERT_EQ(BuildZoneRecords(pool, params, whiteLevel, meanY, area, records), 2u);
  EXPECT_DOUBLE_EQ(meanY, 0.5);
  EXPECT_DOUBLE_EQ(area, 4.0);
  EXPECT_DOUBLE_EQ(records[0].luminance, 0.6);  // the last zone first
  EXPECT_DOUBLE_EQ(records[1].luminance, 0.2);
  for (const ZoneRecord& r : records)
    EXPECT_EQ(r.lightness, LightnessResponse(r.luminance, meanY, whiteLevel, params));

  // The result holds the mean as a percentage, so 0.5 becomes 50. Records run backwards, so in the
  // view value the area 3 goes with records[0].
  EvaluationResult result;
  AnalyseTracedZones(pool, params, whiteLevel, result);
  EXPECT_DOUBLE_EQ(result.meanLuminance, 50.0);
  EXPECT_DOUBLE_EQ(result.zoneArea, 4.0);
  EXPECT_DOUBLE_EQ(result.viewValue, (records[0].lightness * 3.0 + records[1].lightness * 1.0) / 4.0);
}

// No zones means an area of 0, unlike the 1 of a cleared result, and the averages must come out as
// 0 although there is no area to divide by.
TEST(ZoneRecords, AViewWithoutZonesHasNoAreaAndNoValues) {
  ZonePool empty;
  for (bool darkZone : {false, true}) {
    SCOPED_TRACE(darkZone ? "dark zone" : "lightness");
    AnalysisParams params;
    params.darkZoneAnalysis = darkZone;
    EvaluationResult result;
    AnalyseTracedZones(empty, params, 1.0, result);
    EXPECT_EQ(result.meanLuminance, 0.0);
    EXPECT_EQ(result.viewValue, 0.0);
    EXPECT_EQ(result.zoneArea, 0.0);
    EXPECT_EQ(result.darkZoneFactor, 0.0);
  }
}

TEST(LightnessResponse, IsAPowerLawPlusAContrastTermAgainstTheAdaptationReference) {
  struct Case {
    const char* name;
    double y, meanY, whiteLevel, level, blend;
  };
  const Case cases[] = {
      {"the estimator's blend, bright zone", 0.8, 0.3, 2.0856752, 0.1, 0.9},
      {"the estimator's blend, dark zone", 0.01, 0.3, 2.0856752, 0.1, 0.9},
      {"the picture's own mean alone", 0.4, 0.25, 1.0, 0.1, 0.0},
      {"the fixed level alone", 0.4, 0.25, 0.5, 0.1, 1.0},
      {"a black zone", 0.0, 0.5, 1.0, 0.1, 0.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisParams p;
    p.adaptationLevel = c.level;
    p.adaptationBlend = c.blend;
    const double x = 100.0 * c.y;
    // The blend moves the reference from the picture's mean (0) to level / whiteLevel (1). First
    // case: 0.1 / 2.0856752 = 0.04795, and 0.3 + (0.04795 - 0.3) x 0.9 = 0.07315, so r is 7.315
    // percent. The bright zone at 80 lies above it and the dark one at 1 below.
    const double r = 100.0 * (c.meanY + (c.level / c.whiteLevel - c.meanY) * c.blend);
    // pow of a negative base with exponent 0.2 is a NaN, so the power is taken of the distance and
    // the sign put back afterwards.
    const double contrast = x - r >= 0.0 ? std::pow(x - r, 0.2) : -std::pow(r - x, 0.2);
    EXPECT_NEAR(LightnessResponse(c.y, c.meanY, c.whiteLevel, p), std::pow(x, 0.45) + 0.65 * contrast, 1e-12);
  }
  // With the estimator's settings the reference is 10 meanY + 9 / whiteLevel
  // percent: the contrast term changes sign there.
  AnalysisParams p;
  p.adaptationBlend = 0.9;
  const double meanY = 0.3, whiteLevel = 1.5;
  // 10 x 0.3 + 9 / 1.5 = 9 percent, so y is 0.09.
  const double y = (10.0 * meanY + 9.0 / whiteLevel) / 100.0;
  // A step of 1e-6 is 1e-4 percent, and 1e-4 to the power 0.2 is 0.16, so the jump in the term is
  // far above rounding error.
  for (double dy : {-1e-6, 1e-6}) {
    const double contrast = LightnessResponse(y + dy, meanY, whiteLevel, p) - std::pow(100.0 * (y + dy), 0.45);
    EXPECT_EQ(contrast > 0.0, dy > 0.0) << dy;
  }
  // Exactly at the reference (blend 0: the picture's mean) the term is 0.
  p.adaptationBlend = 0.0;
  // Equality needs a difference of exactly 0: even 1e-16 to the power 0.2 is 6e-4. With blend 0
  // the reference is meanY itself, without rounding.
  EXPECT_EQ(LightnessResponse(meanY, meanY, whiteLevel, p), SignedPow(100.0 * meanY, 0.45));
}

TEST(ViewAnalysis, EachEvaluationTracesItsChoiceOfFacets) {
  struct Case {
    const char* name;
    bool tableOnly, skipTable;
    int selector;
  };
  const Case cases[] = {
      {"whole crown", false, false, -1},
      {"table only", true, false, 0},
      {"all but the table", false, true, -2},
      {"table only wins", true, true, 0},
  };
  TracedStone traced;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisParams p;
    p.tableOnly = c.tableOnly;
    p.skipTable = c.skipTable;
    // -1 takes all facets, 0 the table alone, which is facet 0, and -2 all but facet 0. tableOnly
    // is decided before skipTable.
    EXPECT_EQ(FacetSelectorFor(p), c.selector);
    ZonePool pool;
    ASSERT_EQ(TraceEye(*traced.scene, Frame(), p, EyeSide::kCentre, pool), TracePassResult::kTraced);
    ASSERT_GT(pool.count, 0u);
    bool seesTable = false, seesOthers = false;
    // Each zone sets one of the two flags, chosen by whether it belongs to facet 0; after the loop
    // they tell which kinds of facet were traced.
    for (std::uint32_t i = 0; i < pool.count; ++i) (pool.Find(i)->facet == 0 ? seesTable : seesOthers) = true;
    EXPECT_EQ(seesTable, c.selector != -2);
    EXPECT_EQ(seesOthers, c.selector != 0);
  }
}

TEST(ViewAnalysis, AnIdealReflectorUnderAUniformSkyShowsTheSkyInEveryZone) {
  // Every ray that enters an ideal reflector leaves it again: each zone has
  // the sky's Y (1 for an equal-energy sky of radiance 1), so the mean
  // luminance is 100 / whiteLevel and every zone sits at the mean. (Paths
  // cut at 25 segments lose a little: 0.1 % is allowed.)
  fixtures::DocumentStone stone(fixtures::Brilliant());
  stone.material.SetIdealReflectorSpectra();
  optics_test::UniformSky sky(1.0);
  sky.luminance = 1.0;
  Eyes eyes;
  auto scene = CreateScene();
  scene->SetDisplayMode(kColourDisplayMode);
  scene->SetTraceMode(kZoneTrace);
  scene->SetFacetImageDepth(2);
  scene->SetMaxRaySegments(25);
  scene->SetStoneBody(stone.body.get());
  scene->SetLighting(&sky);
  scene->SetEyes(&eyes);
  AnalysisParams p;
  p.adaptationBlend = 0.9;
  EvaluationResult result;
  ASSERT_EQ(AnalyseViewInScene(*scene, Frame(), p, result), ViewOutcome::kAnalysed);
  // The sky's luminance of 1 times the default white fraction. The mean is then 100 / 0.70462 =
  // 141.9, so luminance is not capped at 100.
  const double whiteLevel = 0.70462;
  EXPECT_NEAR(result.meanLuminance / (100.0 / whiteLevel), 1.0, 1e-3);
  const double atTheMean = LightnessResponse(1.0 / whiteLevel, 1.0 / whiteLevel, whiteLevel, p);
  EXPECT_NEAR(result.viewValue / atTheMean, 1.0, 1e-3);
  // The ratios above would hold for a few zones as well; this asks for nearly the whole outline. 9
  // pi = 28.27, times cos(pi / 16) = 0.9808 and 0.99, gives a floor of 27.45.
  EXPECT_GT(result.zoneArea, 0.99 * std::numbers::pi * 9.0 * std::cos(std::numbers::pi / 16));
}

TEST(ViewAnalysis, TheStereoViewIsTheOverlapOfWhatTheTwoEyesSee) {
  TracedStone traced;
  traced.eyes.eyeMode = kBothEyes;
  AnalysisParams p;
  p.adaptationBlend = 0.9;
  EvaluationResult stereo;
  ASSERT_EQ(AnalyseViewInScene(*traced.scene, Frame(), p, stereo), ViewOutcome::kAnalysed);
  // The evaluation has to hand the scene back with the same eyes object, still set to both eyes,
  // however it switched between the eyes in between.
  EXPECT_EQ(traced.scene->GetEyes(), &traced.eyes);
  EXPECT_EQ(traced.eyes.eyeMode, kBothEyes);

  // The same by hand: each eye sees the stone turned by half the angle
  // between the eyes, from its own side.
  ZonePool left, right, overlaps;
  // A copy, so that switching the mode for each eye leaves traced.eyes on both eyes; the scene is
  // pointed back to the original after the loop.
  Eyes one = traced.eyes;
  for (auto [mode, turn, pool] : {std::tuple{kLeftEye, traced.eyes.halfAngle, &left},
                                  std::tuple{kRightEye, -traced.eyes.halfAngle, &right}}) {
    one.eyeMode = mode;
    traced.scene->SetEyes(&one);
    ASSERT_EQ(traced.scene->MeshPass(Frame(Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, turn)), -1, *pool),
              TracePassResult::kTraced);
  }
  traced.scene->SetEyes(&traced.eyes);
  IntersectImageZones(left, right, overlaps, p.adaptationLevel, false);
  EvaluationResult byHand;
  AnalyseTracedZones(overlaps, p, traced.WhiteLevel(p), byHand);
  // Exact equality holds only if the evaluation makes the same turns, the same overlap and the
  // same sums in the same order; a reordered sum could already differ in the last bit.
  EXPECT_EQ(stereo.meanLuminance, byHand.meanLuminance);
  EXPECT_EQ(stereo.viewValue, byHand.viewValue);
  EXPECT_EQ(stereo.zoneArea, byHand.zoneArea);

  // The eyes see different pictures; their overlap covers about the stone.
  EXPECT_NE(left.count, 0u);
  EvaluationResult mono;
  // No SetEyes is needed, as the scene already points to this object.
  traced.eyes.eyeMode = kCentreEye;
  ASSERT_EQ(AnalyseViewInScene(*traced.scene, Frame(), p, mono), ViewOutcome::kAnalysed);
  EXPECT_NEAR(stereo.zoneArea / mono.zoneArea, 1.0, 0.02);
  // Equal values would suggest that both eyes had been given the centre view; area alone, which
  // agrees within 2 percent, cannot show that.
  EXPECT_NE(stereo.viewValue, mono.viewValue);
}

TEST(ViewAnalysis, OverlapsMixTheEyesColoursByTheAdaptationLevel) {
  // A left zone of Y 0.2 over a right zone of Y 0.6, mixed with w = 0.1:
  // (0.2 x 0.24 + 0.6 x 0.56) / 0.8 = 0.48.
  ZonePool left, right, empty;
  AddSquare(left, 0.0, 1.0, 0.2);
  AddSquare(right, 0.0, 1.0, 0.6);
  // The weights fit 0.9 x own + 0.1 x other: 0.18 + 0.06 = 0.24 and 0.54 + 0.02 = 0.56. The
  // brighter eye thus pulls the mix to 0.48, above the plain mean 0.4. With white level 1 this is
  // 48 percent.
  AnalysisParams p;
  p.adaptationLevel = 0.1;
  EvaluationResult result;
  ASSERT_EQ(AnalyseEyePictures(left, &right, p, 1.0, result), ViewOutcome::kAnalysed);
  EXPECT_NEAR(result.meanLuminance, 48.0, 1e-9);
  EXPECT_NEAR(result.zoneArea, 1.0, 1e-12);
  // An eye that sees nothing leaves nothing to overlap.
  ASSERT_EQ(AnalyseEyePictures(left, &empty, p, 1.0, result), ViewOutcome::kAnalysed);
  // result still held the first call's numbers, so the zeros also show that it is overwritten. A
  // view without overlap counts as analysed.
  EXPECT_EQ(result.meanLuminance, 0.0);
  EXPECT_EQ(result.viewValue, 0.0);
  EXPECT_EQ(result.zoneArea, 0.0);
}

TEST(ViewAnalysis, TheDarkZoneStepTakesTheClusteredValuePerUnitArea) {
  TracedStone traced;
  AnalysisParams p;
  p.darkZoneAnalysis = true;
  ZonePool pool;
  ASSERT_EQ(TraceEye(*traced.scene, Frame(), p, EyeSide::kCentre, pool), TracePassResult::kTraced);
  EvaluationResult plain;
  // Default parameters give the lightness analysis of the same zones. Its area and mean luminance
  // must reappear unchanged in the dark-zone result; only the view value and the factor come from
  // the clusters.
  AnalyseTracedZones(pool, AnalysisParams{}, traced.WhiteLevel(p), plain);
  double factor = 0.0;
  const double d = AnalyseDarkZone(pool, p, plain.zoneArea, factor);

  EvaluationResult result;
  ASSERT_EQ(AnalyseViewInScene(*traced.scene, Frame(), p, result), ViewOutcome::kAnalysed);
  // AnalyseDarkZone returns a total, so the view value is that total over the area. Equality also
  // needs a second trace of the same scene to repeat the first exactly.
  EXPECT_EQ(result.viewValue, d / plain.zoneArea);
  EXPECT_EQ(result.darkZoneFactor, factor);
  EXPECT_GT(factor, 0.0);
  EXPECT_EQ(result.meanLuminance, plain.meanLuminance);
  EXPECT_EQ(result.zoneArea, plain.zoneArea);
}

TEST(ViewAnalysis, ViewsThatCannotBeTracedAreToldApartFromDarkOnes) {
  {
    SCOPED_TRACE("a lighting without luminance: the cleared result");
    TracedStone traced;
    optics_test::UniformSky black(0.0);
    black.luminance = 0.0;
    traced.scene->SetLighting(&black);
    EvaluationResult r;
    // A leftover value, to show that the result is cleared even though nothing is analysed. The
    // white level is 0 here, so zone luminances could not be divided by it. The area tells this
    // case, 1, from a picture without zones, 0.
    r.viewValue = 5.0;
    EXPECT_EQ(AnalyseViewInScene(*traced.scene, Frame(), AnalysisParams{}, r), ViewOutcome::kAnalysed);
    EXPECT_EQ(r.zoneArea, 1.0);
    EXPECT_EQ(r.viewValue, 0.0);
    EXPECT_EQ(r.meanLuminance, 0.0);
  }
  {
    SCOPED_TRACE("no lighting, no stone");
    TracedStone traced;
    traced.scene->SetLighting(nullptr);
    EvaluationResult r;
    EXPECT_EQ(AnalyseViewInScene(*traced.scene, Frame(), AnalysisParams{}, r), ViewOutcome::kIncomplete);
    traced.scene->SetLighting(traced.lighting.get());
    traced.scene->SetStoneBody(nullptr);
    // With both eyes set, giving up early must still leave the scene with its original eyes.
    traced.eyes.eyeMode = kBothEyes;
    EXPECT_EQ(AnalyseViewInScene(*traced.scene, Frame(), AnalysisParams{}, r), ViewOutcome::kIncomplete);
    EXPECT_EQ(traced.scene->GetEyes(), &traced.eyes);
  }
  {
    SCOPED_TRACE("a pass that fails on one of its threads: a failed view, not an incomplete one");
    TracedStone traced;
    optics_test::FailingSky failing(200);
    traced.scene->SetLighting(&failing);
    // With several threads the failure can arise away from the calling thread, and it still has to
    // come back as the outcome of the call.
    traced.scene->SetTraceThreads(4);
    EvaluationResult r;
    EXPECT_EQ(AnalyseViewInScene(*traced.scene, Frame(), AnalysisParams{}, r), ViewOutcome::kFailed);
  }
  {
    SCOPED_TRACE("a stop request ends the pass before its first facet");
    TracedStone traced;
    // Set before the call, so the pass finds the request at once and the pool stays empty.
    std::atomic<bool> stop{true};
    traced.scene->SetStopFlag(&stop);
    ZonePool pool;
    EXPECT_EQ(TraceEye(*traced.scene, Frame(), AnalysisParams{}, EyeSide::kCentre, pool),
              TracePassResult::kStopped);
    EXPECT_EQ(pool.count, 0u);
    EvaluationResult r;
    EXPECT_EQ(AnalyseViewInScene(*traced.scene, Frame(), AnalysisParams{}, r), ViewOutcome::kStopped);
    // The scene holds the flag's address, so clearing it is enough; the same scene then traces
    // normally, which shows that a stopped pass leaves it usable.
    stop = false;
    EXPECT_EQ(AnalyseViewInScene(*traced.scene, Frame(), AnalysisParams{}, r), ViewOutcome::kAnalysed);
  }
}

}  // namespace
}  // namespace gem
