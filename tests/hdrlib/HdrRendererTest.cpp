// The HDR renderer against the traced picture: the same stone under the
// same lighting, seen the same way, must show each facet as bright (within
// 10 %) as the traced zones seen through it, or as the traced picture's
// optics along its pixels' rays; and the frame sequence, the progress of
// the refinement and the written bitmap behave as the picture view relies
// on, and a frame that throws on a worker fails whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "geometry/SceneConverters.h"
#include "optics/device/BitmapLayout.h"
#include "optics/device/SupersampledRender.h"
#include "hdrlib/HdrRenderer.h"
#include "hdrlib/HdrSceneObject.h"
#include "hdrlib/SampleGroups.h"
#include "optics/InternalPath.h"
#include "optics/PathRadiance.h"
#include "optics/SpectralMatching.h"
#include "optics/SampleGrid.h"
#include "optics/SpectralSampling.h"
#include "optics/ZoneRayHandlers.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/hdrlib/HdrTestSupport.h"
#include "tests/support/TestPictures.h"

namespace hdr_test {
namespace {

using gem::hdr::HdrRendererImpl;
using gem::hdr::PictureCamera;

constexpr int kWidth = 800, kHeight = 600;

// Writes the bitmap as a PNG when GEM_TEST_PICTURES names a folder.
void SavePicture(const std::vector<std::uint8_t>& bgr, int width, int height, const std::string& name) {
  EXPECT_TRUE(
      gem::test_pictures::SaveBitmapIfAsked(name, bgr.data(), width, height, static_cast<std::size_t>(width) * 3));
}

// When pictures are asked for: the HDR frame beside the traced picture of
// the same scene and view, as one PNG.
void SaveBesideTracedPicture(HdrFrame& frame, const std::string& name) {
  if (!std::getenv("GEM_TEST_PICTURES")) return;
  const int w = frame.width, h = frame.height;
  std::vector<std::uint8_t> traced(BitmapBytes(w, h));
  OffscreenGLContext gl;
  DrawContext context;
  if (!RenderAveraged2x2(
          gl, w, h, frame.HalfExtent(), [&] { frame.picture.scene->Draw(context); }, traced.data()))
    return;
  std::vector<std::uint8_t> both(static_cast<std::size_t>(2 * w) * h * 3);
  const std::size_t row = static_cast<std::size_t>(w) * 3, tracedRow = BitmapBytes(w, h) / h;
  for (int y = 0; y < h; ++y) {
    std::copy_n(frame.pixels.data() + y * row, row, both.data() + 2 * y * row);
    std::copy_n(traced.data() + y * tracedRow, row, both.data() + (2 * y + 1) * row);
  }
  SavePicture(both, 2 * w, h, name);
}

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

// The luminance along one viewing ray as the traced picture's optics give
// it, per pixel: the internal path recorded at the mean index to its end,
// then walked at every sample wavelength under the lighting itself (no
// environment image between). One per thread; the lighting is set up once
// (PrepareLighting) before any of them walks.
class OpticsAlongRays {
public:
  explicit OpticsAlongRays(optics_test::PictureScene& picture)
      : picture_(picture), mesh_(picture.Mesh()), bounds_(BuildFacetBounds(mesh_)) {
    const int mode = picture.scene->GetSpectralMode();
    const Vec3 sums = MatchingSums(mode);
    sums_[0] = sums.x, sums_[1] = sums.y, sums_[2] = sums.z;
    sampling_ = {mode, SpectralSampleCount(mode), SpectralWavelengths(mode), MatchingTable(mode), sums_};
  }

  // The lights as the trace pass leaves them for a view that is not
  // turned (as they stand: the lighting's modified flag is kept), asked
  // once here so that threads may share the lighting.
  static void PrepareLighting(optics_test::PictureScene& picture) {
    IOVLighting& lighting = *picture.scene->GetLighting();
    const bool modified = lighting.IsModified();
    lighting.RestoreDirections();
    lighting.TransformDirections(FrameMatrix(Frame()));
    lighting.GetRadiance(picture.scene->GetSpectralMode(), kMeanWavelength, Vec3{0.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    lighting.SetModified(modified);
  }

  Vec3 Xyz(const gem::hdr::StoneHit& hit, const Vec3& direction) {
    const Vec3& normal = bounds_.FacetPlane(static_cast<std::uint32_t>(hit.facet)).normal;
    const CIsotropicCrystal& material = *picture_.material;
    const Vec3 inside = RefractDirection(direction, normal, material.GetRefractiveIndex(kMeanWavelength, false));
    // Traced only as far as the walk goes.
    InternalPathTracer tracer(bounds_, hit.facet, hit.point, inside, kSegments, directions_, lengths_, facets_);
    const InternalPath path = tracer.Path();
    double xyz[3] = {0.0, 0.0, 0.0};
    EvaluatePath(kColourDisplayFlag, hit.facet, bounds_, hit.point, direction, path, material,
                 *picture_.scene->GetLighting(), picture_.body->FacetRecords().data(), xyz, sampling_, false);
    return {xyz[0], xyz[1], xyz[2]};
  }

private:
  // Far beyond where the light inside falls below the walk's cut-off.
  static constexpr int kSegments = 400;
  optics_test::PictureScene& picture_;
  StoneMesh mesh_;
  FacetBounds bounds_;
  double sums_[3];
  SpectralWeights sampling_;
  Vec3 directions_[kSegments];
  double lengths_[kSegments];
  int facets_[kSegments];
};

// Every `step`-th pixel centre in both directions whose ray enters the
// stone: its pixel, the entry and the ray's direction.
template <typename Visit>
void ForEachStoneRay(HdrFrame& frame, int step, Visit visit) {
  const PictureCamera& camera = frame.renderer->Camera();
  for (int y = step / 2; y < camera.height; y += step) {
    for (int x = step / 2; x < camera.width; x += step) {
      Vec3 origin, direction;
      camera.Ray(camera.PlanePoint(x + 0.5, y + 0.5), origin, direction);
      gem::hdr::StoneHit hit;
      if (frame.renderer->Tracer()->Enter(origin, direction, hit)) visit(x, y, hit, direction);
    }
  }
}

// Threads that walk the optics at most.
constexpr unsigned kOpticsThreads = 8;

// Mean Y per entry facet along those rays: of the renderer's picture, or
// of the traced picture's optics (every sample walked along every ray: on
// several threads).
std::map<int, std::pair<double, double>> AlongRaysByFacet(HdrFrame& frame, int step, bool optics) {
  struct StoneRay {
    int x, y;
    gem::hdr::StoneHit hit;
    Vec3 direction;
  };
  std::vector<StoneRay> rays;
  ForEachStoneRay(frame, step, [&](int x, int y, const gem::hdr::StoneHit& hit, const Vec3& direction) {
    rays.push_back({x, y, hit, direction});
  });
  std::vector<double> luminance(rays.size());
  if (optics) {
    OpticsAlongRays::PrepareLighting(frame.picture);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kOpticsThreads);
    std::vector<std::unique_ptr<OpticsAlongRays>> references;
    for (unsigned t = 0; t < threads; ++t) references.push_back(std::make_unique<OpticsAlongRays>(frame.picture));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        for (std::size_t k = t; k < rays.size(); k += threads)
          luminance[k] = references[t]->Xyz(rays[k].hit, rays[k].direction).y;
      });
    }
    for (std::thread& worker : workers) worker.join();
  } else {
    for (std::size_t k = 0; k < rays.size(); ++k) luminance[k] = frame.renderer->PixelXyz(rays[k].x, rays[k].y).y;
  }
  std::map<int, std::pair<double, double>> sums;  // facet -> (sum of Y, rays)
  for (std::size_t k = 0; k < rays.size(); ++k) {
    auto& sum = sums[rays[k].hit.facet];
    sum.first += luminance[k];
    sum.second += 1.0;
  }
  return sums;
}

// The mean colour (CIE XYZ) along those rays: of the renderer's first
// frame, and of the traced picture's optics.
std::pair<Vec3, Vec3> StoneColourAlongRays(HdrFrame& frame, int step) {
  OpticsAlongRays::PrepareLighting(frame.picture);
  OpticsAlongRays reference(frame.picture);
  Vec3 hdr{0.0, 0.0, 0.0}, optics{0.0, 0.0, 0.0};
  ForEachStoneRay(frame, step, [&](int x, int y, const gem::hdr::StoneHit& hit, const Vec3& direction) {
    hdr = hdr + frame.renderer->PixelXyz(x, y);
    optics = optics + reference.Xyz(hit, direction);
  });
  return {hdr, optics};
}

struct Agreement {
  double worstFacet = 0.0;  // the largest relative difference of a facet's mean
  double whole = 0.0;       // the relative difference of the means over the facets compared
  int facets = 0;
};

using FacetMeans = std::map<int, std::pair<double, double>>;  // facet -> (sum, weight)

// Every facet of the picture (with at least `least` of its pixels or rays
// to count) against the reference's mean there; with `tolerance`, each
// must agree within it.
Agreement CompareFacets(const FacetMeans& picture, const FacetMeans& reference, double least, double tolerance) {
  Agreement agreement;
  double hdrSum = 0.0, tracedSum = 0.0;
  for (const auto& [facet, sum] : picture) {
    if (sum.second < least || !reference.count(facet)) continue;
    const double hdr = sum.first / sum.second;
    const double traced = reference.at(facet).first / reference.at(facet).second;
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

// Facets a few hundred pixels across; the thin girdle facets are too small
// for a mean.
constexpr double kLeastFacetPixels = 300.0;

// Each facet the pixels see against the traced zones seen through it;
// with `facetsAlongRays` each facet is compared with the traced picture's
// optics along every `step`-th pixel's ray in each direction instead (and
// the stone as a whole still with the zones).
Agreement CompareFacets(HdrFrame& frame, const ZonePool& pool, const FacetMeans* facetsAlongRays, int step,
                        double tolerance) {
  const Agreement zones = CompareFacets(PixelMeansByFacet(*frame.renderer), ZoneMeansByFacet(pool),
                                        kLeastFacetPixels, facetsAlongRays ? 0.0 : tolerance);
  if (!facetsAlongRays) return zones;
  Agreement rays = CompareFacets(AlongRaysByFacet(frame, step, false), *facetsAlongRays,
                                 kLeastFacetPixels / (step * step), tolerance);
  rays.whole = zones.whole;
  return rays;
}

// Under the default lighting every facet agrees within 10 % with the traced
// zones seen through it. Under the disco lighting the rims of its small
// lights cross the pieces of some facets, whose zones' single rays then
// stand for the whole piece (two facets' zones differ from the optics along
// their pixels' rays by 11 and 13 %): there every facet is held to the
// traced picture's optics along its pixels' rays, and the stone as a whole
// to the zones.
TEST(HdrPicture, EachFacetIsAsBrightAsInTheTracedPictureFirstFrameAndRefined) {
  struct Case {
    const char* name;
    int lighting;
    double facetTolerance;
    double wholeTolerance;
    bool facetsAlongRays;
  };
  // Every second pixel's ray in each direction.
  constexpr int kStep = 2;
  for (const Case c : {Case{"office", kCmdLightingOffice, 0.10, 0.03, false},
                       Case{"disco", kCmdLightingDisco, 0.10, 0.03, true}}) {
    SCOPED_TRACE(c.name);
    HdrFrame frame(c.lighting, kWidth, kHeight);
    ZonePool pool;
    ASSERT_EQ(frame.picture.Trace(pool), TracePassResult::kTraced);
    ASSERT_EQ(frame.Run(1), kHdrRenderDone);
    ASSERT_NE(frame.renderer->Tracer(), nullptr);
    FacetMeans optics;
    if (c.facetsAlongRays) optics = AlongRaysByFacet(frame, kStep, true);
    const FacetMeans* reference = c.facetsAlongRays ? &optics : nullptr;
    const Agreement first = CompareFacets(frame, pool, reference, kStep, c.facetTolerance);
    EXPECT_GE(first.facets, 25);  // the table, stars, bezels and upper halves at least
    EXPECT_LT(first.whole, c.wholeTolerance);
    SavePicture(frame.pixels, kWidth, kHeight, std::string("hdr_") + c.name + "_first");

    // Three refined passes, which follow every sample's own path.
    frame.renderer->LimitPassesPerRender(3);
    ASSERT_EQ(frame.renderer->Render(1.0, frame.pixels.data()), kHdrRenderDone);
    EXPECT_EQ(frame.renderer->PassesDone(), 4);
    const Agreement refined = CompareFacets(frame, pool, reference, kStep, c.facetTolerance);
    EXPECT_LT(refined.whole, c.wholeTolerance);
    SavePicture(frame.pixels, kWidth, kHeight, std::string("hdr_") + c.name + "_refined");
    std::printf("%s: %d facets, worst facet %.3f / %.3f, whole %.3f / %.3f (first frame / refined)\n", c.name,
                first.facets, first.worstFacet, refined.worstFacet, first.whole, refined.whole);
  }
}

// --- the program's cuts under its lightings ---

constexpr int kTableWidth = 400, kTableHeight = 300;

// The registry's entry of that list name.
int RegistryIndex(const std::string& listName) {
  const CutRegistry& registry = optics_test::BuiltInCuts();
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.Entry(i).listName == listName) return i;
  return -1;
}

// The mean Y over the pixels whose centre ray enters the stone.
double StoneMean(const HdrRendererImpl& r) {
  double sum = 0.0, pixels = 0.0;
  for (const auto& [facet, s] : PixelMeansByFacet(r)) sum += s.first, pixels += s.second;
  return pixels > 0.0 ? sum / pixels : 0.0;
}

// A sky of radiance 1 in every direction at every wavelength.
DirectionalSky& WhiteSky() {
  static DirectionalSky sky([](const Vec3&) { return 1.0; });
  return sky;
}

// The chromaticity (x, y) of a colour.
std::pair<double, double> Chromaticity(const Vec3& xyz) {
  const double sum = xyz.x + xyz.y + xyz.z;
  return {xyz.x / sum, xyz.y / sum};
}

// A yellow diamond (its material absorbs violet and blue): the absorption
// reaches the library through the document's HDR data, and the HDR picture
// has the colour the traced picture's optics give the stone along the same
// rays, well away from white.
TEST(HdrPicture, AColouredStoneHasTheColourOfTheTracedPicture) {
  HdrFrame frame(kCmdLightingOffice, kTableWidth, kTableHeight);
  const std::pair<int, double> absorption[] = {{380, 1.5}, {440, 1.0}, {480, 0.3}, {520, 0.0}, {760, 0.0}};
  for (auto [wavelength, perMm] : absorption) frame.picture.material->SetAbsorption(wavelength, perMm);
  ASSERT_EQ(frame.Run(1), kHdrRenderDone);
  constexpr int kStep = 3;
  const auto [hdr, optics] = StoneColourAlongRays(frame, kStep);
  const auto [hx, hy] = Chromaticity(hdr);
  const auto [ox, oy] = Chromaticity(optics);
  std::printf("yellow stone: HDR (x, y) = (%.4f, %.4f), optics (%.4f, %.4f), Y %.4f / %.4f\n", hx, hy, ox, oy,
              hdr.y, optics.y);
  EXPECT_NEAR(hx, ox, 0.004);
  EXPECT_NEAR(hy, oy, 0.004);
  EXPECT_NEAR(hdr.y / optics.y, 1.0, 0.03);
  // Yellow: far from the white of equal energy (1/3, 1/3) towards red and green.
  EXPECT_GT(ox + oy - 2.0 / 3.0, 0.05);
  SaveBesideTracedPicture(frame, "hdr_and_traced_yellow_brilliant_office");
}

// Under a uniform white sky a stone that absorbs nothing gives back all the
// light that enters it: the HDR picture of the stone is white, for every
// cut of the registry.
TEST(HdrPicture, UnderAUniformWhiteSkyEveryRegistryCutGivesBackWhatEntersIt) {
  const CutRegistry& registry = optics_test::BuiltInCuts();
  int cuts = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    if (!registry.Entry(i).listed) continue;
    SCOPED_TRACE(registry.Entry(i).listName);
    HdrFrame frame(kCmdLightingOffice, kTableWidth, kTableHeight, optics_test::RegistryCut(i));
    frame.picture.scene->SetLighting(&WhiteSky());
    ASSERT_EQ(frame.Run(1), kHdrRenderDone);
    ASSERT_NE(frame.renderer->Tracer(), nullptr);
    const double mean = StoneMean(*frame.renderer);
    std::printf("%-20s uniform sky: %.4f\n", registry.Entry(i).listName.c_str(), mean);
    EXPECT_NEAR(mean, 1.0, 0.01);
    ++cuts;
  }
  EXPECT_GE(cuts, 14);
}

// Where the rays miss the stone the picture shows the sky whole at every
// stage of the refinement: under a uniform white sky equal-energy white,
// (1, 1, 1), after the first pass and after each refined pass (however many
// of the sample groups the refined passes have taken there so far). The
// picture's rim lies outside the stone, which the view fits with a margin.
TEST(HdrPicture, WhereTheRaysMissTheStoneEveryPassShowsTheWholeSky) {
  constexpr int kSmallWidth = 120, kSmallHeight = 90, kRefinedPasses = 6;
  HdrFrame frame(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  frame.picture.scene->SetLighting(&WhiteSky());
  ASSERT_EQ(frame.Run(1), kHdrRenderDone);
  const auto expectWhiteRim = [&] {
    for (int y = 0; y < kSmallHeight; ++y) {
      for (int x = 0; x < kSmallWidth; ++x) {
        if (y != 0 && y != kSmallHeight - 1 && x != 0 && x != kSmallWidth - 1) continue;
        const Vec3 xyz = frame.renderer->PixelXyz(x, y);
        ASSERT_NEAR(xyz.x, 1.0, 1e-5) << x << ", " << y;
        ASSERT_NEAR(xyz.y, 1.0, 1e-5) << x << ", " << y;
        ASSERT_NEAR(xyz.z, 1.0, 1e-5) << x << ", " << y;
      }
    }
  };
  expectWhiteRim();
  frame.renderer->LimitPassesPerRender(1);
  for (int pass = 1; pass <= kRefinedPasses; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(frame.renderer->Render(1.0, frame.pixels.data()), kHdrRenderDone);
    ASSERT_EQ(frame.renderer->PassesDone(), pass + 1);
    expectWhiteRim();
  }
}

// The first frame traces one group of the samples per pixel. Under a white
// sky it is still grey (no tint, no stripes of the groups' colours) in every
// pixel of the stone whose neighbours are on the stone too: the colour
// channels of each written pixel within a few levels of each other (a
// group alone spreads them by 45 to 150 levels; what the stone keeps of
// the light differs a little with the wavelength).
TEST(HdrPicture, UnderAWhiteSkyTheFirstFrameIsGreyInEveryPixelOfTheStone) {
  constexpr int kGreySpread = 8;
  HdrFrame frame(kCmdLightingOffice, kTableWidth, kTableHeight);
  frame.picture.scene->SetLighting(&WhiteSky());
  ASSERT_EQ(frame.Run(1), kHdrRenderDone);
  const PictureCamera& camera = frame.renderer->Camera();
  auto onStone = [&](int x, int y) {
    Vec3 origin, direction;
    camera.Ray(camera.PlanePoint(x + 0.5, y + 0.5), origin, direction);
    gem::hdr::StoneHit hit;
    return frame.renderer->Tracer()->Enter(origin, direction, hit);
  };
  int pixels = 0, tinted = 0;
  for (int y = 1; y + 1 < camera.height; ++y) {
    for (int x = 1; x + 1 < camera.width; ++x) {
      if (!onStone(x, y) || !onStone(x - 1, y) || !onStone(x + 1, y) || !onStone(x, y - 1) || !onStone(x, y + 1))
        continue;
      const std::uint8_t* bgr = frame.pixels.data() + (static_cast<std::size_t>(y) * camera.width + x) * 3;
      const int spread = std::max({bgr[0], bgr[1], bgr[2]}) - std::min({bgr[0], bgr[1], bgr[2]});
      tinted += spread > kGreySpread;
      ++pixels;
    }
  }
  EXPECT_GT(pixels, 20000);
  EXPECT_EQ(tinted, 0);
}

// The refined picture keeps no pattern of the sample groups: over the
// stone's pixels away from the region edges, the pixels of each class of
// the group pattern (SampleGroupAt) stand out from their neighbours alike,
// within what the classes of a pattern that no pass follows (x + 3y, each
// of which holds every group alike) differ by. Under Disco, whose small
// lights' fire differs most between the groups; the first frame, which
// traces one group per pixel, shows the pattern plainly (8 times the
// other's gap; where the first pass stayed in the refined picture, its
// gap was twice the other's).
TEST(HdrPicture, TheRefinedPictureKeepsNoPatternOfTheSampleGroups) {
  constexpr int kSmallWidth = 480, kSmallHeight = 360;
  HdrFrame frame(kCmdLightingDisco, kSmallWidth, kSmallHeight);
  ASSERT_EQ(frame.Run(1), kHdrRenderDone);
  const PictureCamera& camera = frame.renderer->Camera();
  const int groups = gem::hdr::SampleGroupCount(20);
  ASSERT_EQ(groups, 5);
  auto onStone = [&](int x, int y) {
    Vec3 origin, direction;
    camera.Ray(camera.PlanePoint(x + 0.5, y + 0.5), origin, direction);
    gem::hdr::StoneHit hit;
    return frame.renderer->Tracer()->Enter(origin, direction, hit);
  };
  // The largest gap between the classes' mean light above the pixels'
  // neighbourhoods (each pixel's luminance less the mean of its four
  // neighbours'), as a part of the mean luminance, with the pixels classed
  // by x + step * y.
  auto classGap = [&](int step) {
    std::vector<double> sum(static_cast<std::size_t>(groups), 0.0), count(sum.size(), 0.0);
    double all = 0.0, pixels = 0.0;
    const auto luminance = [&](int x, int y) { return frame.renderer->PixelXyz(x, y).y; };
    for (int y = 1; y + 1 < kSmallHeight; ++y) {
      for (int x = 1; x + 1 < kSmallWidth; ++x) {
        if (!onStone(x, y) || frame.renderer->IsEdgePixel(x, y)) continue;
        const double around =
            luminance(x - 1, y) + luminance(x + 1, y) + luminance(x, y - 1) + luminance(x, y + 1);
        const auto c = static_cast<std::size_t>((x + step * y) % groups);
        sum[c] += luminance(x, y) - 0.25 * around, count[c] += 1.0;
        all += luminance(x, y), pixels += 1.0;
      }
    }
    EXPECT_GT(pixels, 10000.0);
    double least = HUGE_VAL, most = -HUGE_VAL;
    for (std::size_t c = 0; c < sum.size(); ++c)
      least = std::min(least, sum[c] / count[c]), most = std::max(most, sum[c] / count[c]);
    return (most - least) / (all / pixels);
  };
  const double firstGap = classGap(2), firstControl = classGap(3);
  frame.renderer->LimitPassesPerRender(0);
  ASSERT_EQ(frame.renderer->Render(1.0, frame.pixels.data()), kHdrRenderDone);
  const double refinedGap = classGap(2), refinedControl = classGap(3);
  std::printf("group classes' gap: first frame %.4f (control %.4f), refined %.4f (control %.4f)\n", firstGap,
              firstControl, refinedGap, refinedControl);
  EXPECT_GT(firstGap, 5.0 * firstControl);
  EXPECT_LT(refinedGap, refinedControl);
}

// The five cuts a gem professional looks at most, under a uniform white sky
// and the program's two standard lightings, against the traced picture's
// optics along the same viewing rays: the HDR first frame's mean over the
// whole stone within 3 % (under the white sky within 1 % of white), and
// every facet of 300 pixels or more within 10 %. The first frame traces
// each pixel at one group of the samples; the fire of Disco's small lights
// differs much between the groups, so there every pixel's ray is compared
// (elsewhere every third pixel's in each direction).
TEST(HdrPicture, FiveCutsUnderThreeLightingsAgreeWithTheTracedPicturesOptics) {
  struct Lighting {
    const char* name;
    int command;
    bool white;
    int step;  // every step-th pixel's ray in each direction
  };
  const Lighting lightings[] = {{"white sky", kCmdLightingOffice, true, 3},
                                {"office", kCmdLightingOffice, false, 3},
                                {"disco", kCmdLightingDisco, false, 1}};
  for (const char* cut : {"Brilliant", "Oval", "Princess 2-chevron", "Emerald", "Heart"}) {
    for (const Lighting& l : lightings) {
      SCOPED_TRACE(std::string(cut) + " under " + l.name);
      const int index = RegistryIndex(cut);
      ASSERT_GE(index, 0);
      HdrFrame frame(l.command, kTableWidth, kTableHeight, optics_test::RegistryCut(index));
      if (l.white) frame.picture.scene->SetLighting(&WhiteSky());
      ASSERT_EQ(frame.Run(1), kHdrRenderDone);
      ASSERT_NE(frame.renderer->Tracer(), nullptr);
      const auto hdr = AlongRaysByFacet(frame, l.step, false), optics = AlongRaysByFacet(frame, l.step, true);
      double hdrSum = 0.0, opticsSum = 0.0, worst = 0.0;
      for (const auto& [facet, sum] : hdr) {
        hdrSum += sum.first, opticsSum += optics.at(facet).first;
        if (sum.second * l.step * l.step < kLeastFacetPixels) continue;
        const double a = sum.first / sum.second, b = optics.at(facet).first / optics.at(facet).second;
        const double difference = std::fabs(a - b) / std::max(b, 1e-3);
        EXPECT_LT(difference, 0.10) << "facet " << facet << ": HDR " << a << ", optics " << b;
        worst = std::max(worst, difference);
      }
      const double whole = StoneMean(*frame.renderer);
      std::printf("%-19s %-9s HDR %.4f, against the optics %+.2f %% (worst facet %4.1f %%)\n", cut, l.name, whole,
                  100.0 * (hdrSum / opticsSum - 1.0), 100.0 * worst);
      EXPECT_NEAR(hdrSum / opticsSum, 1.0, 0.03);
      if (l.white) {
        EXPECT_NEAR(whole, 1.0, 0.01);
      }
      SaveBesideTracedPicture(frame, std::string("hdr_and_traced_") + cut + "_" + l.name);
    }
  }
}

// The frame's passes traced by one worker, so that a slice of a
// millisecond ends inside a pass.
void PassesOnOneWorker(HdrFrame& frame, int passes) {
  auto* scene = gem::hdr::HdrSceneObject::FromInterface(frame.data.GetSceneObject());
  gem::hdr::HdrSettings settings = scene->Settings();
  settings.threads = 1;
  settings.passes = passes;
  scene->SetSettings(settings);
}

// Rendered in slices, the picture is the one rendered at once: the first
// sliced Render makes the first pass alone, and every later one stops at a
// pixel when its time is up, the next going on from there.
TEST(HdrPicture, RenderedInSlicesThePictureIsTheOneRenderedAtOnce) {
  constexpr int kSmallWidth = 120, kSmallHeight = 90, kPasses = 3;
  auto threePassesOnOneWorker = [](HdrFrame& frame) { PassesOnOneWorker(frame, kPasses); };
  HdrFrame whole(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  threePassesOnOneWorker(whole);
  ASSERT_EQ(whole.Run(0), kHdrRenderDone);
  ASSERT_EQ(whole.renderer->PassesDone(), kPasses);

  HdrFrame sliced(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  threePassesOnOneWorker(sliced);
  ASSERT_EQ(sliced.renderer->Command(kHdrCommandRenderSlice, 1, 0), 0);
  ASSERT_EQ(sliced.Run(0), kHdrRenderRefining);
  EXPECT_EQ(sliced.renderer->PassesDone(), 1);
  int renders = 0, result = kHdrRenderRefining;
  while (result == kHdrRenderRefining && renders < 100000) {
    result = sliced.renderer->Render(1.0, sliced.pixels.data());
    ++renders;
    // The renderer tells the passes made and to make, as the program shows
    // them while it refines.
    const int made = sliced.renderer->Command(kHdrCommandPassesMade, 0, 0);
    ASSERT_EQ(made, sliced.renderer->PassesDone());
    ASSERT_EQ(sliced.renderer->Command(kHdrCommandPassesToMake, 0, 0), kPasses);
    ASSERT_EQ(result == kHdrRenderRefining, made < kPasses);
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

// A clock that moves on by a millisecond at every reading, whichever thread
// reads it: a slice's time is then a count of the renderer's readings, the
// same on any machine however loaded.
std::atomic<long long> tickingClockReadings{0};
HdrRendererImpl::SliceClock::time_point TickingClock() {
  return HdrRendererImpl::SliceClock::time_point(std::chrono::milliseconds(++tickingClockReadings));
}

// A new frame whose ray pass handed over that many regions, each the same
// small triangle, and its first picture.
int RunFrameOfRegions(HdrFrame& frame, int regions) {
  gem::SampleGrid grid(100, 101, 0);
  const double third = frame.HalfExtent() / 3.0;
  const Vec3 triangle[] = {{-third, -third, 0.0}, {third, -third, 0.0}, {0.0, third, 0.0}};
  std::copy(std::begin(triangle), std::end(triangle), grid.vertices);
  grid.vertexCount = 3;
  gem::hdr::HdrRendererImpl& renderer = *frame.renderer;
  if (renderer.Begin(frame.width, frame.height) != kHdrRenderDone) return -1;
  if (renderer.Command(kHdrCommandStartFrame, 0, 0) != 0) return -1;
  renderer.Command(kHdrCommandSpectralMode, frame.picture.scene->GetSpectralMode(), 0);
  for (int r = 0; r < regions; ++r) renderer.ReceiveSamples(0, &grid, 0, 0);
  renderer.Command(kHdrCommandEndFrame, 0, 0);
  return renderer.Render(1.0, frame.pixels.data());
}

// A slice keeps to its time however long a row of pixels takes: on a stone
// of many facets, whose pixels all lie on region edges and take several
// samples each, one row outlasts a slice many times over, and the regions'
// outlines marked before the first refining pass are too many for one. The
// renderer reads its clock after every outline it marks and every pixel it
// traces, so a slice ends within a pixel of its time, and it writes what
// it changed, not the whole picture; the next goes on where it ended, and
// the picture is the one rendered at once.
TEST(HdrPicture, ASliceKeepsToItsTimeHoweverLongARowTakes) {
  constexpr int kSmallWidth = 120, kSmallHeight = 90, kPasses = 2, kRegions = 40, kSliceTicks = 8;
  HdrFrame whole(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  PassesOnOneWorker(whole, kPasses);
  ASSERT_EQ(RunFrameOfRegions(whole, kRegions), kHdrRenderDone);

  HdrFrame sliced(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  PassesOnOneWorker(sliced, kPasses);
  HdrRendererImpl& renderer = *sliced.renderer;
  renderer.SetSliceClock(&TickingClock);
  ASSERT_EQ(renderer.Command(kHdrCommandRenderSlice, kSliceTicks, 0), 0);
  ASSERT_EQ(RunFrameOfRegions(sliced, kRegions), kHdrRenderRefining);
  ASSERT_EQ(renderer.PassesDone(), 1);
  const auto slice = [&] { return renderer.Render(1.0, sliced.pixels.data()); };

  // The outlines, a few in each slice.
  ASSERT_EQ(renderer.OutlinesLeftToMark(), static_cast<std::size_t>(kRegions));
  int slicesMarking = 0;
  while (renderer.OutlinesLeftToMark() > 0) {
    const std::size_t before = renderer.OutlinesLeftToMark();
    ASSERT_EQ(slice(), kHdrRenderRefining);
    ++slicesMarking;
    ASSERT_GE(before - renderer.OutlinesLeftToMark(), 1u);
    ASSERT_LE(before - renderer.OutlinesLeftToMark(), static_cast<std::size_t>(kSliceTicks));
  }
  EXPECT_GE(slicesMarking, kRegions / kSliceTicks);
  // Then the pixels of the pass, a few in each slice, not a row; and the
  // slice writes the rows it changed and those beside them, not the whole
  // picture.
  for (int s = 0; s < 2 * kSmallWidth / kSliceTicks; ++s) {
    SCOPED_TRACE(s);
    const long long before = renderer.PixelsLeftInPass();
    ASSERT_EQ(slice(), kHdrRenderRefining);
    EXPECT_GE(before - renderer.PixelsLeftInPass(), 1);
    EXPECT_LE(before - renderer.PixelsLeftInPass(), kSliceTicks);
    EXPECT_LE(renderer.RowsWrittenLast(), 4);
  }
  // The rest in slices of the real clock.
  renderer.SetSliceClock(&HdrRendererImpl::SliceClock::now);
  int result = kHdrRenderRefining;
  for (int renders = 0; result == kHdrRenderRefining && renders < 100000; ++renders) result = slice();
  EXPECT_EQ(result, kHdrRenderDone);
  EXPECT_EQ(renderer.PassesDone(), kPasses);
  EXPECT_EQ(sliced.pixels, whole.pixels);
}

// A white sky whose n-th query, counted over every thread that asks, throws
// (a bad_alloc, or another exception).
struct FailingSky {
  std::atomic<long> queries{0};
  long failing = 0;  // 0: none fails
  bool outOfMemory = true;
  DirectionalSky sky{[this](const Vec3&) {
    if (queries.fetch_add(1) + 1 != failing) return 1.0;
    if (outOfMemory) throw std::bad_alloc();
    throw std::runtime_error("a failing query");
  }};
};

// Frames of three passes on four workers under the sky.
void ThreePassesOnFourWorkers(HdrFrame& frame, FailingSky& sky) {
  auto* scene = gem::hdr::HdrSceneObject::FromInterface(frame.data.GetSceneObject());
  gem::hdr::HdrSettings settings = scene->Settings();
  settings.threads = 4;
  settings.passes = 3;
  scene->SetSettings(settings);
  frame.picture.scene->SetLighting(&sky.sky);
}

// A frame whose lighting throws on a worker, while the environment is made
// or in a pass, fails whole: the renderer's failure code (out of memory, or
// the other failure), and nothing of it kept:
// the next frame, whose lighting no longer fails, is the whole picture a
// fresh renderer makes.
TEST(HdrPicture, AFrameThatThrowsOnAWorkerFailsWholeAndTheNextIsWhole) {
  constexpr int kSmallWidth = 120, kSmallHeight = 90;
  FailingSky undisturbed;
  HdrFrame reference(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  ThreePassesOnFourWorkers(reference, undisturbed);
  ASSERT_EQ(reference.Run(0), kHdrRenderDone);
  const long queries = undisturbed.queries.load();
  ASSERT_GT(queries, 10000);
  const struct {
    long failing;
    bool outOfMemory;
    int result;
  } cases[] = {{1000, true, kHdrRenderOutOfMemory},
               {queries / 10, true, kHdrRenderOutOfMemory},
               {queries / 2, true, kHdrRenderOutOfMemory},
               {queries - 10, false, kHdrRenderFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "query " << c.failing << " of " << queries);
    FailingSky sky;
    sky.failing = c.failing;
    sky.outOfMemory = c.outOfMemory;
    HdrFrame frame(kCmdLightingOffice, kSmallWidth, kSmallHeight);
    ThreePassesOnFourWorkers(frame, sky);
    EXPECT_EQ(frame.Run(0), c.result);
    sky.failing = 0;
    EXPECT_EQ(frame.Run(0), kHdrRenderDone);
    EXPECT_EQ(frame.pixels, reference.pixels);
  }
}

// Once the frame's first region has come, its first pass is traced on a
// thread of its own while the ray pass goes on. It is the pass the Render
// would trace, to the bit, under lights whose rims are asked exactly; and
// it reads the stone when the spectral mode comes, so that the ray pass
// may reorder the host's facets meanwhile.
TEST(HdrPicture, TheFirstPassBegunAtTheFirstRegionIsTheOneTheRenderTraces) {
  constexpr int kSmallWidth = 160, kSmallHeight = 120;
  HdrFrame atRender(kCmdLightingDisco, kSmallWidth, kSmallHeight);
  ASSERT_EQ(atRender.Run(1), kHdrRenderDone);
  EXPECT_FALSE(atRender.renderer->FirstPassBegunEarly());
  ASSERT_NE(atRender.renderer->Tracer(), nullptr);
  EXPECT_GT(atRender.renderer->Tracer()->ExactParallax(), 0.0);

  HdrFrame early(kCmdLightingDisco, kSmallWidth, kSmallHeight);
  gem::SampleGrid grid(100, 101, 0);
  const double half = 0.5 * early.HalfExtent();
  const Vec3 triangle[] = {{-half, -half, 0.0}, {half, -half, 0.0}, {0.0, half, 0.0}};
  std::copy(std::begin(triangle), std::end(triangle), grid.vertices);
  grid.vertexCount = 3;
  gem::hdr::HdrRendererImpl& renderer = *early.renderer;
  early.renderer->LimitPassesPerRender(1);
  ASSERT_EQ(renderer.Begin(kSmallWidth, kSmallHeight), kHdrRenderDone);
  ASSERT_EQ(renderer.Command(kHdrCommandStartFrame, 0, 0), 0);
  renderer.Command(kHdrCommandSpectralMode, early.picture.scene->GetSpectralMode(), 0);
  renderer.ReceiveSamples(0, &grid, 0, 0);
  early.picture.body->SortFacetsFrom(Vec3{0.3, -2.0, 1.0});  // as a ray pass from elsewhere would
  renderer.ReceiveSamples(0, &grid, 0, 0);
  renderer.Command(kHdrCommandEndFrame, 0, 0);
  ASSERT_EQ(renderer.Render(1.0, early.pixels.data()), kHdrRenderDone);
  EXPECT_TRUE(renderer.FirstPassBegunEarly());
  EXPECT_EQ(renderer.PassesDone(), 1);
  EXPECT_EQ(renderer.GridsReceived(), 2u);
  EXPECT_EQ(early.pixels, atRender.pixels);
  for (int y = 0; y < kSmallHeight; y += 3) {
    for (int x = 0; x < kSmallWidth; x += 3) {
      ASSERT_EQ(renderer.PixelXyz(x, y), atRender.renderer->PixelXyz(x, y)) << x << ", " << y;
    }
  }
}

// The outlines of the regions the facet-image pass hands over mark the
// pixels that the refining passes sample more finely, where the frame's
// own camera shows them. The frame places its camera only when it renders,
// after the outlines came: on a first frame, or after the view changed,
// the camera of the frame before would put them elsewhere.
TEST(HdrPicture, TheRegionOutlinesMarkTheEdgesWhereTheFramesCameraShowsThem) {
  constexpr int kSmallWidth = 160, kSmallHeight = 120;
  HdrFrame frame(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  const double half = 0.5 * frame.HalfExtent();
  ASSERT_GT(half, 0.0);
  const std::vector<Vec3> square = {
      {-half, -half, 0.0}, {half, -half, 0.0}, {half, half, 0.0}, {-half, half, 0.0}};
  gem::SampleGrid grid(100, 101, 0);
  std::copy(square.begin(), square.end(), grid.vertices);
  grid.vertexCount = static_cast<std::uint32_t>(square.size());

  gem::hdr::HdrRendererImpl& renderer = *frame.renderer;
  ASSERT_EQ(renderer.Begin(kSmallWidth, kSmallHeight), kHdrRenderDone);
  ASSERT_EQ(renderer.Command(kHdrCommandStartFrame, 0, 0), 0);
  renderer.Command(kHdrCommandSpectralMode, frame.picture.scene->GetSpectralMode(), 0);
  renderer.ReceiveSamples(0, &grid, 0, 0);
  renderer.Command(kHdrCommandEndFrame, 0, 0);
  renderer.LimitPassesPerRender(2);
  ASSERT_EQ(renderer.Render(1.0, frame.pixels.data()), kHdrRenderDone);
  EXPECT_EQ(renderer.GridsReceived(), 1u);

  const PictureCamera& camera = renderer.Camera();
  const auto pixelOf = [&](const Vec3& p) {
    double x = 0.0, y = 0.0;
    EXPECT_TRUE(camera.Project(p, x, y));
    return std::pair{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  };
  for (std::size_t i = 0; i < square.size(); ++i) {
    const Vec3 middle = 0.5 * (square[i] + square[(i + 1) % square.size()]);
    const auto [x, y] = pixelOf(middle);
    EXPECT_TRUE(renderer.IsEdgePixel(x, y)) << "side " << i << " at " << x << ", " << y;
  }
  // Nothing but the outline: its inside, and the picture's corners.
  const auto [cx, cy] = pixelOf(Vec3{0.0, 0.0, 0.0});
  EXPECT_FALSE(renderer.IsEdgePixel(cx, cy));
  EXPECT_FALSE(renderer.IsEdgePixel(0, 0));
  EXPECT_FALSE(renderer.IsEdgePixel(kSmallWidth - 1, kSmallHeight - 1));
}

// An outline whose corners project far beyond the picture (millions of
// times its size, either way) marks the part of it that lies in the
// picture, and the positions far outside are passed over: none stands for
// a pixel.
TEST(HdrPicture, AnOutlineThatReachesFarBeyondThePictureMarksWhatLiesInIt) {
  constexpr int kSmallWidth = 160, kSmallHeight = 120;
  constexpr double kFar = 1e12;
  HdrFrame frame(kCmdLightingOffice, kSmallWidth, kSmallHeight);
  const double half = 0.5 * frame.HalfExtent();
  ASSERT_GT(half, 0.0);
  const Vec3 outline[] = {{-half, -half, 0.0}, {half, -half, 0.0}, {kFar, kFar, 0.0}, {-kFar, half, 0.0}};
  gem::SampleGrid grid(100, 101, 0);
  std::copy(std::begin(outline), std::end(outline), grid.vertices);
  grid.vertexCount = 4;

  HdrRendererImpl& renderer = *frame.renderer;
  ASSERT_EQ(renderer.Begin(kSmallWidth, kSmallHeight), kHdrRenderDone);
  ASSERT_EQ(renderer.Command(kHdrCommandStartFrame, 0, 0), 0);
  renderer.ReceiveSamples(0, &grid, 0, 0);
  renderer.Command(kHdrCommandEndFrame, 0, 0);
  renderer.LimitPassesPerRender(2);
  ASSERT_EQ(renderer.Render(1.0, frame.pixels.data()), kHdrRenderDone);
  ASSERT_EQ(renderer.OutlinesLeftToMark(), 0u);

  double x = 0.0, y = 0.0;
  ASSERT_TRUE(renderer.Camera().Project(Vec3{0.0, -half, 0.0}, x, y));
  EXPECT_TRUE(renderer.IsEdgePixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))));
  EXPECT_FALSE(renderer.IsEdgePixel(kSmallWidth / 2, kSmallHeight / 2));
}

// A region's outline is kept only when the grid holds it: its points, at
// least three of them, and no more than the grid's width of points (what
// the outline's array holds); a grid whose sizes say otherwise is passed
// over, not read beyond its outline.
TEST(HdrPicture, AGridWhoseSizesDoNotHoldItsOutlineIsPassedOver) {
  constexpr int kGridWidth = 100;
  struct Case {
    const char* name;
    bool points;
    std::uint32_t vertexCount;
    std::int32_t width;
    std::size_t kept;
  };
  const Case cases[] = {{"a triangle", true, 3, kGridWidth, 1},
                        {"the whole width", true, kGridWidth, kGridWidth, 1},
                        {"no points", false, 3, kGridWidth, 0},
                        {"two points", true, 2, kGridWidth, 0},
                        {"more points than the width", true, kGridWidth + 1, kGridWidth, 0},
                        {"a negative width", true, 2 * kGridWidth, -1, 0}};
  HdrFrame frame(kCmdLightingOffice, 40, 30);
  HdrRendererImpl& renderer = *frame.renderer;
  ASSERT_EQ(renderer.Begin(frame.width, frame.height), kHdrRenderDone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gem::SampleGrid grid;
    if (c.points) {
      ASSERT_TRUE(grid.Init(kGridWidth, 101, 0));
    }
    grid.vertexCount = c.vertexCount;
    grid.width = c.width;
    ASSERT_EQ(renderer.Command(kHdrCommandStartFrame, 0, 0), 0);
    renderer.ReceiveSamples(0, &grid, 0, 0);
    EXPECT_EQ(renderer.GridsReceived(), 1u);
    EXPECT_EQ(renderer.OutlinesLeftToMark(), c.kept);
    renderer.Command(kHdrCommandEndFrame, 0, 0);
  }
}

}  // namespace
}  // namespace hdr_test
