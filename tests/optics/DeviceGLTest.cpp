// GLDevice on an off-screen context: the state each operation sets, and the
// pixels it draws.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "DeviceTestSupport.h"
#include "optics/device/GLDevice.h"
#include "optics/device/GLHeaders.h"

namespace gem {
namespace {

using device_test::Bgr;
using device_test::ExactColour;
using device_test::OffscreenPicture;

// GL_CURRENT_COLOR returns red, green, blue and alpha, so the array needs four slots even though
// the test compares only the first three.
std::array<float, 4> CurrentColour() {
  std::array<float, 4> c{};
  glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

// Reads state that holds one or two integers. GL_POLYGON_MODE fills both slots, front then back;
// the blend and depth queries fill only the first, which is why those callers take element 0.
std::array<GLint, 2> Integers(GLenum name) {
  std::array<GLint, 2> values{-1, -1};
  glGetIntegerv(name, values.data());
  return values;
}

TEST(GLDeviceColour, ChannelModesFoldTheColourIntoItsRootMeanSquare) {
  OffscreenPicture gl(8, 8);
  ASSERT_TRUE(gl.Made());
  const float kRootOfOneThird = 0.57735026918962576f;  // sqrt(1 / 3)
  const float kRootOfOneSixth = 0.40824829046386302f;  // sqrt((0.09 + 0.16 + 0.25) / 3)
  struct Case {
    const char* name;
    std::int32_t mode;
    std::array<float, 3> in;
    std::array<float, 3> set;
  };
  // Each expected value is sqrt((r² + g² + b²) / 3), placed in the channels the mode writes. Blue
  // alone in mode 1 gives sqrt(1 / 3) in red, which shows that all three channels count, not just
  // the one written.
  const std::vector<Case> cases = {
      {"mode 0 keeps the colour", kColoursUnchanged, {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}},
      {"mode 1, pure red", kGreyIntoRed, {1.0f, 0.0f, 0.0f}, {kRootOfOneThird, 0.0f, 0.0f}},
      {"mode 1, blue alone", kGreyIntoRed, {0.0f, 0.0f, 1.0f}, {kRootOfOneThird, 0.0f, 0.0f}},
      {"mode 2", kGreyIntoBlue, {0.3f, 0.4f, 0.5f}, {0.0f, 0.0f, kRootOfOneSixth}},
      {"mode 3", kGreyIntoAll, {0.3f, 0.4f, 0.5f}, {kRootOfOneSixth, kRootOfOneSixth, kRootOfOneSixth}},
      {"mode 3, white stays white", kGreyIntoAll, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
      {"an unknown mode sets no colour", 7, {0.9f, 0.9f, 0.9f}, {0.125f, 0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unknown mode must leave this colour standing, so it differs from that case's input of
    // 0.9.
    glColor3f(0.125f, 0.25f, 0.5f);
    GLDevice device(c.mode);
    device.Color(c.in[0], c.in[1], c.in[2]);
    const auto set = CurrentColour();
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(set[static_cast<std::size_t>(i)], c.set[static_cast<std::size_t>(i)]);
  }
}

TEST(GLDeviceState, PolygonModeAndBlendCodesSelectTheirOpenGLValues) {
  OffscreenPicture gl(8, 8);
  ASSERT_TRUE(gl.Made());
  GLDevice device;
  struct ModeCase {
    int face, mode;
    std::array<GLint, 2> frontAndBack;
  };
  // The rows run in order on one device and build on each other: once both faces are lines,
  // changing the front to points must leave the back at lines, and changing the back to fill must
  // leave the front at points. Reordering the rows would change the expected pairs.
  const std::vector<ModeCase> modes = {
      {kFaceFrontAndBack, kModeLine, {GL_LINE, GL_LINE}},
      {kFaceFront, kModePoint, {GL_POINT, GL_LINE}},
      {kFaceBack, kModeFill, {GL_POINT, GL_FILL}},
      {GL_FRONT_AND_BACK, GL_FILL, {GL_FILL, GL_FILL}},  // OpenGL's own values pass unchanged
  };
  for (const ModeCase& c : modes) {
    SCOPED_TRACE(testing::Message() << "PolygonMode(" << c.face << ", " << c.mode << ")");
    device.PolygonMode(c.face, c.mode);
    EXPECT_EQ(Integers(GL_POLYGON_MODE), c.frontAndBack);
  }
  const std::array<GLenum, 9> factors = {GL_ZERO,
                                         GL_ONE,
                                         GL_DST_COLOR,
                                         GL_ONE_MINUS_DST_COLOR,
                                         GL_SRC_ALPHA,
                                         GL_ONE_MINUS_SRC_ALPHA,
                                         GL_DST_ALPHA,
                                         GL_ONE_MINUS_DST_ALPHA,
                                         GL_SRC_ALPHA_SATURATE};
  for (int code = 0; code < 9; ++code) {
    SCOPED_TRACE(testing::Message() << "blend code " << code);
    // The mirrored code goes to the destination, so nine calls cover each code on both sides.
    // Source and destination differ except at code 4, where both are 4, so swapped arguments would
    // show.
    device.BlendFunc(code, 8 - code);
    EXPECT_EQ(Integers(GL_BLEND_SRC)[0], static_cast<GLint>(factors[static_cast<std::size_t>(code)]));
    EXPECT_EQ(Integers(GL_BLEND_DST)[0], static_cast<GLint>(factors[static_cast<std::size_t>(8 - code)]));
  }
  device.BlendFunc(GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR);
  EXPECT_EQ(Integers(GL_BLEND_SRC)[0], GL_CONSTANT_COLOR);
  EXPECT_EQ(Integers(GL_BLEND_DST)[0], GL_ONE_MINUS_CONSTANT_COLOR);
  // The blend state now holds the constant factors, so a call that did nothing would fail here.
  device.BlendFunc(4, 5);
  EXPECT_EQ(Integers(GL_BLEND_SRC)[0], GL_SRC_ALPHA);
  EXPECT_EQ(Integers(GL_BLEND_DST)[0], GL_ONE_MINUS_SRC_ALPHA);
  // OpenGL keeps an error flag until it is read, so this one check covers the calls made earlier
  // in the test too.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLDeviceState, CapabilitiesAndDepthFunctionsAreSet) {
  OffscreenPicture gl(8, 8);
  ASSERT_TRUE(gl.Made());
  GLDevice d;
  struct Capability {
    GLenum cap;
    std::function<void()> enable, disable;
  };
  const std::vector<Capability> capabilities = {
      {GL_BLEND, [&] { d.EnableBlend(); }, [&] { d.DisableBlend(); }},
      {GL_CULL_FACE, [&] { d.EnableCullFace(); }, [&] { d.DisableCullFace(); }},
      {GL_DEPTH_TEST, [&] { d.EnableDepthTest(); }, [&] { d.DisableDepthTest(); }},
      {GL_LINE_STIPPLE, [&] { d.EnableLineStipple(); }, [&] { d.DisableLineStipple(); }},
  };
  for (const Capability& c : capabilities) {
    SCOPED_TRACE(testing::Message() << "capability 0x" << std::hex << c.cap);
    c.enable();
    // Exactly one capability may be on at this point. That holds because all four start disabled
    // in a new context and each turn ends with its own disable; a method that switched the wrong
    // capability would show up here.
    for (const Capability& other : capabilities) EXPECT_EQ(glIsEnabled(other.cap) == GL_TRUE, other.cap == c.cap);
    c.disable();
    EXPECT_FALSE(glIsEnabled(c.cap));
  }
  // GL_LESS is the depth function of a new context. With GL_NEVER first, the call for GL_LESS has
  // to make a real change to pass.
  const std::vector<std::pair<std::function<void()>, GLenum>> depth = {
      {[&] { d.DepthFuncNever(); }, GL_NEVER},         {[&] { d.DepthFuncLess(); }, GL_LESS},
      {[&] { d.DepthFuncLessEqual(); }, GL_LEQUAL},    {[&] { d.DepthFuncEqual(); }, GL_EQUAL},
      {[&] { d.DepthFuncGreater(); }, GL_GREATER},     {[&] { d.DepthFuncNotEqual(); }, GL_NOTEQUAL},
      {[&] { d.DepthFuncGreaterEqual(); }, GL_GEQUAL}, {[&] { d.DepthFuncAlways(); }, GL_ALWAYS},
  };
  for (const auto& [call, function] : depth) {
    call();
    EXPECT_EQ(Integers(GL_DEPTH_FUNC)[0], static_cast<GLint>(function));
  }
}

// Six points around the centre of a 64 x 64 picture, drawn as each kind of
// primitive: the device's picture must be OpenGL's own for that kind.
TEST(GLDeviceDrawing, EachPrimitiveKindDrawsAsItsOpenGLKind) {
  OffscreenPicture gl(64, 64);
  ASSERT_TRUE(gl.Made());
  // The points run counter-clockwise and form a convex outline, as GL_POLYGON requires. Six of
  // them make three whole lines or two whole triangles, while GL_QUADS uses the first four and
  // ignores the other two.
  const std::vector<std::array<float, 2>> points = {{-25.3f, -20.1f}, {18.7f, -24.6f}, {26.2f, 3.3f},
                                                    {9.6f, 24.8f},    {-14.4f, 21.9f}, {-28.8f, 1.7f}};
  struct Kind {
    const char* name;
    void (GLDevice::*begin)();
    GLenum mode;
  };
  const std::vector<Kind> kinds = {
      {"points", &GLDevice::BeginPoints, GL_POINTS},
      {"lines", &GLDevice::BeginLines, GL_LINES},
      {"line strip", &GLDevice::BeginLineStrip, GL_LINE_STRIP},
      {"line loop", &GLDevice::BeginLineLoop, GL_LINE_LOOP},
      {"triangles", &GLDevice::BeginTriangles, GL_TRIANGLES},
      {"triangle strip", &GLDevice::BeginTriangleStrip, GL_TRIANGLE_STRIP},
      {"triangle fan", &GLDevice::BeginTriangleFan, GL_TRIANGLE_FAN},
      {"quads", &GLDevice::BeginQuads, GL_QUADS},
      {"quad strip", &GLDevice::BeginQuadStrip, GL_QUAD_STRIP},
      {"polygon", &GLDevice::BeginPolygon, GL_POLYGON},
  };
  GLDevice device;
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    device.ClearColorBuffer();
    device.Color(1.0f, 1.0f, 1.0f);
    (device.*kind.begin)();
    for (const auto& p : points) device.Vertex2(p[0], p[1]);
    device.End();
    const auto drawn = gl.Read();
    // The reference uses the same colour, camera and points, but goes straight to OpenGL. Without
    // this clear the device's picture would still be there, and a reference that drew less would
    // go unnoticed.
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(kind.mode);
    for (const auto& p : points) glVertex2f(p[0], p[1]);
    glEnd();
    EXPECT_EQ(drawn, gl.Read());
    pictures.push_back(drawn);
  }
  // The kinds that must differ here do: points, lines, strips and areas.
  EXPECT_NE(pictures[0], pictures[1]);
  // Indices follow the order of the kinds table. Here three separate segments stand against five
  // joined ones; such differences also rule out that the equalities above held merely because
  // nothing was drawn.
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_NE(pictures[2], pictures[3]);
  EXPECT_NE(pictures[4], pictures[5]);
  // One quad over the first four points stands against the area of all six.
  EXPECT_NE(pictures[7], pictures[9]);
}

TEST(GLDeviceDrawing, ClearColourAndVertexColourComeBackExactly) {
  OffscreenPicture gl(16, 16);
  ASSERT_TRUE(gl.Made());
  const ExactColour background{30, 60, 90};
  const ExactColour fill{255, 128, 64};  // 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75 would not be
  GLDevice device;
  device.ClearColor(background.R(), background.G(), background.B(), 0.0f);
  device.ClearColorBuffer();
  device.Color(fill.R(), fill.G(), fill.B());
  device.BeginQuads();
  // In a picture 16 pixels wide, x from -8 to 0 is exactly the left eight columns, and y likewise
  // the lower eight rows. The edges fall on pixel borders, so no pixel is partly covered. z = 10
  // has to lie within the camera's depth range for the quad to be seen.
  device.Vertex3(-8.0f, -8.0f, 10.0f);
  device.Vertex3(0.0f, -8.0f, 10.0f);
  device.Vertex3(0.0f, 0.0f, 10.0f);
  device.Vertex3(-8.0f, 0.0f, 10.0f);
  device.End();
  const auto pixels = gl.Read();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inQuad = x < 8 && y < 8;
      ASSERT_EQ(gl.At(pixels, x, y), inQuad ? fill.AsRead() : background.AsRead()) << x << ", " << y;
    }
  }
  // glColor3f(1, 0.5, 0.25) rounds to the nearest step: B, G, R = 64, 128, 255.
  device.ClearColorBuffer();
  device.Color(1.0f, 0.5f, 0.25f);
  device.BeginTriangles();
  device.Vertex2(-8.0f, -8.0f);
  device.Vertex2(8.0f, -8.0f);
  device.Vertex2(-8.0f, 8.0f);
  device.End();
  // The centre of pixel (0, 0) is at (-7.5, -7.5), just inside the triangle's right-angled corner.
  EXPECT_EQ(gl.At(gl.Read(), 0, 0), (Bgr{64, 128, 255}));
}

TEST(GLDeviceDrawing, AListCompiledAloneDrawsOnlyWhenCalled) {
  OffscreenPicture gl(16, 16);
  ASSERT_TRUE(gl.Made());
  GLDevice device;
  const ExactColour fill{10, 200, 100};
  // Both lists use this same drawing. Its sides at -4 and 4 cover pixels 4 to 11 each way, so (8,
  // 8) lies inside and (0, 0) outside.
  auto square = [&] {
    device.Color(fill.R(), fill.G(), fill.B());
    device.BeginPolygon();
    for (auto [x, y] : {std::pair{-4.0f, -4.0f}, {4.0f, -4.0f}, {4.0f, 4.0f}, {-4.0f, 4.0f}}) device.Vertex2(x, y);
    device.End();
  };
  device.ClearColorBuffer();
  const auto empty = gl.Read();
  constexpr unsigned kList = 5;
  EXPECT_FALSE(DisplayListExists(kList));
  device.NewListCompile(kList);
  square();
  device.EndList();
  // OpenGL gives the list its id only when the list is ended, so this check has to follow EndList.
  EXPECT_TRUE(DisplayListExists(kList));
  EXPECT_EQ(gl.Read(), empty) << "compiling alone draws nothing";
  CallDisplayList(kList);
  const auto called = gl.Read();
  EXPECT_EQ(gl.At(called, 8, 8), fill.AsRead());
  EXPECT_EQ(gl.At(called, 0, 0), (Bgr{0, 0, 0}));

  // Without this clear the square from the call above would remain, and the next comparison would
  // pass even if nothing were drawn.
  device.ClearColorBuffer();
  device.NewListCompileExecute(kList + 1);
  square();
  device.EndList();
  EXPECT_EQ(gl.Read(), called) << "compile and execute draws at once";
  device.ClearColorBuffer();
  CallDisplayList(kList + 1);
  EXPECT_EQ(gl.Read(), called);
}

// The pixels of the text colour in a picture, with their bounding box.
struct Ink {
  int count = 0;
  // The limits start inverted, so the first matching pixel sets all four. If none matches, left
  // stays greater than right and the count is 0.
  int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
};

Ink InkOf(const OffscreenPicture& gl, const std::vector<std::uint8_t>& pixels, Bgr colour) {
  Ink ink;
  for (int y = 0; y < gl.Height(); ++y) {
    for (int x = 0; x < gl.Width(); ++x) {
      if (!(gl.At(pixels, x, y) == colour)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y);
    }
  }
  return ink;
}

// OpenGL gives the raster position in window coordinates, so the result is in pixels from the left
// edge and not in camera units: x = -44 in a picture 128 pixels wide reads as 20.
float RasterX() {
  std::array<float, 4> position{};
  glGetFloatv(GL_CURRENT_RASTER_POSITION, position.data());
  return position[0];
}

TEST(GLDeviceText, BitmapTextDrawsFromTheRasterPositionOnwards) {
  OffscreenPicture gl(128, 32);
  ASSERT_TRUE(gl.Made());
  GLDevice device;
  device.ClearColorBuffer();
  device.Color(1.0f, 1.0f, 1.0f);  // the raster colour is the colour when the position is set
  // Pixel (20, 10) is at x = 20 - 64, y = 10 - 16 in this camera.
  device.Text3(-44.0f, -6.0f, 0.0f, "Gem 45%");
  const float end = RasterX();
  const auto pixels = gl.Read();
  const Ink ink = InkOf(gl, pixels, {255, 255, 255});
  EXPECT_GT(ink.count, 20);
  EXPECT_GE(ink.left, 20);
  EXPECT_LT(ink.right, static_cast<int>(end));
  EXPECT_GE(ink.bottom, 10 - 3) << "only descenders reach below the baseline";
  EXPECT_LE(ink.top, 10 + 11) << "no taller than the font's size";
  EXPECT_GT(end - 20.0f, 30.0f) << "the raster position moves on by the advances";
  device.Text2(-44.0f, -6.0f, "");
  EXPECT_FLOAT_EQ(RasterX(), 20.0f) << "an empty text only sets the position";

  // A wide letter advances further than a narrow one.
  device.Text2(0.0f, 0.0f, "W");
  // x = 0 lies at pixel 64 of 128, so the subtraction leaves just the letter's advance.
  const float wide = RasterX() - 64.0f;
  device.Text2(0.0f, 0.0f, "i");
  const float narrow = RasterX() - 64.0f;
  EXPECT_GT(wide, narrow);
  EXPECT_GT(narrow, 0.0f);

  // Bytes are read in code page 1252: 0x80 is the euro sign.
  device.ClearColorBuffer();
  device.Text2(0.0f, 0.0f, "\x80");
  EXPECT_GT(InkOf(gl, gl.Read(), {255, 255, 255}).count, 10);

  // Text2 is Text3 at z = 0.
  device.ClearColorBuffer();
  // The colour is still the white set at the start, and the clear has removed the euro sign, so
  // the whole picture can be compared with the one Text3 drew.
  device.Text2(-44.0f, -6.0f, "Gem 45%");
  EXPECT_EQ(gl.Read(), pixels);
  device_test::SavePictureIfAsked("device_text", pixels.data(), gl.Width(), gl.Height());
}

}  // namespace
}  // namespace gem
