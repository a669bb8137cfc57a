/*
 * Exercises a gem document from the outside: it is built over fake services, driven through
 * commands, view switches and a loaded container, and then read back through its stone, lighting,
 * eyes, scene, movie path and estimator. The fakes count or list the calls they get, so a test can
 * also prove that something did not happen. State carries over from step to step within a test, so
 * the order of the statements matters, while a new fixture starts from the default document again.
 * Placements are compared as rotations, mostly by their angle about the x axis.
 */
#include "colour/ColourConstants.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/SceneConverters.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace gem {

using namespace doc_test;

namespace {

constexpr double kPi = std::numbers::pi;

// Reads one cut parameter by id. A failed lookup is reported with that id but does not stop the
// test; the caller then compares against whatever is in v, which stays -1.0 if the call wrote
// nothing.
double Parameter(const DIAMOND& cut, int id) {
  double v = -1.0;
  EXPECT_TRUE(cut.GetParameter(id, &v)) << id;
  return v;
}

// The rotation of a turn by angle about the x axis, row by row, the outside
// form to compare a placement with (quaternions of one rotation may differ
// in sign).
void ExpectRotationAboutX(const Quat& q, double angle) {
  // Matrix rows are the same for q and -q, so the sign ambiguity drops out. For angle pi the
  // expected rows are (1,0,0), (0,-1,0), (0,0,-1), apart from a sine of about 1e-16 that the 1e-12
  // tolerance absorbs.
  Vec3 r0, r1, r2;
  q.GetRotationRows(&r0, &r1, &r2);
  const double c = std::cos(angle), s = std::sin(angle);
  const Vec3 expected[3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
  const Vec3 rows[3] = {r0, r1, r2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(rows[i].x, expected[i].x, 1e-12) << "row " << i;
    EXPECT_NEAR(rows[i].y, expected[i].y, 1e-12) << "row " << i;
    EXPECT_NEAR(rows[i].z, expected[i].z, 1e-12) << "row " << i;
  }
}

TEST(NewDocument, HoldsTheDefaultBrilliantUnderTheOfficeLighting) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  // The brilliant of the given proportions: the table is the 0.57 set last
  // of the proportions, not what the crown height alone would give.
  const DIAMOND* cut = doc.GetCutModel();
  // Fatal on failure, because the checks below dereference the pointer.
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->GetTypeId(), 268);
  // The cut keeps its angles in radians: 34.5 degrees is about 0.602.
  EXPECT_DOUBLE_EQ(Parameter(*cut, kParamCrownAngle), 34.5 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(Parameter(*cut, kParamPavilionAngle), 40.75 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(Parameter(*cut, kParamTable), 0.57);
  EXPECT_DOUBLE_EQ(Parameter(*cut, kParamDiameter), 6.0);
  EXPECT_EQ(doc.GetStoneBody()->SourcePolyhedron(), cut);
  EXPECT_GT(cut->Volume(), 0.0);

  // Index 2.42, still a diamond, colourless.
  EXPECT_NEAR(doc.GetMaterial()->GetRefractiveIndex(kMeanWavelength, true), 2.42, 1e-12);
  EXPECT_TRUE(IsDiamondRefraction(doc.GetMaterial(), kDiamondIndexTolerance));
  EXPECT_EQ(doc.GetStoneBody()->Material(), doc.GetMaterial());

  // The office lighting with its two auxiliary lights.
  const TestLight* light = doc.GetTestLight();
  ASSERT_TRUE(light);
  EXPECT_EQ(doc.GetScene()->GetLighting(), light);
  EXPECT_EQ(doc.GetLightingPreset(), kOfficeLightingText);
  // Fatal too: indices 6 and 7 below are the last two of the eight lights and must exist before
  // they are read.
  ASSERT_EQ(light->LightCount(), 8);
  double intensity = 0.0;
  light->GetLightIntensity(6, intensity);
  EXPECT_DOUBLE_EQ(intensity, 128.0 / 255.0);
  EXPECT_EQ(light->GetLightFlags(6), 1u);
  EXPECT_EQ(light->LightAt(6).Azimuth(), 180.0);
  EXPECT_EQ(light->LightAt(6).Elevation(), 0.0);
  EXPECT_EQ(light->GetLightFlags(7), 0u);
  EXPECT_EQ(light->LightAt(7).Elevation(), 90.0);
  EXPECT_NEAR(light->GetObserverSize(), 75.0, 1e-9);
  EXPECT_NEAR(light->ObserverDistance(), 605.0, 1e-9);

  // The viewer at 600 with the eyes 65 mm apart.
  EXPECT_EQ(doc.GetEyes()->distance, 600.0);
  EXPECT_NEAR(doc.GetEyes()->GetSeparation(), 65.0, 1e-9);
  EXPECT_EQ(doc.GetScene()->GetEyes(), doc.GetEyes());

  // The scene: colour display mode, the primaries of set 1, spectral mode 2,
  // the picture view's ray settings.
  const Scene* scene = doc.GetScene();
  // Masks out two bits and checks them together: 0x20 must be set and the grey flag clear. Other
  // scene flags are free to change without failing here.
  EXPECT_EQ(scene->GetFlags() & (kGreyDisplayFlag | 0x20), 0x20u);
  EXPECT_EQ(scene->GetDisplayMatrix(), Colours().PrimarySetXyzToRgb[1]);
  EXPECT_EQ(scene->GetDisplayTransformKind(), 2);
  EXPECT_EQ(scene->GetSpectralMode(), 2);
  EXPECT_EQ(scene->GetAdaptationKind(), 0);
  EXPECT_EQ(scene->GetPerspective(), nullptr);
  EXPECT_EQ(scene->GetFacetImageDepth(), 4);
  EXPECT_EQ(scene->GetMaxRaySegments(), 30);
  EXPECT_EQ(scene->GetStoneBody(), doc.GetStoneBody());
  // The default placement is already half a turn about x, not the identity. The rotation and movie
  // tests below build on this.
  ExpectRotationAboutX(doc.GetStoneBody()->placement.rotation, kPi);

  EXPECT_TRUE(doc.IsEstimatePossible());
  EXPECT_TRUE(doc.ReasonNoEstimate().empty());
  EXPECT_FALSE(doc.HasSettingsSnapshot());
  EXPECT_EQ(doc.GetMovie(), nullptr);
  EXPECT_TRUE(doc.IsModified());
}

TEST(NewDocument, ShowsTheFixedEstimateOfTheDefaultBrilliant) {
  DocumentFixture f;
  FakeEstimator* e = f.Estimator();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->attached, 1);
  // Zero starts together with a progress of 100 shows that the results were put in place whole; a
  // calculation run at construction would raise the start count.
  EXPECT_EQ(e->starts, 0);  // shown, not computed
  EXPECT_EQ(e->progress, 100);
  EXPECT_EQ(e->subject.stone, f.document->GetStoneBody());
  EXPECT_EQ(e->subject.eyes, f.document->GetEyes());
  ExpectRotationAboutX(e->subject.stoneFrame.rotation, kPi);

  const QualityResult lightReturn = e->GetResult(kLightReturnMono, 1);
  EXPECT_EQ(lightReturn.state, kComputed);
  EXPECT_EQ(lightReturn.value, 1.02);
  EXPECT_EQ(lightReturn.text, "[Very Good]");
  EXPECT_EQ(e->GetResult(kDarkZoneMono, 4).value, 0.95);
  EXPECT_EQ(e->GetResult(kFishEye, 0).value, 1.0);
  EXPECT_EQ(e->GetResult(kContrastRaw, 3).value, 0.0);
  EXPECT_EQ(e->GetResult(kContrastRaw, 3).text, "[Very Bad]");
  // For this one quantity the entries at 2 and 4 stay uncomputed and carry a grey colour and a
  // text in place of a grade, while 3, checked after the loop, is computed like the others.
  for (int r : {2, 4}) {
    const QualityResult notConsidered = e->GetResult(kContrastNorm, r);
    EXPECT_EQ(notConsidered.state, kNotComputed);
    EXPECT_EQ(notConsidered.colour, 0x404040u);
    EXPECT_EQ(notConsidered.text, "not considered");
  }
  EXPECT_EQ(e->GetResult(kContrastNorm, 3).state, kComputed);
}

TEST(NewDocument, WithoutRegistryOrEstimatorItStillStands) {
  MessageRecorder messages;
  // Default-constructed services, with nothing filled in. The document must still get its lighting
  // and accept commands; what depends on the registry or the estimator comes back null.
  DocumentServices bare;
  CGemDoc doc(bare);
  EXPECT_EQ(doc.GetCutModel(), nullptr);
  EXPECT_EQ(doc.GetEstimator(), nullptr);
  EXPECT_TRUE(doc.GetTestLight());
  EXPECT_FALSE(doc.IsHdrAvailable());
  doc.OnTopView();  // no cut: nothing to turn
  doc.OnCommand(kCmdLightingDisco);
  EXPECT_EQ(doc.GetLightingPreset(), kDiscoLightingText);
  EXPECT_FALSE(doc.LoadGemFile("/nonexistent/file.gem"));
}

TEST(DocumentViews, EachViewGetsItsRaySettings) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  const struct {
    int kind;
    // The pair is facet image depth, then maximum ray segments. The scene must hold the same two
    // numbers that the document reports. Kind -1 matches none of the views 0 to 3 and gets the
    // same pair as kind 3.
    std::pair<int, int> pair;
  } kinds[] = {{0, {4, 30}}, {1, {0, 4}}, {2, {3, 30}}, {3, {2, 12}}, {-1, {2, 12}}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    doc.ApplyViewSceneSettings(k.kind);
    EXPECT_EQ(doc.ViewSceneSettings(), k.pair);
    EXPECT_EQ(doc.GetScene()->GetFacetImageDepth(), k.pair.first);
    EXPECT_EQ(doc.GetScene()->GetMaxRaySegments(), k.pair.second);
  }
  FakeView form(DocumentViewKind::kCutQuality), report(DocumentViewKind::kReport),
      picture(DocumentViewKind::kPicture);
  EXPECT_EQ(doc.SetActiveView(&form), 1);
  EXPECT_EQ(doc.ViewSceneSettings(), std::make_pair(3, 30));
  // The report view comes after the form on purpose: the pair stays at (3, 30), whereas falling
  // back to the values for an unknown kind would show as (2, 12).
  doc.SetActiveView(&report);  // changes nothing
  EXPECT_EQ(doc.ViewSceneSettings(), std::make_pair(3, 30));
  doc.SetActiveView(&picture);
  EXPECT_EQ(doc.ViewSceneSettings(), std::make_pair(4, 30));

  // Redrawing reaches the picture view only; a refresh reaches each view.
  doc.RotateStoneAndRedraw(Quat::Identity());
  EXPECT_EQ(picture.invalidations, std::vector<std::uint32_t>{kRedrawPicture});
  // With the report view active the stone still turns, but the picture's list must stay at one
  // entry, and the refresh goes to the report alone.
  doc.SetActiveView(&report);
  doc.RotateStoneAndRedraw(Quat::Identity());
  doc.RefreshActiveView();
  EXPECT_EQ(report.refreshes, 1);
  EXPECT_EQ(picture.invalidations.size(), 1u);
  doc.SetActiveView(nullptr);
  // With no active view the refresh has nothing to reach and must simply return.
  doc.RefreshActiveView();
}

TEST(DocumentRotation, PresetsStartFromTheCutsDefaultPlacement) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  const struct {
    const char* name;
    int command;
    double angle;
  } presets[] = {
      {"top view", kCmdTopView, kPi},
      {"bottom view", kCmdBottomView, 0.0},
      {"side view, table up", kCmdSideViewTableUp, kPi / 2},
      {"side view, table down", kCmdSideViewTableDown, 3 * kPi / 2},
  };
  for (const auto& p : presets) {
    SCOPED_TRACE(p.name);
    // Moves the stone to an arbitrary tilt first, so a preset that only added its turn to the
    // current placement would miss the expected angle.
    doc.RotateStone(Quat::FromAxisAngle({0.3, 0.5, 0.1}, 1.0));  // wherever it was
    EXPECT_TRUE(doc.OnCommand(p.command));
    ExpectRotationAboutX(doc.GetStoneBody()->placement.rotation, p.angle);
  }
  doc.OnTopView();
  doc.OnBottomView();
  ExpectRotationAboutX(doc.GetStoneBody()->placement.rotation, 0.0);
}

TEST(DocumentRotation, RotationsComposeWithTheNewTurnFirst) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  doc.ResetStonePlacement(false);
  const Quat turn = Quat::FromAxisAngle({0.0, 1.0, 0.0}, 0.25);
  doc.RotateStone(turn);
  // The new turn is the left factor, the earlier placement the right one. The order shows in the
  // result: swapping the factors here equals turning by -0.25 about y, since half a turn about x
  // reverses the y axis.
  const Quat expected = MultiplyQuats(turn, Quat::FromAxisAngle({1.0, 0.0, 0.0}, kPi));
  const Vec3 p{0.3, -0.7, 1.1};
  const Vec3 got = doc.GetStoneBody()->placement.rotation.Rotate(p), want = expected.Rotate(p);
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
}

TEST(DocumentMovie, PlayAndStopSetTheStateTogether) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  FakeView picture(DocumentViewKind::kPicture);
  doc.SetActiveView(&picture);
  CommandUi play, stop;
  // The same two CommandUi objects are passed again after the state changes, so each check reads
  // what the latest update wrote into them.
  doc.OnUpdateCommand(kCmdMoviePlay, play);
  doc.OnUpdateCommand(kCmdMovieStop, stop);
  EXPECT_TRUE(play.enabled && !play.checked);
  EXPECT_FALSE(stop.enabled);

  // Without a movie Play still runs, over the 100 frames of the path.
  doc.OnCommand(kCmdMoviePlay);
  EXPECT_EQ(doc.GetMoviePath().running, 1u);
  EXPECT_EQ(doc.GetMoviePath().playing, 1u);
  // Frames count from 0, so 100 frames end at 99, and -1 means that none has been shown yet.
  EXPECT_EQ(doc.GetMoviePath().currentFrame, -1);
  EXPECT_EQ(doc.GetMoviePath().lastFrame, 99);
  EXPECT_EQ(picture.timerCalls, std::vector<bool>{true});
  doc.OnUpdateCommand(kCmdMoviePlay, play);
  doc.OnUpdateCommand(kCmdMovieStop, stop);
  EXPECT_FALSE(play.enabled);
  EXPECT_FALSE(play.checked);  // no movie
  EXPECT_TRUE(stop.enabled);
  // While playing, idle time is handed to the active view with its count and the call returns 1;
  // after Stop it returns 0.
  EXPECT_EQ(doc.OnIdle(3), 1);
  EXPECT_EQ(picture.idleCalls, std::vector<int>{3});

  doc.OnCommand(kCmdMovieStop);
  EXPECT_EQ(doc.GetMoviePath().running, 0u);
  EXPECT_EQ(doc.GetMoviePath().playing, 0u);
  EXPECT_EQ(picture.timerCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(picture.invalidations.back(), kRedrawPicture);
  EXPECT_EQ(doc.OnIdle(3), 0);

  // With a movie of 5 frames the path plays those.
  gemfile::MovieFields movie;
  movie.frameCount = 5;
  // The records are built before Open runs, so the cut written out is the one the document holds
  // now. The test goes on using doc afterwards and so relies on Open loading into the same object.
  ASSERT_GT(f.Open(Container({{kGemRecMovie, gemfile::MovieRecord(movie)},
                              {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*doc.GetCutModel())}})),
            0);
  ASSERT_TRUE(doc.GetMovie());
  doc.OnMoviePlay();
  // Five frames, numbered 0 to 4.
  EXPECT_EQ(doc.GetMoviePath().lastFrame, 4);
  doc.OnUpdateMoviePlay(play);
  EXPECT_TRUE(play.checked);
}

TEST(DocumentMovie, FramesTurnTheStoneAlongTheCurve) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  CPath& path = doc.GetMoviePath();
  path.currentFrame = 99;
  // An argument of -1 asks for the frame after the current one: 99 + 1 is past the end and wraps
  // to 0. A number of 0 or more, like 25 below, is shown directly.
  EXPECT_EQ(doc.ShowMovieFrame(-1), 1);
  EXPECT_EQ(path.currentFrame, 0);                                    // past the last frame: the first
  ExpectRotationAboutX(doc.GetStoneBody()->placement.rotation, kPi);  // both angles 0

  doc.ShowMovieFrame(25);
  EXPECT_EQ(path.currentFrame, 25);
  // Frame 25 of 100: no turn about x, 3 degrees about y after the default.
  const Quat expected =
      MultiplyQuats(Quat::FromAxisAngle({0, 1, 0}, 3 * kPi / 180), Quat::FromAxisAngle({1, 0, 0}, kPi));
  const Vec3 p{1.0, 2.0, 3.0};
  const Vec3 got = doc.GetStoneBody()->placement.rotation.Rotate(p), want = expected.Rotate(p);
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
}

TEST(DocumentHdr, AvailabilityIsAskedOnceAndThePictureViewAnswersForItself) {
  DocumentFixture f(true);
  CGemDoc& doc = *f.document;
  // Kept to compare with at the end: none of the availability calls in between may query the
  // status again.
  const int asked = f.hdr.statusQueries;
  EXPECT_EQ(asked, 1);  // at construction, for the default lighting
  EXPECT_TRUE(doc.IsHdrAvailable());
  EXPECT_TRUE(doc.IsHdrRenderingOn());
  EXPECT_EQ(doc.GetLightingPreset(), kHdrDefaultLightingText);  // HDR rendering: the HDR default

  FakeView report(DocumentViewKind::kReport), picture(DocumentViewKind::kPicture);
  doc.SetActiveView(&report);
  EXPECT_TRUE(doc.IsHdrAvailable());  // the cache, not the report view
  doc.SetActiveView(&picture);
  EXPECT_FALSE(doc.IsHdrAvailable());  // the picture view's own answer
  picture.hdrAvailable = true;
  // Available and disabled at once: availability stays true and only rendering goes off, so the
  // two answers must be kept apart.
  picture.hdrDisabled = true;
  EXPECT_TRUE(doc.IsHdrAvailable());
  EXPECT_FALSE(doc.IsHdrRenderingOn());
  EXPECT_EQ(f.hdr.statusQueries, asked);

  DocumentFixture without(false);
  EXPECT_FALSE(without.document->IsHdrAvailable());
  EXPECT_FALSE(without.document->IsHdrRenderingOn());
  // A negative answer is cached as well: two further calls leave the count at one.
  EXPECT_EQ(without.hdr.statusQueries, 1);
  EXPECT_EQ(without.document->GetLightingPreset(), kOfficeLightingText);
}

TEST(DocumentLights, AuxiliaryLightsAreTheLastTwo) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  // Taken once and read after every change, so the test relies on SetAuxLight altering the present
  // lighting in place instead of replacing it.
  const TestLight& light = *doc.GetTestLight();
  const struct {
    bool secondToLast;
    std::uint32_t colour;
    int kind;
    int index;
    double intensity, elevation;
    std::uint32_t flags;
  } cases[] = {
      {true, 0x0000FF, 9, 6, 1.0, 0.0, 1},  // the red byte is the intensity
      {true, 0xFFFF00, 0, 6, 0.0, 0.0, 1},  // green and blue do not count
      {false, 0x000040, 12, 7, 64.0 / 255.0, 90.0, 1},
      {false, 0, 0, 7, 0.0, 90.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    doc.SetAuxLight(c.secondToLast, c.colour, c.kind);
    double intensity = -1.0;
    light.GetLightIntensity(c.index, intensity);
    EXPECT_DOUBLE_EQ(intensity, c.intensity);
    EXPECT_EQ(light.GetLightKind(c.index), c.kind);
    EXPECT_EQ(light.GetLightFlags(c.index), c.flags);
    EXPECT_EQ(light.LightAt(c.index).Azimuth(), 180.0);
    EXPECT_EQ(light.LightAt(c.index).Elevation(), c.elevation);
  }
}

TEST(DocumentSceneInterface, ColourMatricesAreTheDisplayTransformsLinearPart) {
  DocumentFixture f;
  IOVSceneDoc& scene = *f.document;
  EXPECT_EQ(scene.GetVersion(), 2);
  double gamma = 0.0;
  scene.GetGamma(gamma);
  EXPECT_EQ(gamma, 0.454545);
  EXPECT_EQ(scene.GetLighting(), f.document->GetTestLight());

  double a[9], b[9];
  // Both arrays are filled row by row, nine numbers each, and the call returns its second
  // argument.
  EXPECT_EQ(scene.GetColourMatrices(a, b), b);
  // With no adaptation the linear part is the display matrix itself.
  const Matrix3d& m = Colours().PrimarySetXyzToRgb[1];
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(a[3 * i], m.rows[i].x);
    EXPECT_DOUBLE_EQ(a[3 * i + 1], m.rows[i].y);
    EXPECT_DOUBLE_EQ(a[3 * i + 2], m.rows[i].z);
  }
  // b is its inverse: a b = I.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a[3 * i + k] * b[3 * k + j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
}

TEST(DocumentChanges, TheOwnFlagClearsWithTheScenesAndNothingIsEverSaved) {
  DocumentFixture f;
  CGemDoc& doc = *f.document;
  EXPECT_TRUE(doc.IsModified());
  doc.ClearModified();
  EXPECT_FALSE(doc.IsModified());
  doc.OnCommand(kCmdLightingDisco);  // a new lighting marks the scene
  EXPECT_TRUE(doc.IsModified());
  // Clearing the document's flag must clear the scene's mark as well, or the lighting change above
  // would still count as a modification.
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(doc.IsModified());

  for (int command : {kCmdFileSave, kCmdFileSaveAs}) {
    CommandUi ui;
    // The return value says that the command is known, not that it can be used: Save is recognised
    // and yet shown disabled. An unknown number such as 12345 returns false.
    EXPECT_TRUE(doc.OnUpdateCommand(command, ui));
    EXPECT_FALSE(ui.enabled);
    EXPECT_TRUE(doc.OnCommand(command));  // handled, and nothing happens
  }
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.OnCommand(kCmdNoEffect));
  EXPECT_FALSE(doc.OnCommand(12345));
}

TEST(DocumentHelp, HelpTopicsOpenTheIndexPage) {
  DocumentFixture f;
  EXPECT_TRUE(f.document->OnCommand(kCmdHelpTopics));
  EXPECT_EQ(f.helpPages, std::vector<std::string>{"index.htm"});
}

TEST(DocumentLifetime, TheEstimatorIsStoppedAndWaitedForWhenTheDocumentGoes) {
  // Declared outside the inner scope so that the fake outlives the document and its record of the
  // shutdown can still be read.
  std::shared_ptr<FakeEstimator> estimator;
  {
    DocumentFixture f;
    estimator = f.estimators.front();
  }
  EXPECT_EQ(estimator->stops, 1);
  EXPECT_TRUE(estimator->lastStopWaited);
  // A count of 1 also needs the fixture's own list of estimators to be gone, which the closed
  // scope ensures.
  EXPECT_EQ(estimator.use_count(), 1);  // the document let go of its share
}

}  // namespace

}  // namespace gem
