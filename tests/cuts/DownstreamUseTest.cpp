// The cuts as the report, the estimator and the document reader use them:
// every cut the registry makes answers the report's parameter reads with a
// finite value or leaves the caller's variable alone, gives its name and a
// proper placement; the user cut hands out copies of its measurements.

#include "cuts/CutRegistry.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/UserDiamond.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/SceneConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace gem {

namespace {

// The ids the report, the estimator and the document read from any cut.
constexpr int kReadIds[] = {
    kParamDiameter,   kParamGirdleRatio,   kParamTotalDepth,        kParamTable,
    kParamCrownAngle, kParamPavilionAngle, kParamGirdleMillimetres, kParamCuletMillimetres};

}  // namespace

TEST(DownstreamUse, EveryRegisteredCutAnswersTheReportsReads) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  ASSERT_GT(registry.Count(), 0);
  int made = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    if (!cut) continue;
    ++made;
    const char* name = cut->GetVisibleName();
    ASSERT_NE(name, nullptr) << "entry " << i;
    for (int id : kReadIds) {
      const double untouched = 1234.5;
      double v = untouched;
      if (cut->DoGetParameter(id, &v)) {
        EXPECT_TRUE(std::isfinite(v)) << name << " id " << id;
      } else {
        // The cuboid and the prism write 0.0 for an id they do not answer;
        // every other cut leaves the variable as it was.
        const bool writesZero = cut->GetTypeId() == 417 || cut->GetTypeId() == 418;
        EXPECT_EQ(v, writesZero ? 0.0 : untouched) << name << " id " << id;
      }
    }
    // The placement is a rotation without stretch: the frame made from it
    // keeps lengths and turns the stone upright about the origin.
    const Frame frame = ToFrame(cut->GetPlacement());
    const Quat& q = frame.rotation;
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-12) << name;
    EXPECT_EQ(frame.scale, 1.0) << name;
    EXPECT_NEAR(Length(frame.Apply({0.3, -0.4, 1.2})), 1.3, 1e-12) << name;
    EXPECT_EQ(CutCategoryFromTypeId(cut->GetTypeId()), cut->GetTypeId() == 268 || cut->GetTypeId() == 256 ? 0
                                                       : cut->GetTypeId() == 416                          ? 2
                                                                                                          : 1)
        << name;
  }
  EXPECT_GE(made, 17);
}

// The estimator's reference brilliant takes the stone's narrowest top-view
// width as its diameter; rebuilt, it is that wide itself.
TEST(DownstreamUse, ReferenceBrilliantTakesTheNarrowestWidthOfTheStone) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  std::unique_ptr<DIAMOND> stone = registry.MakeCutByTypeId(268);
  std::unique_ptr<DIAMOND> reference = registry.MakeCutByTypeId(268);
  ASSERT_TRUE(stone && reference);
  double diameter = 7.25;
  ASSERT_TRUE(stone->DoSetParameter(kParamDiameter, &diameter));
  stone->Recalculate();

  double width = 0, across = 0;
  ASSERT_TRUE(MeasureMinimumWidth(*stone, &width, &across));
  ASSERT_GT(width, 0.0);
  EXPECT_LE(width, 7.25);
  EXPECT_GT(width, 7.25 * 0.99);
  ASSERT_TRUE(reference->DoSetParameter(kParamDiameter, &width));
  reference->Recalculate();
  double referenceWidth = 0;
  ASSERT_TRUE(MeasureMinimumWidth(*reference, &referenceWidth, &across));
  EXPECT_NEAR(referenceWidth, width * width / 7.25, 1e-9);
}

TEST(DownstreamUse, UserCutHandsOutCopiesOfItsMeasurements) {
  CStorageDiamondParameters store;
  store.SetDouble(MeasuredParameterId::kMeanDiameter, 6.41);
  store.SetDouble(MeasuredParameterId::kTable, 56.2);
  USERDIAMOND cut;
  cut.SetStoredParameters(store);
  store.SetDouble(MeasuredParameterId::kTable, 1.0);  // the cut keeps its own copy

  CStorageDiamondParameters copy = cut.GetStoredParameters();
  double v = 0;
  EXPECT_TRUE(copy.GetDouble(MeasuredParameterId::kTable, v));
  EXPECT_EQ(v, 56.2);
  copy.SetDouble(MeasuredParameterId::kMeanDiameter, 0.0);
  EXPECT_TRUE(cut.GetStoredParameters().GetDouble(MeasuredParameterId::kMeanDiameter, v));
  EXPECT_EQ(v, 6.41);
  v = -1;
  EXPECT_FALSE(copy.GetDouble(MeasuredParameterId::kCulet, v));
  EXPECT_EQ(v, -1);
}

}  // namespace gem
