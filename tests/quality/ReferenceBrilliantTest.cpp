#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "cuts/CutRegistry.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/PolyhedronMeasures.h"
#include "quality/ReferenceBrilliant.h"

namespace gem {
namespace {

double Parameter(const DIAMOND& cut, int id) {
  double value = -1.0;
  EXPECT_TRUE(cut.GetParameter(id, &value)) << id;
  return value;
}

class ReferenceBrilliantTest : public ::testing::Test {
protected:
  void SetUp() override {
    registry.RegisterCutTypes();
    reference = CreateReferenceBrilliant(registry);
    ASSERT_NE(reference, nullptr);
  }

  CutRegistry registry;
  std::unique_ptr<DIAMOND> reference;
};

TEST_F(ReferenceBrilliantTest, HasTheFixedProportions) {
  EXPECT_EQ(reference->GetTypeId(), 268);
  const double degree = std::numbers::pi / 180.0;
  EXPECT_NEAR(Parameter(*reference, kParamCrownAngle), 34.5 * degree, 1e-15);
  EXPECT_NEAR(Parameter(*reference, kParamPavilionAngle), 40.75 * degree, 1e-15);
  EXPECT_NEAR(Parameter(*reference, kParamDiameter), 6.0, 1e-15);
  // The crown height first set the table to 1 - 2 x 0.1615 / tan(34.5
  // degrees) = 0.5300321; the table then set it exactly, and the crown
  // height follows from the table.
  EXPECT_NEAR(Parameter(*reference, kParamTable), 0.53, 1e-15);
  EXPECT_NEAR(Parameter(*reference, kParamCrownHeight), (1 - 0.53) / 2 * std::tan(34.5 * degree), 1e-12);
  EXPECT_GT(reference->Volume(), 0.0);
}

TEST_F(ReferenceBrilliantTest, TakesTheStonesNarrowestWidthAsItsDiameter) {
  // A stone that is the reference itself: the brilliant's narrowest
  // top-view width is a little below its diameter, so the fitted reference
  // is that much smaller.
  std::unique_ptr<DIAMOND> stone = CreateReferenceBrilliant(registry);
  double width = 0.0, across = 0.0;
  ASSERT_TRUE(MeasureMinimumWidth(*stone, &width, &across));
  EXPECT_NEAR(width / 6.0, 0.998798, 1e-6);

  ASSERT_TRUE(FitReferenceToStone(*reference, *stone));
  EXPECT_DOUBLE_EQ(Parameter(*reference, kParamDiameter), width);
  double fittedWidth = 0.0;
  ASSERT_TRUE(MeasureMinimumWidth(*reference, &fittedWidth, &across));
  EXPECT_NEAR(fittedWidth, width * width / 6.0, 1e-9);  // the model was rebuilt
}

TEST_F(ReferenceBrilliantTest, KeepsItsDiameterWhenTheStoneHasNoWidth) {
  POLYHEDRON empty;
  EXPECT_FALSE(FitReferenceToStone(*reference, empty));
  EXPECT_EQ(Parameter(*reference, kParamDiameter), 6.0);
}

TEST(ReferenceBrilliant, NoneWithoutABrilliantInTheRegistry) {
  CutRegistry empty;
  EXPECT_EQ(CreateReferenceBrilliant(empty), nullptr);
}

TEST_F(ReferenceBrilliantTest, IsEvaluatedAtItsOwnPlacement) {
  // A cut's default placement: a half turn about x, no translation.
  const Frame f = ReferenceFrameOf(*reference);
  const Vec3 up = f.rotation.Rotate(Vec3{0, 0, 1});
  EXPECT_NEAR(up.z, -1.0, 1e-12);
  EXPECT_EQ(f.scale, 1.0);
}

}  // namespace
}  // namespace gem
