// The parts of the HDR library: its settings text, its data blocks and
// scene objects, the tracer's physics against closed forms, and the module
// as the program loads it.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/HdrDataBlock.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrSceneObject.h"
#include "hdrlib/HdrSettings.h"
#include "hdrlib/StoneTracer.h"
#include "optics/hdr/HdrModule.h"
#include "tests/hdrlib/HdrTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/OpticsFixtures.h"

namespace hdr_test {
namespace {

using namespace gem::hdr;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The environment of a sky at the twenty samples of the picture's spectral
// mode, and the stone's indices there (the document's diamond).
EnvironmentMap TwentySampleMap(IOVLighting& sky, int faceSize) {
  EnvironmentRequest request;
  request.sampleCount = 20;
  request.wavelengths = SpectralWavelengths(kSamples20);
  request.faceSize = faceSize;
  EnvironmentMap map;
  EXPECT_TRUE(map.Build(sky, request));
  return map;
}

std::vector<double> TwentySampleDiamondIndices() {
  return ShiftedDiamondIndices(2.41625, SpectralWavelengths(kSamples20), 20);
}

// --- settings ---

class HdrSettingsInCommaLocale : public CommaLocale {};

TEST_F(HdrSettingsInCommaLocale, ReadsBackWhatItWrites) {
  HdrSettings s;
  s.bounces = 40;
  s.energyCutoff = 0.0123456789;
  s.passes = 3;
  s.environmentRadius = 446.080308;
  s.observerImage = false;
  s.exposure = 1.75;
  const std::string text = FormatHdrSettings(s);
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  EXPECT_EQ(ParseHdrSettings(Bytes(text)), s);
  EXPECT_EQ(ParseHdrSettings(Bytes(FormatHdrSettings(HdrSettings{}))), HdrSettings{});
}

TEST(HdrSettingsText, UnknownPartsArePassedOverAndDefaultsFillTheRest) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<OrvexData version=\"7\"><Lighting name=\"HDR Disco II\" command=\"32799\"/>"
      "<Tracer bounces=\"20\" colour=\"red\"><Deeper passes=\"1\"/></Tracer></OrvexData>";
  const std::optional<HdrSettings> s = ParseHdrSettings(Bytes(text));
  ASSERT_TRUE(s);
  HdrSettings expected;
  expected.bounces = 20;
  EXPECT_EQ(*s, expected);
}

TEST(HdrSettingsText, RefusedTexts) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "bounces=16"},
      {"another root", "<Settings><Tracer bounces=\"16\"/></Settings>"},
      {"unclosed", "<OrvexData><Tracer bounces=\"16\">"},
      {"fewer bounces than 16", "<OrvexData><Tracer bounces=\"15\"/></OrvexData>"},
      {"a fraction of a bounce", "<OrvexData><Tracer bounces=\"16.5\"/></OrvexData>"},
      {"not a number", "<OrvexData><Picture exposure=\"bright\"/></OrvexData>"},
      {"trailing text", "<OrvexData><Picture exposure=\"1 x\"/></OrvexData>"},
      {"not finite", "<OrvexData><Environment radius=\"inf\"/></OrvexData>"},
      {"too large a map", "<OrvexData><Environment size=\"5000\"/></OrvexData>"},
      {"two roots", "<OrvexData/><OrvexData/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseHdrSettings(Bytes(c.text)));
  }
}

TEST(HdrDataBlocks, ReadIntoTheSceneObjectAndBindItsSettingsBack) {
  optics_test::PictureScene picture(optics_test::Preset(62114));
  SceneDocument document(picture);
  CHDRData data(&document, &HdrLibraryObject::Instance());
  HdrSceneObject* scene = HdrSceneObject::FromInterface(data.GetSceneObject());
  ASSERT_NE(scene, nullptr);

  IHdrDataBlock* block = HdrLibraryObject::Instance().CreateDataBlock();
  const std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  EXPECT_NE(block->GetSize(&size), 0);  // nothing bound yet
  const std::string text = "<OrvexData><Tracer passes=\"2\"/><Picture exposure=\"2\"/></OrvexData>";
  const std::uint64_t generation = scene->Generation();
  EXPECT_EQ(block->Read(&data, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0);
  EXPECT_EQ(scene->Settings().passes, 2);
  EXPECT_GT(scene->Generation(), generation);
  // A refused text leaves the settings.
  EXPECT_NE(block->Read(&data, reinterpret_cast<const std::uint8_t*>("<x/>"), 4), 0);
  EXPECT_EQ(scene->Settings().exposure, 2.0);

  ASSERT_EQ(block->Bind(&data), 0);
  ASSERT_EQ(block->GetSize(&size), 0);
  ASSERT_EQ(block->GetBytes(&bytes), 0);
  EXPECT_EQ(ParseHdrSettings({bytes, size}), scene->Settings());
  EXPECT_EQ(block->Release(), 0u);
}

// --- the tracer against closed forms ---

// A slab seen face on: the light that comes back out of the front from a
// sky behind it and from one in front of it, summed over every internal
// reflection (Stokes): through (1 - R) / (1 + R), back 2R / (1 + R), with
// R = ((n - 1) / (n + 1))^2.
TEST(HdrTracer, ASlabSeenFaceOnPassesAndReflectsAsTheSeriesOfItsReflections) {
  const double n = 2.42;
  const double r = (n - 1) * (n - 1) / ((n + 1) * (n + 1));
  struct Case {
    const char* name;
    double behind, front;
    double expected;
  };
  for (const Case c : {Case{"sky behind", 1.0, 0.0, (1 - r) / (1 + r)}, Case{"sky in front", 0.0, 1.0, 2 * r / (1 + r)}}) {
    SCOPED_TRACE(c.name);
    DirectionalSky sky([&](const Vec3& d) { return d.z < 0.0 ? c.behind : c.front; });
    EnvironmentRequest request;
    request.sampleCount = 1;
    request.faceSize = 16;
    EnvironmentMap map;
    ASSERT_TRUE(map.Build(sky, request));
    TracerSettings settings;
    settings.bounces = 200;
    settings.energyCutoff = 1e-9;
    settings.environmentRadius = 0.0;
    const POLYHEDRON slab = optics_test::Box(5.0, 5.0, 0.5);
    StoneTracer tracer(slab, Frame(), {n, n}, map, settings);
    float radiance[1] = {0.0f};
    tracer.TraceShared({0.3, -0.2, 100.0}, {0.0, 0.0, -1.0}, radiance);
    EXPECT_NEAR(radiance[0], c.expected, 1e-5);
    const std::uint8_t traced[1] = {1};
    tracer.TraceOwn({0.3, -0.2, 100.0}, {0.0, 0.0, -1.0}, traced, radiance);
    EXPECT_NEAR(radiance[0], c.expected, 1e-5);
  }
}

// Under a sky of one radiance everywhere a stone without absorption gives
// back all the light that enters it, save what is left inside when the
// tracer stops; and no more.
TEST(HdrTracer, UnderAUniformSkyTheBrilliantGivesBackWhatEntersIt) {
  DirectionalSky sky([](const Vec3&) { return 1.0; });
  const EnvironmentMap map = TwentySampleMap(sky, 8);
  const auto cut = optics_test::DocumentBrilliant();
  TracerSettings settings;
  StoneTracer tracer(*cut, ToFrame(cut->GetPlacement()), TwentySampleDiamondIndices(), map, settings);
  EXPECT_TRUE(tracer.IsConvex());
  double least = 1.0, sum = 0.0;
  int rays = 0;
  for (double x = -2.9; x <= 2.9; x += 0.1) {
    for (double y = -2.9; y <= 2.9; y += 0.1) {
      StoneHit hit;
      if (!tracer.Enter({x, y, 1000.0}, {0.0, 0.0, -1.0}, hit)) continue;
      float radiance[20];
      tracer.TraceShared({x, y, 1000.0}, {0.0, 0.0, -1.0}, radiance);
      for (float v : radiance) {
        EXPECT_LE(v, 1.0f + 1e-5f);
        least = std::min(least, static_cast<double>(v));
        sum += static_cast<double>(v);
        ++rays;
      }
    }
  }
  ASSERT_GT(rays, 20 * 2000);
  EXPECT_GT(sum / rays, 0.99);
  EXPECT_GT(least, 0.5);  // paths held by total internal reflection beyond 16 bounces keep the rest
}

// The environment's cube map: at the centre of every texel of every face,
// a direction of any length finds that texel's own value (the lighting in
// that direction); between texel centres and across face edges a smooth sky
// is read back closely.
TEST(HdrEnvironment, EveryTexelIsFoundInItsOwnDirectionAndASmoothSkyReadsBackBetweenThem) {
  auto radiance = [](const Vec3& d) { return 2.0 + d.x + 0.5 * d.y * d.y - 0.7 * d.z; };
  DirectionalSky sky([&](const Vec3& d) { return radiance(d); });
  EnvironmentRequest request;
  request.sampleCount = 1;
  request.faceSize = 16;
  EnvironmentMap map;
  ASSERT_TRUE(map.Build(sky, request));
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        const Vec3 d = CubeTexelDirection(face, column, row, 16);
        ASSERT_FLOAT_EQ(map.Lookup(2.5 * d, 0), static_cast<float>(radiance(d)));
      }
    }
  }
  double worst = 0.0;
  for (int k = 0; k < 5000; ++k) {
    // Directions spread over the sphere (a spiral of even area).
    const double z = 1.0 - (k + 0.5) / 2500.0, r = std::sqrt(1.0 - z * z), phi = 2.399963229728653 * k;
    const Vec3 d{r * std::cos(phi), r * std::sin(phi), z};
    float all[1];
    map.LookupAll(d, all);
    EXPECT_EQ(all[0], map.Lookup(d, 0));
    worst = std::max(worst, std::fabs(static_cast<double>(all[0]) - radiance(d)));
  }
  // Bilinear over the faces; within half a texel of a face's rim the
  // lookup holds the rim texels' values (a sky that changes by about 1.2
  // per radian moves 0.04 over half a texel there).
  EXPECT_LT(worst, 0.05);
}

// A worker tries the facets its last ray met before it searches them all:
// over whole rows of pixels, face up and tilted, with a perspective eye and
// the environment at a finite radius, every ray's light at every sample is
// the same with the hints as without, along the shared and the own paths.
TEST(HdrTracer, TheLastPathsFacetsAsHintsLeaveEveryRayAsItIsTracedWithout) {
  DirectionalSky sky([](const Vec3& d) { return 0.6 + 0.4 * d.z + 0.3 * d.x * d.y; });
  const EnvironmentMap map = TwentySampleMap(sky, 16);
  const auto cut = optics_test::DocumentBrilliant();
  TracerSettings settings;
  settings.environmentRadius = 100.0;
  const Frame faceUp = ToFrame(cut->GetPlacement());
  Frame tilted = faceUp;
  tilted.rotation = MultiplyQuats(Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 0.5), faceUp.rotation);
  for (const auto& [name, placement] : {std::pair{"face up", faceUp}, std::pair{"tilted", tilted}}) {
    SCOPED_TRACE(name);
    StoneTracer tracer(*cut, placement, TwentySampleDiamondIndices(), map, settings);
    ASSERT_TRUE(tracer.IsConvex());
    const Vec3 eye{0.0, 0.0, 250.0};
    PathHint shared;
    PathHint own[20];
    std::uint8_t traced[20];
    for (int s = 0; s < 20; ++s) traced[s] = 1;
    int differing = 0, rays = 0;
    for (double y = -3.2; y <= 3.2; y += 0.029) {
      for (double x = -3.2; x <= 3.2; x += 0.029) {
        Vec3 v = Vec3{x, y, 0.0} - eye;
        v.SetLength(1.0);
        float plain[20], hinted[20];
        tracer.TraceShared(eye, v, plain);
        tracer.TraceShared(eye, v, hinted, &shared);
        differing += !std::equal(plain, plain + 20, hinted);
        if (static_cast<int>(std::lround(x / 0.029)) % 7 == 0) {
          tracer.TraceOwn(eye, v, traced, plain);
          tracer.TraceOwn(eye, v, traced, hinted, own);
          differing += !std::equal(plain, plain + 20, hinted);
        }
        ++rays;
      }
    }
    EXPECT_GT(rays, 45000);
    EXPECT_EQ(differing, 0);
  }
}

// The index the library gives each wavelength: the program's natural
// diamond, moved to the stone's index at the sodium line.
TEST(HdrTracer, IndicesFollowDiamondsDispersionAtTheStonesIndex) {
  const std::uint32_t wavelengths[] = {380, 589, 760};
  CIsotropicCrystal diamond;
  const std::vector<double> same = ShiftedDiamondIndices(diamond.GetIndexAt589(), wavelengths, 3);
  EXPECT_NEAR(same[0], diamond.GetRefractiveIndex(380, false), 1e-12);
  EXPECT_NEAR(same[1], 2.41825, 1e-5);
  EXPECT_NEAR(same[3], diamond.GetRefractiveIndex(0, true), 1e-12);
  const std::vector<double> moved = ShiftedDiamondIndices(2.2, wavelengths, 3);
  EXPECT_NEAR(moved[1], 2.2, 1e-6);
  EXPECT_NEAR(moved[0] - moved[2], same[0] - same[2], 1e-12);
}

// --- the module ---

std::string WriteTestPng(const std::string& name, int width, int height) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  return path;
}

TEST(HdrModule, LoadsAsTheProgramLoadsItAndAnswersThroughItsExport) {
  SetHdrLibraryPath(GEM_HDRLIB_MODULE);
  IHdrLibrary* library = HdrLibrary();
  ASSERT_NE(library, nullptr) << HdrLibraryLoadError();
  EXPECT_EQ(HdrLibrary(), library);  // fetched afresh, the same object
  EXPECT_TRUE(IsHdrLibraryUsable());

  // The module's own renderer, counted from 1.
  IHdrRenderer* renderer = library->CreateRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->IsReady());
  EXPECT_EQ(renderer->AddRef(), 2u);
  EXPECT_EQ(renderer->Release(), 1u);
  std::uint8_t pixels[12];
  EXPECT_EQ(renderer->Render(1.0, pixels), kHdrRenderNotReady);  // no picture begun
  EXPECT_EQ(renderer->Begin(1 << 14, 1 << 14), kHdrRenderOutOfMemory);
  EXPECT_EQ(renderer->Release(), 0u);

  // Pictures are decoded by libpng; what cannot be read leaves *image.
  IHdrImage* image = nullptr;
  EXPECT_EQ(library->LoadImage(WriteTestPng("hdr_module_test.png", 5, 3).c_str(), &image), 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Release(), 0u);
  IHdrImage* untouched = nullptr;
  EXPECT_NE(library->LoadImage("/nonexistent/Observer.png", &untouched), 0);
  EXPECT_EQ(untouched, nullptr);

  CountingHost host;
  library->SetHostServices(&host);
  EXPECT_EQ(host.references, 1u);
  library->SetHostServices(nullptr);
  EXPECT_EQ(host.references, 0u);
}

}  // namespace
}  // namespace hdr_test
