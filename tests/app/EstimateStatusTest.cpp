#include <gtest/gtest.h>

#include <string>

#include "app/EstimateStatus.h"

namespace gem {
namespace {

TEST(EstimateStatus, TheDotMovesOnePlacePerTickAndJumpsBackEveryEight) {
  EstimateStatus status;
  const std::string head = "estimating cut quality ";
  // Field widths 0, 1, 2, ..., 7, 0, 1: the first two look the same.
  const char* expected[] = {".", ".", " .", "  .", "   .", "    .", "     .", "      .", ".", "."};
  std::string texts[10];
  for (int tick = 0; tick < 10; ++tick) {
    SCOPED_TRACE(tick);
    texts[tick] = status.Tick(EstimateState::kRunning);
    EXPECT_EQ(texts[tick], head + expected[tick]);
  }
  // Width 7: the separating blank and six blanks of padding.
  EXPECT_EQ(texts[7], "estimating cut quality" + std::string(7, ' ') + ".");
}

TEST(EstimateStatus, WithoutARunningEstimateTheQualityIsComputed) {
  EstimateStatus status;
  EXPECT_EQ(status.Tick(EstimateState::kComputed), "Cut quality computed");
  status.Tick(EstimateState::kRunning);
  status.Tick(EstimateState::kRunning);
  status.Tick(EstimateState::kRunning);
  EXPECT_EQ(status.Tick(EstimateState::kComputed), "Cut quality computed");
  // The position carries on where it was: the count is of ticks spent while
  // an estimate ran.
  EXPECT_EQ(status.Tick(EstimateState::kRunning), "estimating cut quality   .");
}

TEST(EstimateStatus, AStoneThatCannotBeEstimatedIsNotSaidToBeComputed) {
  EstimateStatus status;
  EXPECT_EQ(status.Tick(EstimateState::kImpossible), "Cannot estimate cut quality.");
}

TEST(EstimateStatus, AnEstimateThatFailedIsNotSaidToBeComputed) {
  EstimateStatus status;
  EXPECT_EQ(status.Tick(EstimateState::kFailed), "Estimation failed");
}

}  // namespace
}  // namespace gem
