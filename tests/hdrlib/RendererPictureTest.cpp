// The HDR renderer against the traced picture: the same stone under the
// same lighting, seen the same way, must show each facet as bright (within
// 10 %) as the traced zones seen through it; and the frame sequence, the
// progress of the refinement and the written bitmap behave as the picture
// view relies on.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrRenderer.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/hdrlib/HdrTestSupport.h"

namespace hdr_test {
namespace {

using gem::hdr::HdrLibraryObject;
using gem::hdr::HdrRendererImpl;
using gem::hdr::PictureCamera;

constexpr int kWidth = 800, kHeight = 600;
constexpr double kHalfExtent = 3.6;  // the view fitted to the 6 mm stone

// Writes the bitmap as a PNG when GEM_TEST_PICTURES names a folder.
void SavePicture(const std::vector<std::uint8_t>& bgr, int width, int height, const std::string& name) {
  const char* folder = std::getenv("GEM_TEST_PICTURES");
  if (!folder) return;
  std::vector<std::uint8_t> rgb(bgr.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3 + c] =
            bgr[(static_cast<std::size_t>(y) * width + x) * 3 + 2 - c];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, (std::string(folder) + "/" + name + ".png").c_str(), 0, rgb.data(), 0, nullptr);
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
    if (const char* r = std::getenv("HDR_RADIUS")) data.GetSceneObject()->SetLightingValue(std::atof(r));
  }
  ~HdrFrame() {
    data.SetRenderer(nullptr);
    renderer->Release();
  }

  // begin, start, spectral mode, the ray pass, end; then render.
  int Run(int passes) {
    renderer->LimitPassesPerRender(passes);
    if (renderer->Begin(kWidth, kHeight) != 0 || renderer->Command(kHdrCommandStartFrame, 0, 0) != 0) return -1;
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

// Every facet the pixels see (with enough of them to count) against the
// zones; returns the worst relative difference.
double WorstFacetDifference(const HdrRendererImpl& r, const ZonePool& pool, int* facetsCompared) {
  const auto pixels = PixelMeansByFacet(r);
  const auto zones = ZoneMeansByFacet(pool);
  double worst = 0.0;
  *facetsCompared = 0;
  for (const auto& [facet, sum] : pixels) {
    // Facets a few hundred pixels across; the thin girdle facets are too
    // small for a mean.
    if (sum.second < 300 || !zones.count(facet)) continue;
    const double hdr = sum.first / sum.second;
    const double traced = zones.at(facet).first / zones.at(facet).second;
    SCOPED_TRACE(testing::Message() << "facet " << facet << ": traced " << traced << ", HDR " << hdr);
    const double difference = std::fabs(hdr - traced) / std::max(traced, 1e-3);
    EXPECT_LT(difference, 0.10);
    worst = std::max(worst, difference);
    ++*facetsCompared;
  }
  return worst;
}

TEST(HdrPicture, EachFacetIsAsBrightAsInTheTracedPictureFirstFrameAndRefined) {
  struct Case {
    const char* name;
    int lighting;
  };
  for (const Case c : {Case{"office", kOfficeLightingText}, Case{"disco", kDiscoLightingText}}) {
    SCOPED_TRACE(c.name);
    HdrFrame frame(c.lighting);
    ZonePool pool;
    ASSERT_EQ(frame.picture.Trace(pool), TracePassResult::kTraced);
    ASSERT_EQ(frame.Run(1), kHdrRenderDone);
    ASSERT_NE(frame.renderer->Tracer(), nullptr);
    int compared = 0;
    const double first = WorstFacetDifference(*frame.renderer, pool, &compared);
    EXPECT_GE(compared, 25);  // the table, stars, bezels and upper halves at least
    SavePicture(frame.pixels, kWidth, kHeight, std::string("hdr_") + c.name + "_first");

    // The refined passes follow every sample's own path.
    frame.renderer->LimitPassesPerRender(0);
    ASSERT_EQ(frame.renderer->Render(1.0, frame.pixels.data()), kHdrRenderDone);
    EXPECT_EQ(frame.renderer->PassesDone(), gem::hdr::HdrSettings().passes);
    const double refined = WorstFacetDifference(*frame.renderer, pool, &compared);
    SavePicture(frame.pixels, kWidth, kHeight, std::string("hdr_") + c.name + "_refined");
    std::printf("%s: %d facets, worst difference %.3f first frame, %.3f refined\n", c.name, compared, first, refined);
  }
}

}  // namespace
}  // namespace hdr_test
