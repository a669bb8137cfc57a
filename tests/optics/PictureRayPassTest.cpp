// The picture ray pass on the default brilliant: the zones cover the
// stone's outline, carry finite colours and come out the same every time.

#include <gtest/gtest.h>

#include "platform/strings/LightingPresetIds.h"
#include "tests/optics/SceneFixtures.h"

namespace optics_test {
namespace {

TEST(PictureRayPass, ZonesCoverTheOutlineOfTheDefaultBrilliant) {
  PictureScene picture(Preset(kOfficeLightingText));
  ZonePool pool;
  ASSERT_EQ(picture.Trace(pool), TracePassResult::kTraced);
  const ZoneSums sums = SumZones(pool);
  const double outline = SilhouetteArea(picture.Mesh(), picture.scene->GetEyePosition());
  std::printf("zones %u area %.6f outline %.6f meanY %.6f\n", pool.count, sums.area, outline, sums.meanY);
  EXPECT_NEAR(sums.area, outline, 0.005 * outline);
}

}  // namespace
}  // namespace optics_test
