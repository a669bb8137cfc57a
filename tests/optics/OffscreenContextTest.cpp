// The off-screen context: its life cycle, its camera, the layout of the
// pixels read back, and the picture averaged down from twice the size.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <unistd.h>
#include <vector>

#include "DeviceTestSupport.h"
#include "optics/device/BitmapFont.h"
#include "optics/device/BitmapLayout.h"
#include "optics/device/GLDevice.h"
#include "optics/device/GLHeaders.h"
#include "optics/device/OrthoProjection.h"
#include "optics/device/SupersampledRender.h"

namespace gem {
namespace {

using device_test::Bgr;
using device_test::ExactColour;
using device_test::MessageRecorder;
using device_test::OffscreenPicture;

void CompileEmptyList(unsigned id) {
  glNewList(id, GL_COMPILE);
  glEndList();
}

TEST(OffscreenProjection, TheShorterSideSpansTheHalfExtent) {
  OffscreenPicture gl(8, 8);
  ASSERT_TRUE(gl.Made());
  struct Case {
    int width, height;
    double halfExtent, x, y;
  };
  const std::vector<Case> cases = {
      {200, 100, 5.0, 10.0, 5.0}, {100, 200, 5.0, 5.0, 10.0}, {64, 64, 2.0, 2.0, 2.0}, {301, 7, 1.5, 64.5, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.halfExtent);
    glMatrixMode(GL_TEXTURE);  // the camera leaves the model-view matrix current whatever was
    SetupOrthoProjection(c.width, c.height, c.halfExtent);
    std::array<float, 16> m{};  // the driver keeps its matrices in floats
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    // glOrtho(-x, x, -y, y, 0, 400) then a move by (0, 0, -200): the
    // stone's plane z = 0 is the middle of the depth range.
    EXPECT_FLOAT_EQ(m[0], static_cast<float>(1.0 / c.x));
    EXPECT_FLOAT_EQ(m[5], static_cast<float>(1.0 / c.y));
    EXPECT_FLOAT_EQ(m[10], -2.0f / 400.0f);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_NEAR(m[14], 0.0f, 1e-6f);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, c.width, c.height}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
  }
}

TEST(OffscreenLifecycle, AnEmptySizeFailsAndChangesNothing) {
  OffscreenGLContext context;
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {0, 0}, {-4, 10}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    EXPECT_FALSE(context.Create(w, h));
    EXPECT_FALSE(context.IsCreated());
    EXPECT_EQ(context.Pixels(), nullptr);
    EXPECT_FALSE(context.MakeCurrent(5.0));
    EXPECT_FALSE(context.ReadBack());
  }
  ASSERT_TRUE(context.Create(12, 6));
  const std::uint8_t* pixels = context.Pixels();
  EXPECT_FALSE(context.Create(0, 6));
  EXPECT_EQ(context.Pixels(), pixels);
  EXPECT_EQ(context.Width(), 12);
  EXPECT_EQ(context.Height(), 6);
}

TEST(OffscreenLifecycle, TheSameSizeTwiceMakesTheContextOnce) {
  OffscreenGLContext context;
  ASSERT_TRUE(context.Create(16, 8));
  ASSERT_TRUE(context.MakeCurrent(4.0));
  CompileEmptyList(1);
  std::uint8_t* pixels = context.Pixels();
  pixels[5] = 77;  // a bitmap made anew would be zero again
  EXPECT_TRUE(context.Create(16, 8));
  EXPECT_EQ(context.Pixels(), pixels);
  EXPECT_EQ(pixels[5], 77);
  EXPECT_TRUE(context.IsCurrent());
  EXPECT_TRUE(DisplayListExists(1));
}

TEST(OffscreenLifecycle, AResizeKeepsTheListsAndGivesABitmapOfTheNewSize) {
  OffscreenGLContext context;
  ASSERT_TRUE(context.Create(16, 8));
  ASSERT_TRUE(context.MakeCurrent(4.0));
  CompileEmptyList(1);
  ASSERT_TRUE(context.Create(40, 30));
  EXPECT_EQ(context.Width(), 40);
  EXPECT_EQ(context.Height(), 30);
  EXPECT_EQ(context.RowBytes(), 120u);
  ASSERT_TRUE(context.MakeCurrent(4.0));
  EXPECT_TRUE(DisplayListExists(1));
  EXPECT_TRUE(DisplayListExists(kBitmapFontListBase + 'A'));
  const ExactColour c{1, 2, 3};
  glClearColor(c.R(), c.G(), c.B(), 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(context.ReadBack());
  EXPECT_EQ(device_test::PixelAt(context.Pixels(), 40, 39, 29), c.AsRead()) << "the whole new size is drawn";
}

TEST(OffscreenLifecycle, DestroyReleasesEverythingAndCreateMakesItAnew) {
  OffscreenGLContext context;
  ASSERT_TRUE(context.Create(8, 8));
  ASSERT_TRUE(context.MakeCurrent(4.0));
  CompileEmptyList(1);
  context.Destroy();
  EXPECT_FALSE(context.IsCreated());
  EXPECT_FALSE(context.IsCurrent());
  EXPECT_EQ(context.Pixels(), nullptr);
  EXPECT_EQ(context.Width(), 8);  // the size stays
  EXPECT_FALSE(context.MakeCurrent(4.0));
  ASSERT_TRUE(context.Create(8, 8)) << "the same size after Destroy makes a new context";
  ASSERT_TRUE(context.MakeCurrent(4.0));
  EXPECT_FALSE(DisplayListExists(1)) << "a new context has lists of its own";
  EXPECT_TRUE(DisplayListExists(kBitmapFontListBase));
  EXPECT_TRUE(DisplayListExists(kBitmapFontListBase + 254));
  EXPECT_FALSE(DisplayListExists(kBitmapFontListBase + 255));
}

TEST(OffscreenLifecycle, CreatingLeavesTheContextThatWasCurrentCurrent) {
  OffscreenGLContext first;
  ASSERT_TRUE(first.Create(8, 8));
  ASSERT_TRUE(first.MakeCurrent(4.0));
  OffscreenGLContext second;
  ASSERT_TRUE(second.Create(8, 8));
  EXPECT_TRUE(first.IsCurrent());
  EXPECT_FALSE(second.IsCurrent());
  ASSERT_TRUE(second.Create(20, 8));  // a resize too
  EXPECT_TRUE(first.IsCurrent());
  // A thread with no context current has none afterwards either.
  std::thread([] {
    OffscreenGLContext third;
    EXPECT_TRUE(third.Create(8, 8));
    EXPECT_FALSE(third.IsCurrent());
    EXPECT_TRUE(third.MakeCurrent(1.0));
  }).join();
  EXPECT_TRUE(first.IsCurrent());
}

TEST(OffscreenLifecycle, ASizeBeyondTheLimitsFailsWithNoPixelsUntilAGoodOne) {
  MessageRecorder messages;
  OffscreenGLContext context;
  EXPECT_FALSE(context.Create(100000, 8));
  EXPECT_EQ(context.Pixels(), nullptr);
  EXPECT_FALSE(context.MakeCurrent(4.0));
  EXPECT_FALSE(context.ReadBack());
  ASSERT_TRUE(context.Create(8, 8));
  ASSERT_TRUE(context.MakeCurrent(4.0));
  EXPECT_FALSE(context.Create(8, 100000)) << "on a resize too";
  EXPECT_EQ(context.Pixels(), nullptr);
  EXPECT_FALSE(context.MakeCurrent(4.0));
  EXPECT_FALSE(context.Create(8, 100000)) << "a failed size is not taken as made";
  ASSERT_TRUE(context.Create(8, 8));
  EXPECT_TRUE(context.MakeCurrent(4.0));
  EXPECT_TRUE(messages.texts.empty()) << "the framebuffer fails silently; the caller sees false";
}

// Without the driver, EGL cannot start: the context is not made, Create says
// so, and the user is told why. In a child process, which starts with no EGL
// display of its own yet.
TEST(OffscreenLifecycle, NoDriverMeansNoContextAndAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("LIBGL_DRIVERS_PATH", "/nonexistent-driver-folder", 1);
        MessageRecorder messages;
        OffscreenGLContext context;
        const bool made = context.Create(8, 8);
        for (const auto& text : messages.texts) std::cerr << "message: " << text << "\n";
        const bool failedVisibly = !made && !context.IsCreated() && context.Pixels() == nullptr &&
                                   !context.MakeCurrent(1.0) && messages.texts.size() == 1;
        std::exit(failedVisibly ? 0 : 1);
      },
      testing::ExitedWithCode(0), "message: The off-screen OpenGL context cannot be made: eglInitialize failed");
}

// Without any font the pictures lose their text, not their stone: the
// context is made, its font lists are not, and the user is told once.
TEST(OffscreenLifecycle, NoFontMeansContextsWithoutTextAndOneMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A configuration that names no font folder.
        const auto config =
            std::filesystem::temp_directory_path() / ("gem-no-fonts-" + std::to_string(getpid()) + ".conf");
        std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        MessageRecorder messages;
        OffscreenGLContext first;
        OffscreenGLContext second;
        const bool made = first.Create(8, 8) && second.Create(8, 8) && second.MakeCurrent(1.0);
        std::filesystem::remove(config);
        for (const auto& text : messages.texts) std::cerr << "message: " << text << "\n";
        const bool withoutText =
            made && !DisplayListExists(kBitmapFontListBase + 'A') && messages.texts.size() == 1;
        std::exit(withoutText ? 0 : 1);
      },
      testing::ExitedWithCode(0), "message: The pictures cannot show text: fontconfig");
}

TEST(OffscreenPixels, RowsRunBottomUpInBlueGreenRedPaddedToFourBytes) {
  constexpr int kWidth = 5;  // 15 bytes of pixels, one filler byte
  constexpr int kHeight = 4;
  OffscreenPicture gl(kWidth, kHeight);
  ASSERT_TRUE(gl.Made());
  EXPECT_EQ(gl.context.RowBytes(), 16u);
  const ExactColour colour{255, 128, 64};
  GLDevice device;
  device.Color(colour.R(), colour.G(), colour.B());
  device.BeginQuads();  // the lower left pixel only: x -2.5 to -1.5, y -2 to -1
  device.Vertex2(-2.5f, -2.0f);
  device.Vertex2(-1.5f, -2.0f);
  device.Vertex2(-1.5f, -1.0f);
  device.Vertex2(-2.5f, -1.0f);
  device.End();
  const auto pixels = gl.Read();
  ASSERT_EQ(pixels.size(), 64u);
  EXPECT_EQ((std::array<int, 3>{pixels[0], pixels[1], pixels[2]}), (std::array<int, 3>{64, 128, 255}));
  for (std::size_t i = 3; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0) << "byte " << i;
}

// The framebuffer holds colour alone: no depth buffer is kept (and cleared)
// for the painter's order the pictures are drawn in, so even with the depth
// test on, what is drawn later covers what was drawn before, nearer or not.
TEST(OffscreenPixels, WithNoDepthBufferWhatIsDrawnLaterCoversWhatWasBefore) {
  OffscreenPicture gl(4, 4);
  ASSERT_TRUE(gl.Made());
  GLint depthAttachment = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &depthAttachment);
  EXPECT_EQ(depthAttachment, GL_NONE);
  GLDevice device;
  device.ClearDepthBuffer();
  device.EnableDepthTest();
  device.DepthFuncLess();
  const ExactColour nearer{200, 10, 10}, farther{10, 10, 200};
  for (const auto& [colour, z] : {std::pair{nearer, 50.0f}, std::pair{farther, -50.0f}}) {
    device.Color(colour.R(), colour.G(), colour.B());
    device.BeginQuads();
    device.Vertex3(-2.0f, -2.0f, z);
    device.Vertex3(2.0f, -2.0f, z);
    device.Vertex3(2.0f, 2.0f, z);
    device.Vertex3(-2.0f, 2.0f, z);
    device.End();
  }
  device.DisableDepthTest();
  const auto pixels = gl.Read();
  EXPECT_EQ(gl.At(pixels, 1, 2), farther.AsRead());
}

// The picture read back in the native order holds the bitmap's colours in
// red, green, blue order, 4 bytes a pixel and no padding; a context that
// is not current gives none.
TEST(OffscreenPixels, TheNativeReadBackHoldsTheBitmapsColoursFourBytesAPixel) {
  constexpr int kWidth = 5, kHeight = 4;
  OffscreenPicture gl(kWidth, kHeight);
  ASSERT_TRUE(gl.Made());
  GLDevice device;
  device.BeginQuads();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const ExactColour colour{40 * x + 7, 60 * y + 3, 255 - 11 * (x + y)};
      device.Color(colour.R(), colour.G(), colour.B());
      const float left = static_cast<float>(x) - 2.5f, bottom = static_cast<float>(y) - 2.0f;
      device.Vertex2(left, bottom);
      device.Vertex2(left + 1.0f, bottom);
      device.Vertex2(left + 1.0f, bottom + 1.0f);
      device.Vertex2(left, bottom + 1.0f);
    }
  }
  device.End();
  const auto bitmap = gl.Read();
  const std::uint8_t* native = gl.context.ReadBackNative();
  ASSERT_NE(native, nullptr);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* n = native + NativeRowBytes(kWidth) * y + x * kNativeBytesPerPixel;
      EXPECT_EQ((Bgr{n[2], n[1], n[0]}), gl.At(bitmap, x, y)) << x << ", " << y;
    }
  }
  OffscreenGLContext other;
  ASSERT_TRUE(other.Create(2, 2));
  EXPECT_EQ(other.ReadBackNative(), nullptr) << "not current";
}

// The fourth byte of the native read-back is the store's own alpha, read as
// stored rather than made up for each pixel: what the clear left (alpha 0)
// where nothing was drawn, and full where a colour was drawn.
TEST(OffscreenPixels, TheNativeReadBackKeepsTheStoresAlpha) {
  constexpr int kWidth = 4, kHeight = 2;
  OffscreenPicture gl(kWidth, kHeight);
  ASSERT_TRUE(gl.Made());
  GLDevice device;
  device.ClearColor(0.5f, 0.5f, 0.5f, 0.0f);
  device.ClearColorBuffer();
  device.Color(1.0f, 1.0f, 1.0f);
  device.BeginQuads();  // the left half
  device.Vertex2(-2.0f, -1.0f);
  device.Vertex2(0.0f, -1.0f);
  device.Vertex2(0.0f, 1.0f);
  device.Vertex2(-2.0f, 1.0f);
  device.End();
  const std::uint8_t* native = gl.context.ReadBackNative();
  ASSERT_NE(native, nullptr);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int alpha = native[NativeRowBytes(kWidth) * y + x * kNativeBytesPerPixel + 3];
      EXPECT_EQ(alpha, x < kWidth / 2 ? 255 : 0) << x << ", " << y;
    }
  }
}

// A native picture put in the bitmap layout: each pixel's red, green and
// blue as blue, green, red, for widths that end a row with and without
// filler bytes, which are left as they are.
TEST(OffscreenPixels, TheBitmapFromTheNativeOrderHoldsEachPixelBlueFirst) {
  for (int width = 1; width <= 9; ++width) {
    SCOPED_TRACE(width);
    constexpr int kHeight = 3;
    constexpr std::uint8_t kFiller = 0xEE;
    std::vector<std::uint8_t> native(NativeRowBytes(width) * kHeight);
    for (std::size_t i = 0; i < native.size(); ++i) native[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    std::vector<std::uint8_t> bitmap(BitmapBytes(width, kHeight), kFiller);
    BitmapFromNative(native.data(), width, kHeight, bitmap.data());
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* row = bitmap.data() + BitmapRowBytes(width) * y;
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* n = native.data() + NativeRowBytes(width) * y + x * kNativeBytesPerPixel;
        EXPECT_EQ((Bgr{row[3 * x], row[3 * x + 1], row[3 * x + 2]}), (Bgr{n[2], n[1], n[0]})) << x << ", " << y;
      }
      for (std::size_t b = 3 * static_cast<std::size_t>(width); b < BitmapRowBytes(width); ++b)
        EXPECT_EQ(row[b], kFiller) << "filler byte " << b << " of row " << y;
    }
  }
}

// The read-back into the bitmap, its rows shared among threads, holds the
// bytes of the native read-back reordered whole, for heights that end in a
// part of a thread's share of rows as well as on one.
TEST(OffscreenPixels, TheBitmapReadBackIsTheWholeNativePictureReordered) {
  constexpr int kWidth = 23;
  for (int height : {1, 16, 17, 37}) {
    SCOPED_TRACE(height);
    OffscreenPicture gl(kWidth, height);
    ASSERT_TRUE(gl.Made());
    GLDevice device;
    device.BeginQuads();
    for (int y = 0; y < height; y += 2) {
      for (int x = 0; x < kWidth; x += 3) {
        device.Color(static_cast<float>(x % 7) / 7.0f, static_cast<float>(y % 11) / 11.0f,
                     static_cast<float>((x + y) % 5) / 5.0f);
        const float left = static_cast<float>(x) - kWidth / 2.0f, bottom = static_cast<float>(y) - height / 2.0f;
        device.Vertex2(left, bottom);
        device.Vertex2(left + 3.0f, bottom);
        device.Vertex2(left + 3.0f, bottom + 2.0f);
        device.Vertex2(left, bottom + 2.0f);
      }
    }
    device.End();
    const auto bitmap = gl.Read();
    const std::uint8_t* native = gl.context.ReadBackNative();
    ASSERT_NE(native, nullptr);
    std::vector<std::uint8_t> expected(bitmap.size(), 0);
    BitmapFromNative(native, kWidth, height, expected.data());
    EXPECT_EQ(bitmap, expected);
  }
}

// The native average gives the bytes of the bitmap average of the same
// picture, for widths that end a row at every place of the four-pixel
// steps, and leaves the filler bytes as they are.
TEST(OffscreenAveraging, TheNativeAverageGivesTheBitmapAveragesBytes) {
  for (int width = 1; width <= 13; ++width) {
    SCOPED_TRACE(width);
    constexpr int kHeight = 3;
    std::vector<std::uint8_t> bitmap(BitmapBytes(2 * width, 2 * kHeight));
    std::vector<std::uint8_t> native(NativeRowBytes(2 * width) * 2 * kHeight);
    for (int y = 0; y < 2 * kHeight; ++y) {
      for (int x = 0; x < 2 * width; ++x) {
        for (int c = 0; c < 4; ++c) {  // red, green, blue, unused
          const auto value =
              static_cast<std::uint8_t>((x * 131 + y * 71 + c * 29 + width * 17) * 2654435761u >> 24);
          native[NativeRowBytes(2 * width) * y + x * 4 + c] = value;
          if (c < 3) bitmap[BitmapRowBytes(2 * width) * y + x * 3 + (2 - c)] = value;
        }
      }
    }
    std::vector<std::uint8_t> expected(BitmapBytes(width, kHeight), 0xEE), got(expected);
    AverageDown2x2(bitmap.data(), width, kHeight, expected.data());
    AverageDown2x2FromNative(native.data(), width, kHeight, got.data());
    EXPECT_EQ(got, expected);
  }
}

TEST(OffscreenAveraging, EachByteIsTheFloorOfTheMeanOfItsFourSourceBytes) {
  // Width 3: source rows of 6 pixels, 18 bytes padded to 20; output rows of
  // 9 bytes padded to 12.
  constexpr int kWidth = 3, kHeight = 2;
  std::vector<std::uint8_t> source(BitmapBytes(2 * kWidth, 2 * kHeight));
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 % 256);
  std::vector<std::uint8_t> output(BitmapBytes(kWidth, kHeight), 0xEE);
  AverageDown2x2(source.data(), kWidth, kHeight, output.data());
  const std::size_t sourceRow = BitmapRowBytes(2 * kWidth);
  ASSERT_EQ(sourceRow, 20u);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int sx, int sy) { return source[static_cast<std::size_t>(sy) * sourceRow + sx * 3 + c]; };
        const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
        EXPECT_EQ(output[static_cast<std::size_t>(y) * 12 + x * 3 + c], sum / 4) << x << ", " << y << ", " << c;
      }
    }
    EXPECT_EQ(output[static_cast<std::size_t>(y) * 12 + 9], 0xEE) << "filler bytes are left alone";
  }
  // One output pixel from (B, G, R) = (0, 1, 2) and (255, 1, 1) below,
  // (1, 1, 0) and (0, 0, 3) above: sums 256, 3 and 6, shifted, not rounded.
  std::vector<std::uint8_t> block(BitmapBytes(2, 2));
  const std::uint8_t lower[] = {0, 1, 2, 255, 1, 1}, upper[] = {1, 1, 0, 0, 0, 3};
  std::copy(lower, lower + 6, block.begin());
  std::copy(upper, upper + 6, block.begin() + 8);
  std::uint8_t one[3] = {};
  AverageDown2x2(block.data(), 1, 1, one);
  EXPECT_EQ((std::array<int, 3>{one[0], one[1], one[2]}), (std::array<int, 3>{64, 0, 1}));
}

// A convex pentagon drawn at twice the size and averaged down. OpenGL fills
// the pixels whose centres lie inside a polygon, so a pixel of the shown
// picture carries k of its four source pixels in the fill colour and 4 - k
// in the background: each byte is (k fill + (4 - k) background) >> 2. Source
// centres within 0.01 pixel of an edge may fall either way.
struct Pentagon {
  std::array<std::array<double, 2>, 5> points{
      {{-70.3, -40.7}, {55.2, -50.1}, {80.6, 10.4}, {10.9, 55.3}, {-60.1, 30.2}}};

  // Signed distance of p from the boundary, positive inside (the points run
  // anticlockwise).
  double Inside(double x, double y) const {
    double nearest = 1e30;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      const double ex = b[0] - a[0], ey = b[1] - a[1];
      nearest = std::min(nearest, (ex * (y - a[1]) - ey * (x - a[0])) / std::hypot(ex, ey));
    }
    return nearest;
  }
};

TEST(OffscreenAveraging, AFilledPolygonCoversExactlyItsPixelsAfterTheAverage) {
  constexpr int kWidth = 96, kHeight = 64;  // drawn at 192 x 128, one unit per source pixel
  const ExactColour background{30, 60, 90};
  const ExactColour fill{200, 150, 101};
  const Pentagon pentagon;
  OffscreenGLContext large;
  std::vector<std::uint8_t> shown(BitmapBytes(kWidth, kHeight));
  GLDevice device;
  ASSERT_TRUE(RenderAveraged2x2(
      large, kWidth, kHeight, kHeight,
      [&] {
        device.ClearColor(background.R(), background.G(), background.B(), 0.0f);
        device.ClearColorBuffer();
        device.Color(fill.R(), fill.G(), fill.B());
        device.BeginPolygon();
        for (const auto& p : pentagon.points) device.Vertex2(static_cast<float>(p[0]), static_cast<float>(p[1]));
        device.End();
      },
      shown.data()));
  device_test::SavePictureIfAsked("averaged_pentagon", shown.data(), kWidth, kHeight);
  constexpr double kEdgeMargin = 0.01;
  int partial = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int surelyIn = 0, maybeIn = 0;
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          const double d = pentagon.Inside(2 * x + i + 0.5 - kWidth, 2 * y + j + 0.5 - kHeight);
          surelyIn += d > kEdgeMargin;
          maybeIn += d > -kEdgeMargin;
        }
      }
      partial += surelyIn > 0 && surelyIn < 4;
      const Bgr got = device_test::PixelAt(shown.data(), kWidth, x, y);
      bool matches = false;
      for (int k = surelyIn; k <= maybeIn; ++k) {
        auto mix = [k](int f, int b) { return (k * f + (4 - k) * b) >> 2; };
        matches |= got == Bgr{mix(fill.b, background.b), mix(fill.g, background.g), mix(fill.r, background.r)};
      }
      ASSERT_TRUE(matches) << "pixel " << x << ", " << y << " with " << surelyIn << " to " << maybeIn
                           << " source pixels inside: " << testing::PrintToString(got);
    }
  }
  EXPECT_GT(partial, 100) << "the edges are smoothed";
}

// The average shared among threads by rows gives the bytes of the whole
// large picture averaged at once, for heights that end in a part of a
// thread's share of rows as well as on one.
TEST(OffscreenAveraging, TheAveragedPictureIsTheAverageOfTheWholeLargePicture) {
  constexpr int kWidth = 23;
  GLDevice device;
  for (int height : {1, 15, 16, 17, 37, 64}) {
    SCOPED_TRACE(height);
    OffscreenGLContext large;
    std::vector<std::uint8_t> shown(BitmapBytes(kWidth, height), 0xEE);
    // Cells of half a shown pixel's side and more, each its own colour, so
    // that every shown pixel mixes several.
    ASSERT_TRUE(RenderAveraged2x2(
        large, kWidth, height, height,
        [&] {
          device.BeginQuads();
          for (int y = 0; y < 2 * height; y += 3) {
            for (int x = 0; x < 2 * kWidth; x += 3) {
              device.Color(static_cast<float>(x % 7) / 7.0f, static_cast<float>(y % 11) / 11.0f,
                           static_cast<float>((x + y) % 5) / 5.0f);
              const float left = static_cast<float>(x - kWidth), bottom = static_cast<float>(y - height);
              device.Vertex2(left, bottom);
              device.Vertex2(left + 3.0f, bottom);
              device.Vertex2(left + 3.0f, bottom + 3.0f);
              device.Vertex2(left, bottom + 3.0f);
            }
          }
          device.End();
        },
        shown.data()));
    ASSERT_TRUE(large.ReadBack());
    std::vector<std::uint8_t> expected(shown.size(), 0xEE);
    AverageDown2x2(large.Pixels(), kWidth, height, expected.data());
    EXPECT_EQ(shown, expected);
  }
}

TEST(OffscreenAveraging, NoPictureIsDrawnForAnEmptySize) {
  OffscreenGLContext large;
  bool drawn = false;
  std::uint8_t output[4] = {9, 9, 9, 9};
  EXPECT_FALSE(RenderAveraged2x2(
      large, 0, 10, 1.0, [&] { drawn = true; }, output));
  EXPECT_FALSE(drawn);
  EXPECT_EQ(output[0], 9);
}

}  // namespace
}  // namespace gem
