// A file opened into the document is drawn by its scene: the stone of the
// file, under the file's lighting, in the middle of the picture.

#include "optics/LightingPresets.h"
#include "optics/device/BitmapLayout.h"
#include "optics/device/SupersampledRender.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gem {

using namespace doc_test;

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr double kHalfExtent = 4.0;

struct Coverage {
  double share = 0.0;                   // of the pixels that are not background
  double centreX = 0.0, centreY = 0.0;  // their mean position, 0 to 1
};

Coverage CoverageOf(const std::vector<std::uint8_t>& pixels) {
  double count = 0.0, sx = 0.0, sy = 0.0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = pixels.data() + y * BitmapRowBytes(kWidth) + x * kBitmapBytesPerPixel;
      if (p[0] + p[1] + p[2] == 0) continue;  // the black background
      count += 1.0;
      sx += x;
      sy += y;
    }
  }
  Coverage c;
  if (count == 0.0) return c;
  c.share = count / (kWidth * kHeight);
  c.centreX = sx / count / kWidth;
  c.centreY = sy / count / kHeight;
  return c;
}

TEST(DocumentDrawing, AnOpenedFileIsDrawnByTheDocumentsScene) {
  std::unique_ptr<DIAMOND> princess = TestRegistry().MakeCutByTypeId(273);
  std::unique_ptr<TestLight> disco = LoadLightingPresetObject(kDiscoLightingText);
  DocumentFixture f;
  ASSERT_EQ(f.Open(Container({{kGemRecLightingText, gemfile::LightingTextRecord(*disco)},
                              {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*princess)}})),
            2);
  CGemDoc& doc = *f.document;
  doc.OnTopView();
  // What the picture view does before it draws without HDR.
  doc.GetScene()->SetTraceMode(kZoneTrace);
  doc.GetScene()->SetDisplayMode(kColourDisplayMode);

  OffscreenGLContext gl;
  std::vector<std::uint8_t> pixels(BitmapBytes(kWidth, kHeight));
  TracePassResult result = TracePassResult::kNoStone;
  DrawContext context;
  if (!RenderAveraged2x2(
          gl, kWidth, kHeight, kHalfExtent, [&] { result = doc.Draw(context); }, pixels.data()))
    GTEST_SKIP() << "no off-screen OpenGL context";
  EXPECT_EQ(result, TracePassResult::kTraced);
  const Coverage c = CoverageOf(pixels);
  // The 6 mm princess cut fills a good part of the 8 mm square in the middle.
  EXPECT_GT(c.share, 0.15);
  EXPECT_LT(c.share, 0.75);
  EXPECT_NEAR(c.centreX, 0.5, 0.05);
  EXPECT_NEAR(c.centreY, 0.5, 0.08);

  // $GEM_TEST_PICTURES/document_princess.png, to look at.
  EXPECT_TRUE(test_pictures::SaveBitmapIfAsked("document_princess", pixels.data(), kWidth, kHeight,
                                               BitmapRowBytes(kWidth)));
}

}  // namespace

}  // namespace gem
