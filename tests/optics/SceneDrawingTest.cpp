// The scene drawing on an off-screen context: the traced stone filled with
// its zones' display colours on the chosen background.

#include <gtest/gtest.h>

#include "optics/device/SupersampledRender.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/optics/DeviceTestSupport.h"
#include "tests/optics/SceneFixtures.h"

namespace optics_test {
namespace {

using gem::device_test::SavePictureIfAsked;

constexpr int kWidth = 800, kHeight = 600;
// The 6 mm stone with a margin on the shorter side.
constexpr double kHalfExtent = 3.6;

struct DrawnPicture {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(BitmapBytes(kWidth, kHeight));
  TracePassResult result = TracePassResult::kNoStone;
};

DrawnPicture Draw(PictureScene& picture, DrawContext context, OffscreenGLContext& gl) {
  DrawnPicture drawn;
  const bool rendered = RenderAveraged2x2(gl, kWidth, kHeight, kHalfExtent,
                                          [&] { drawn.result = picture.scene->Draw(context); }, drawn.pixels.data());
  EXPECT_TRUE(rendered);
  return drawn;
}

TEST(SceneDrawing, Look) {
  for (int id : {kOfficeLightingText, kDiscoLightingText, kIdealScopeLightingText, kAngularSpectrumLightingText}) {
    PictureScene picture(Preset(id));
    OffscreenGLContext gl;
    DrawContext context;
    context.background[0] = context.background[1] = context.background[2] = 0.0f;
    DrawnPicture drawn = Draw(picture, context, gl);
    SavePictureIfAsked(("brilliant_" + std::to_string(id)).c_str(), drawn.pixels.data(), kWidth, kHeight);
  }
}

}  // namespace
}  // namespace optics_test
