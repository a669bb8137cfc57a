// The HDR renderer against the traced picture: the same stone under the
// same lighting, seen the same way, must show each facet as bright (within
// 10 %) as the traced zones seen through it; and the frame sequence, the
// progress of the refinement and the written bitmap behave as the picture
// view relies on.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrRenderer.h"
#include "hdrlib/HdrSceneObject.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/hdrlib/HdrTestSupport.h"
#include "tests/support/TestPictures.h"

namespace hdr_test {
namespace {

using gem::hdr::HdrLibraryObject;
using gem::hdr::HdrRendererImpl;
using gem::hdr::PictureCamera;

constexpr int kWidth = 800, kHeight = 600;
constexpr double kHalfExtent = 3.6;  // the view fitted to the 6 mm stone

// Writes the bitmap as a PNG when GEM_TEST_PICTURES names a folder.
void SavePicture(const std::vector<std::uint8_t>& bgr, int width, int height, const std::string& name) {
  EXPECT_TRUE(gem::test_pictures::SaveBitmapIfAsked(name, bgr.data(), width, height,
                                                    static_cast<std::size_t>(width) * 3));
}

// The picture view's HDR frame around one picture scene.
struct HdrFrame {
  optics_test::PictureScene picture;
  SceneDocument document{picture};
  CHDRData data{&document, &HdrLibraryObject::Instance()};
  HdrRendererImpl* renderer = static_cast<HdrRendererImpl*>(HdrLibraryObject::Instance().CreateRenderer());
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 3);

  explicit HdrFrame(int lighting) : picture(optics_test::Preset(lighting)) {
    data.SetRenderer(renderer);
    data.SetValueA(kHalfExtent);
    data.SetViewingDistance(picture.eyes.distance);
    data.SetCameraA(ToSimilarity(picture.body->placement));
  }
  ~HdrFrame() {
    data.SetRenderer(nullptr);
    renderer->Release();
  }

  // begin, start, spectral mode, the ray pass, end; then render.
  int Run(int passes, int width = kWidth, int height = kHeight) {
    renderer->LimitPassesPerRender(passes);
    pixels.resize(static_cast<std::size_t>(width) * height * 3);
    if (renderer->Begin(width, height) != 0 || renderer->Command(kHdrCommandStartFrame, 0, 0) != 0) return -1;
    renderer->Command(kHdrCommandSpectralMode, picture.scene->GetSpectralMode(), 0);
    renderer->Command(kHdrCommandEndFrame, 0, 0);
    return renderer->Render(1.0, pixels.data());
  }
};

// Mean Y per entry facet: of the renderer's pixels, and of the traced zones
// (area-weighted).
std::map<int, std::pair<double, double>> PixelMeansByFacet(const HdrRendererImpl& r) {
  std::map<int, std::pair<double, double>> sums;  // facet -> (sum of Y, pixels)
  const PictureCamera& camera = r.Camera();
  for (int y = 0; y < camera.height; ++y) {
    for (int x = 0; x < camera.width; ++x) {
      Vec3 origin, direction;
      camera.Ray(camera.PlanePoint(x + 0.5, y + 0.5), origin, direction);
      gem::hdr::StoneHit hit;
      if (!r.Tracer()->Enter(origin, direction, hit)) continue;
      auto& s = sums[hit.facet];
      s.first += r.PixelXyz(x, y).y;
      s.second += 1.0;
    }
  }
  return sums;
}

std::map<int, std::pair<double, double>> ZoneMeansByFacet(const ZonePool& pool) {
  std::map<int, std::pair<double, double>> sums;  // facet -> (sum of area x Y, area)
  for (std::uint32_t i = 0; i < pool.count; ++i) {
    const ImageZone* z = pool.Find(i);
    const double a = std::fabs(z->SignedArea());
    sums[z->facet].first += a * z->colour[1];
    sums[z->facet].second += a;
  }
  return sums;
}

struct Agreement {
  double worstFacet = 0.0;  // the largest relative difference of a facet's mean
  double whole = 0.0;       // the relative difference of the means over the facets compared
  int facets = 0;
};

// Every facet the pixels see (with enough of them to count) against the
// zones; with `tolerance`, each must agree within it.
Agreement CompareFacets(const HdrRendererImpl& r, const ZonePool& pool, double tolerance) {
  const auto pixels = PixelMeansByFacet(r);
  const auto zones = ZoneMeansByFacet(pool);
  Agreement agreement;
  double hdrSum = 0.0, tracedSum = 0.0;
  for (const auto& [facet, sum] : pixels) {
    // Facets a few hundred pixels across; the thin girdle facets are too
    // small for a mean.
    if (sum.second < 300 || !zones.count(facet)) continue;
    const double hdr = sum.first / sum.second;
    const double traced = zones.at(facet).first / zones.at(facet).second;
    SCOPED_TRACE(testing::Message() << "facet " << facet << ": traced " << traced << ", HDR " << hdr);
    const double difference = std::fabs(hdr - traced) / std::max(traced, 1e-3);
    if (tolerance > 0.0) {
      EXPECT_LT(difference, tolerance);
    }
    agreement.worstFacet = std::max(agreement.worstFacet, difference);
    hdrSum += hdr;
    tracedSum += traced;
    ++agreement.facets;
  }
  agreement.whole = std::fabs(hdrSum - tracedSum) / std::max(tracedSum, 1e-9);
  return agreement;
}

// Under the default lighting every facet agrees within 10 %. Under the disco
// lighting the environment image cannot stand for the lights at 100 mm and
// the flare at 446 mm at once (the image lies on one sphere): there only the
// stone as a whole is held to agree.
TEST(HdrPicture, EachFacetIsAsBrightAsInTheTracedPictureFirstFrameAndRefined) {
  struct Case {
    const char* name;
    int lighting;
    double facetTolerance;  // 0: facets not held to it
    double wholeTolerance;
  };
  for (const Case c : {Case{"office", kOfficeLightingText, 0.10, 0.03}, Case{"disco", kDiscoLightingText, 0.0, 0.10}}) {
    SCOPED_TRACE(c.name);
    HdrFrame frame(c.lighting);
    ZonePool pool;
    ASSERT_EQ(frame.picture.Trace(pool), TracePassResult::kTraced);
    ASSERT_EQ(frame.Run(1), kHdrRenderDone);
    ASSERT_NE(frame.renderer->Tracer(), nullptr);
    const Agreement first = CompareFacets(*frame.renderer, pool, c.facetTolerance);
    EXPECT_GE(first.facets, 25);  // the table, stars, bezels and upper halves at least
    EXPECT_LT(first.whole, c.wholeTolerance);
    SavePicture(frame.pixels, kWidth, kHeight, std::string("hdr_") + c.name + "_first");

    // Three refined passes, which follow every sample's own path.
    frame.renderer->LimitPassesPerRender(3);
    ASSERT_EQ(frame.renderer->Render(1.0, frame.pixels.data()), kHdrRenderDone);
    EXPECT_EQ(frame.renderer->PassesDone(), 4);
    const Agreement refined = CompareFacets(*frame.renderer, pool, c.facetTolerance);
    EXPECT_LT(refined.whole, c.wholeTolerance);
    SavePicture(frame.pixels, kWidth, kHeight, std::string("hdr_") + c.name + "_refined");
    std::printf("%s: %d facets, worst facet %.3f / %.3f, whole %.3f / %.3f (first frame / refined)\n", c.name,
                first.facets, first.worstFacet, refined.worstFacet, first.whole, refined.whole);
  }
}

// Rendered in slices, the picture is the one rendered at once: the first
// sliced Render makes the first pass alone, and every later one stops at a
// band of rows when its time is up, the next going on from there. One
// worker, so that a slice of a millisecond ends inside a pass.
TEST(HdrPicture, RenderedInSlicesThePictureIsTheOneRenderedAtOnce) {
  constexpr int kSmallWidth = 120, kSmallHeight = 90, kPasses = 3;
  auto threePassesOnOneWorker = [](HdrFrame& frame) {
    auto* scene = gem::hdr::HdrSceneObject::FromInterface(frame.data.GetSceneObject());
    gem::hdr::HdrSettings settings = scene->Settings();
    settings.threads = 1;
    settings.passes = kPasses;
    scene->SetSettings(settings);
  };
  HdrFrame whole(kOfficeLightingText);
  threePassesOnOneWorker(whole);
  ASSERT_EQ(whole.Run(0, kSmallWidth, kSmallHeight), kHdrRenderDone);
  ASSERT_EQ(whole.renderer->PassesDone(), kPasses);

  HdrFrame sliced(kOfficeLightingText);
  threePassesOnOneWorker(sliced);
  ASSERT_EQ(sliced.renderer->Command(kHdrCommandRenderSlice, 1, 0), 0);
  ASSERT_EQ(sliced.Run(0, kSmallWidth, kSmallHeight), kHdrRenderRefining);
  EXPECT_EQ(sliced.renderer->PassesDone(), 1);
  int renders = 0, result = kHdrRenderRefining;
  while (result == kHdrRenderRefining && renders < 100000) {
    result = sliced.renderer->Render(1.0, sliced.pixels.data());
    ++renders;
  }
  EXPECT_EQ(result, kHdrRenderDone);
  EXPECT_EQ(sliced.renderer->PassesDone(), kPasses);
  EXPECT_GT(renders, kPasses - 1);  // some stopped inside a pass
  EXPECT_EQ(sliced.pixels, whole.pixels);
  for (int y = 0; y < kSmallHeight; y += 7) {
    for (int x = 0; x < kSmallWidth; x += 5) {
      ASSERT_EQ(sliced.renderer->PixelXyz(x, y), whole.renderer->PixelXyz(x, y)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace hdr_test
