// The parts of the HDR library: its settings text, its data blocks and
// scene objects, and the module as the program loads it (the tracer, the
// environment and the renderer have test files of their own).

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/GammaBytes.h"
#include "hdrlib/HdrDataBlock.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrSceneObject.h"
#include "hdrlib/HdrSettings.h"
#include "hdrlib/ObserverImage.h"
#include "hdrlib/SampleGroups.h"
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
  optics_test::PictureScene picture(optics_test::Preset(kCmdLightingOffice));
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

// --- the module ---

std::string WriteTestPng(const std::string& name, int width, int height) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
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

// The first picture blends each pixel with its four neighbours until every
// pixel has traced every group of samples: between them the five must
// trace every group, for every group count the samples make, at every
// turn of the refined passes; and a group count from one to the most,
// each of at least its share of samples.
TEST(HdrSampleGroups, APixelAndItsFourNeighboursTraceEveryGroup) {
  using gem::hdr::SampleGroupAt;
  for (int groups = 1; groups <= gem::hdr::kSampleGroups; ++groups) {
    SCOPED_TRACE(groups);
    int uncovered = 0;
    for (int turn = 0; turn < 2 * groups; ++turn) {
      for (int y = 1; y < 12; ++y) {
        for (int x = 1; x < 12; ++x) {
          std::vector<bool> seen(static_cast<std::size_t>(groups), false);
          const int around[5][2] = {{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
          for (const auto& [px, py] : around) {
            const int g = SampleGroupAt(px, py, turn, groups);
            ASSERT_GE(g, 0);
            ASSERT_LT(g, groups);
            seen[static_cast<std::size_t>(g)] = true;
          }
          uncovered += static_cast<int>(std::count(seen.begin(), seen.end(), false));
        }
      }
    }
    EXPECT_EQ(uncovered, 0);
  }
  for (const int samples : {1, 3, 4, 8, 20, 39, 77}) {
    SCOPED_TRACE(samples);
    const int groups = gem::hdr::SampleGroupCount(samples);
    EXPECT_GE(groups, 1);
    EXPECT_LE(groups, gem::hdr::kSampleGroups);
    EXPECT_TRUE(groups == 1 || samples / groups >= gem::hdr::kSamplesPerGroup);
  }
}

// The bytes of a display value through the gamma, found among the steps,
// are those the power gives: at a spread of values, just below and at
// every step, and at what is not a value in 0..1, for the program's gamma
// and others; the steps of a gamma 1 lie halfway between the levels.
TEST(GammaBytes, GiveTheBytesThePowerGives) {
  for (const double gamma : {kDefaultDisplayGamma, 1.0 / 2.4, 1.0, 2.2, 0.05}) {
    SCOPED_TRACE(gamma);
    const GammaBytes bytes(gamma);
    std::vector<double> values = {0.0, -0.0, -1.0, 1.0, 1.5, 1e-300, 1e-12, std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i <= 200000; ++i) values.push_back(i / 200000.0);
    for (int byte = 1; byte <= 255; ++byte) {
      // Where the power says the byte begins, and the doubles about it.
      double v = std::pow((byte - 0.5) / 255.0, 1.0 / gamma);
      for (int k = 0; k < 4; ++k) v = std::nextafter(v, -1.0);
      for (int k = 0; k < 9; ++k, v = std::nextafter(v, 2.0)) values.push_back(v);
    }
    int differing = 0;
    for (const double v : values) differing += bytes(v) != GammaBytes::ByPower(v, gamma);
    EXPECT_EQ(differing, 0);
  }
  const GammaBytes linear(1.0);
  EXPECT_EQ(linear(127.4999 / 255.0), 127);
  EXPECT_EQ(linear(127.5 / 255.0), 128);
  EXPECT_EQ(linear(1.0), 255);
  EXPECT_EQ(GammaBytes(kDefaultDisplayGamma)(0.5), 186);  // half the light, through a gamma of 2.2
}

// sRGB bytes to linear luminance: the standard's transfer function (its
// linear segment below 0.04045, the 2.4 power above) and the Rec. 709
// weights of the primaries.
TEST(HdrImage, DecodesSrgbBytesToLinearLuminance) {
  struct Case {
    std::uint8_t r, g, b;
    float luminance;
  };
  const Case cases[] = {
      {0, 0, 0, 0.0f},
      {255, 255, 255, 1.0f},
      {255, 0, 0, 0.2126f},
      {0, 255, 0, 0.7152f},
      {0, 0, 255, 0.0722f},
      {188, 188, 188, 0.50289f},
      {10, 10, 10, 10.0f / 255 / 12.92f},
      {128, 128, 128, 0.21586f},
  };
  std::vector<std::uint8_t> rgb;
  for (const Case& c : cases) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  const int width = static_cast<int>(std::size(cases));
  HdrImage* image = HdrImage::FromSrgb(width, 1, rgb.data());
  ASSERT_NE(image, nullptr);
  for (int x = 0; x < width; ++x) EXPECT_NEAR(image->At(x, 0), cases[x].luminance, 2e-5f) << "pixel " << x;
  image->Release();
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
