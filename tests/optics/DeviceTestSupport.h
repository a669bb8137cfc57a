/*
 * Supports checking a drawing device in two ways. For calls, AllOperations pairs each operation
 * with the DeviceCall it should arrive as, and CallLog records what does arrive, so a test
 * compares two DeviceCall values. For pixels, an OffscreenPicture makes its context current, the
 * test draws into it, Read copies the result out and At picks a Bgr to compare with the one
 * ExactColour expects. MessageRecorder works beside both by being the installed message sink while
 * it lives. The PrintTo functions let GoogleTest show the values when a comparison fails.
 */
#pragma once
// Helpers of the drawing-device tests: a device that logs every call, a
// recorder of the messages shown to the user, pixel access to an off-screen
// picture, and the saving of a test picture to look at.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "optics/device/BitmapLayout.h"
#include "optics/device/GraphicInterface.h"
#include "optics/device/OffscreenGLContext.h"
#include "platform/Messages.h"
#include "tests/support/TestPictures.h"

namespace gem::device_test {

// One call on a device: its operation's name and its arguments in order.
struct DeviceCall {
  std::string name;
  std::vector<float> floats;
  // long long holds both the int codes and the unsigned list ids unchanged: -7 stays -7, and
  // 0xFFFFFFFF stays 4294967295 rather than becoming -1.
  std::vector<long long> codes;
  std::string text;
  // Floats are compared exactly, which suits arguments that should pass through untouched. A call
  // with a NaN argument would not even equal itself.
  bool operator==(const DeviceCall&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DeviceCall.
inline void PrintTo(const DeviceCall& call, std::ostream* out) {
  *out << call.name << "(";
  for (float f : call.floats) *out << f << " ";
  for (long long c : call.codes) *out << c << " ";
  if (!call.text.empty()) *out << '"' << call.text << '"';
  *out << ")";
}

// Every operation logged, none drawn.
class CallLog final : public GraphicInterface {
public:
  // Calls in order of arrival. Nothing here empties the list, so a test that reuses a log has to
  // clear it itself.
  std::vector<DeviceCall> calls;

  void ClearColor(float r, float g, float b, float a) override { Log("ClearColor", {r, g, b, a}); }
  void ClearColorBuffer() override { Log("ClearColorBuffer"); }
  void ClearDepthBuffer() override { Log("ClearDepthBuffer"); }
  void EnableBlend() override { Log("EnableBlend"); }
  void EnableCullFace() override { Log("EnableCullFace"); }
  void EnableDepthTest() override { Log("EnableDepthTest"); }
  void EnableLineStipple() override { Log("EnableLineStipple"); }
  void DisableBlend() override { Log("DisableBlend"); }
  void DisableCullFace() override { Log("DisableCullFace"); }
  void DisableDepthTest() override { Log("DisableDepthTest"); }
  void DisableLineStipple() override { Log("DisableLineStipple"); }
  void PolygonMode(int face, int mode) override { Log("PolygonMode", {}, {face, mode}); }
  void BlendFunc(int source, int destination) override { Log("BlendFunc", {}, {source, destination}); }
  void DepthFuncNever() override { Log("DepthFuncNever"); }
  void DepthFuncLess() override { Log("DepthFuncLess"); }
  void DepthFuncLessEqual() override { Log("DepthFuncLessEqual"); }
  void DepthFuncEqual() override { Log("DepthFuncEqual"); }
  void DepthFuncGreater() override { Log("DepthFuncGreater"); }
  void DepthFuncNotEqual() override { Log("DepthFuncNotEqual"); }
  void DepthFuncGreaterEqual() override { Log("DepthFuncGreaterEqual"); }
  void DepthFuncAlways() override { Log("DepthFuncAlways"); }
  void BeginPoints() override { Log("BeginPoints"); }
  void BeginLines() override { Log("BeginLines"); }
  void BeginLineStrip() override { Log("BeginLineStrip"); }
  void BeginLineLoop() override { Log("BeginLineLoop"); }
  void BeginTriangles() override { Log("BeginTriangles"); }
  void BeginTriangleStrip() override { Log("BeginTriangleStrip"); }
  void BeginTriangleFan() override { Log("BeginTriangleFan"); }
  void BeginQuads() override { Log("BeginQuads"); }
  void BeginQuadStrip() override { Log("BeginQuadStrip"); }
  void BeginPolygon() override { Log("BeginPolygon"); }
  void End() override { Log("End"); }
  void Color(float r, float g, float b) override { Log("Color", {r, g, b}); }
  void Vertex3(float x, float y, float z) override { Log("Vertex3", {x, y, z}); }
  void Vertex2(float x, float y) override { Log("Vertex2", {x, y}); }
  void NewListCompileExecute(unsigned id) override { Log("NewListCompileExecute", {}, {id}); }
  void NewListCompile(unsigned id) override { Log("NewListCompile", {}, {id}); }
  void EndList() override { Log("EndList"); }
  void Text3(float x, float y, float z, const char* text) override { Log("Text3", {x, y, z}, {}, text); }
  // Logged under its own name and not passed on to Text3, so a test can tell which of the two the
  // device was given.
  void Text2(float x, float y, const char* text) override { Log("Text2", {x, y}, {}, text); }

private:
  void Log(const char* name, std::vector<float> floats = {}, std::vector<long long> codes = {},
           const char* text = "") {
    // The name and text are copied into strings here, so the caller's buffer may change
    // afterwards. The text must not be null, since a std::string cannot be built from a null
    // pointer.
    calls.push_back({name, std::move(floats), std::move(codes), text});
  }
};

// The messages shown while it lives.
class MessageRecorder final : public MessageSink {
public:
  MessageRecorder() { InstallMessageSink(this); }
  // Installs null rather than the sink that was there before, so recorders must not overlap: the
  // end of one would cut off another that is still alive.
  ~MessageRecorder() override { InstallMessageSink(nullptr); }
  // The installed pointer refers to this one object. A copy would receive no messages, yet its
  // destructor would remove the sink.
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  // The view may be valid only during the call, so the text is copied. The icon is not kept.
  void Show(std::string_view text, MessageIcon) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

// The members stand in the byte order of the bitmap, so {255, 0, 0} is blue and not red.
struct Bgr {
  int b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};

inline void PrintTo(const Bgr& c, std::ostream* out) {
  *out << "BGR(" << c.b << ", " << c.g << ", " << c.r << ")";
}

// Pixel (x, y) of a picture in the bitmap layout, y counted from the bottom.
inline Bgr PixelAt(const std::uint8_t* pixels, int width, int x, int y) {
  // The coordinates are widened before multiplying, so the offset of a large picture is not
  // limited to int. The row step comes from BitmapRowBytes and not from width times pixel size, so
  // padding at the row ends, if the layout has any, is skipped. The caller must keep x and y
  // inside the picture, as nothing checks them here.
  const std::uint8_t* p = pixels + static_cast<std::size_t>(y) * BitmapRowBytes(width) +
                          static_cast<std::size_t>(x) * kBitmapBytesPerPixel;
  return {p[0], p[1], p[2]};
}

// A colour of whole 8-bit steps, as glColor3f takes it, and what it reads
// back as.
struct ExactColour {
  int r, g, b;
  // Dividing by 255 gives a float that an 8-bit buffer brings back to the same step: 128 becomes
  // about 0.50196, and that times 255 is 128 again, with no half step that could round either way.
  float R() const { return static_cast<float>(r) / 255.0f; }
  float G() const { return static_cast<float>(g) / 255.0f; }
  float B() const { return static_cast<float>(b) / 255.0f; }
  Bgr AsRead() const { return {b, g, r}; }
};

// Every operation of the interface in slot order, each with arguments of its
// own, and the call a device receives for it (Text2 reaches a device as
// itself; a Picture replays it as Text3 at z = 0).
struct OperationCase {
  const char* name;
  void (*call)(GraphicInterface&);
  DeviceCall received;
};

inline const std::vector<OperationCase>& AllOperations() {
  // Built once, at the first call, and kept until the program ends, so the returned reference
  // stays valid. The arguments would expose changes on the way: a colour outside 0 to 1 would show
  // clamping, -7 a lost sign, the largest 32-bit id a narrowing, and the % in the text its use as
  // a format string.
  static const std::vector<OperationCase> operations = {
      {"ClearColor",
       [](GraphicInterface& d) { d.ClearColor(0.1f, 0.2f, 0.3f, 0.4f); },
       {"ClearColor", {0.1f, 0.2f, 0.3f, 0.4f}, {}, ""}},
      {"ClearColorBuffer", [](GraphicInterface& d) { d.ClearColorBuffer(); }, {"ClearColorBuffer", {}, {}, ""}},
      {"ClearDepthBuffer", [](GraphicInterface& d) { d.ClearDepthBuffer(); }, {"ClearDepthBuffer", {}, {}, ""}},
      {"EnableBlend", [](GraphicInterface& d) { d.EnableBlend(); }, {"EnableBlend", {}, {}, ""}},
      {"EnableCullFace", [](GraphicInterface& d) { d.EnableCullFace(); }, {"EnableCullFace", {}, {}, ""}},
      {"EnableDepthTest", [](GraphicInterface& d) { d.EnableDepthTest(); }, {"EnableDepthTest", {}, {}, ""}},
      {"EnableLineStipple", [](GraphicInterface& d) { d.EnableLineStipple(); }, {"EnableLineStipple", {}, {}, ""}},
      {"DisableBlend", [](GraphicInterface& d) { d.DisableBlend(); }, {"DisableBlend", {}, {}, ""}},
      {"DisableCullFace", [](GraphicInterface& d) { d.DisableCullFace(); }, {"DisableCullFace", {}, {}, ""}},
      {"DisableDepthTest", [](GraphicInterface& d) { d.DisableDepthTest(); }, {"DisableDepthTest", {}, {}, ""}},
      {"DisableLineStipple",
       [](GraphicInterface& d) { d.DisableLineStipple(); },
       {"DisableLineStipple", {}, {}, ""}},
      {"PolygonMode", [](GraphicInterface& d) { d.PolygonMode(2, -7); }, {"PolygonMode", {}, {2, -7}, ""}},
      {"BlendFunc", [](GraphicInterface& d) { d.BlendFunc(4, 0x0303); }, {"BlendFunc", {}, {4, 0x0303}, ""}},
      {"DepthFuncNever", [](GraphicInterface& d) { d.DepthFuncNever(); }, {"DepthFuncNever", {}, {}, ""}},
      {"DepthFuncLess", [](GraphicInterface& d) { d.DepthFuncLess(); }, {"DepthFuncLess", {}, {}, ""}},
      {"DepthFuncLessEqual",
       [](GraphicInterface& d) { d.DepthFuncLessEqual(); },
       {"DepthFuncLessEqual", {}, {}, ""}},
      {"DepthFuncEqual", [](GraphicInterface& d) { d.DepthFuncEqual(); }, {"DepthFuncEqual", {}, {}, ""}},
      {"DepthFuncGreater", [](GraphicInterface& d) { d.DepthFuncGreater(); }, {"DepthFuncGreater", {}, {}, ""}},
      {"DepthFuncNotEqual", [](GraphicInterface& d) { d.DepthFuncNotEqual(); }, {"DepthFuncNotEqual", {}, {}, ""}},
      {"DepthFuncGreaterEqual",
       [](GraphicInterface& d) { d.DepthFuncGreaterEqual(); },
       {"DepthFuncGreaterEqual", {}, {}, ""}},
      {"DepthFuncAlways", [](GraphicInterface& d) { d.DepthFuncAlways(); }, {"DepthFuncAlways", {}, {}, ""}},
      {"BeginPoints", [](GraphicInterface& d) { d.BeginPoints(); }, {"BeginPoints", {}, {}, ""}},
      {"BeginLines", [](GraphicInterface& d) { d.BeginLines(); }, {"BeginLines", {}, {}, ""}},
      {"BeginLineStrip", [](GraphicInterface& d) { d.BeginLineStrip(); }, {"BeginLineStrip", {}, {}, ""}},
      {"BeginLineLoop", [](GraphicInterface& d) { d.BeginLineLoop(); }, {"BeginLineLoop", {}, {}, ""}},
      {"BeginTriangles", [](GraphicInterface& d) { d.BeginTriangles(); }, {"BeginTriangles", {}, {}, ""}},
      {"BeginTriangleStrip",
       [](GraphicInterface& d) { d.BeginTriangleStrip(); },
       {"BeginTriangleStrip", {}, {}, ""}},
      {"BeginTriangleFan", [](GraphicInterface& d) { d.BeginTriangleFan(); }, {"BeginTriangleFan", {}, {}, ""}},
      {"BeginQuads", [](GraphicInterface& d) { d.BeginQuads(); }, {"BeginQuads", {}, {}, ""}},
      {"BeginQuadStrip", [](GraphicInterface& d) { d.BeginQuadStrip(); }, {"BeginQuadStrip", {}, {}, ""}},
      {"BeginPolygon", [](GraphicInterface& d) { d.BeginPolygon(); }, {"BeginPolygon", {}, {}, ""}},
      {"End", [](GraphicInterface& d) { d.End(); }, {"End", {}, {}, ""}},
      {"Color",
       [](GraphicInterface& d) { d.Color(1.5f, -0.25f, 1e-30f); },
       {"Color", {1.5f, -0.25f, 1e-30f}, {}, ""}},
      {"Vertex3",
       [](GraphicInterface& d) { d.Vertex3(-3.5f, 7.25f, 1e6f); },
       {"Vertex3", {-3.5f, 7.25f, 1e6f}, {}, ""}},
      {"Vertex2", [](GraphicInterface& d) { d.Vertex2(0.125f, -9.0f); }, {"Vertex2", {0.125f, -9.0f}, {}, ""}},
      {"NewListCompileExecute",
       [](GraphicInterface& d) { d.NewListCompileExecute(1); },
       {"NewListCompileExecute", {}, {1}, ""}},
      {"NewListCompile",
       [](GraphicInterface& d) { d.NewListCompile(0xFFFFFFFFu); },
       {"NewListCompile", {}, {0xFFFFFFFFll}, ""}},
      {"EndList", [](GraphicInterface& d) { d.EndList(); }, {"EndList", {}, {}, ""}},
      {"Text3",
       [](GraphicInterface& d) { d.Text3(1.0f, 2.0f, 3.0f, "a 45% table"); },
       {"Text3", {1.0f, 2.0f, 3.0f}, {}, "a 45% table"}},
      {"Text2", [](GraphicInterface& d) { d.Text2(4.0f, 5.0f, "label"); }, {"Text2", {4.0f, 5.0f}, {}, "label"}},
  };
  return operations;
}

// An off-screen context made current with a camera in which one unit is one
// pixel, the origin at the centre of the picture: pixel (x, y) spans
// x - width / 2 to x + 1 - width / 2 (width >= height).
class OffscreenPicture {
public:
  OffscreenPicture(int width, int height) : width_(width), height_(height) {
    // The camera is set only if the context was created, since && stops at the first failure. A
    // constructor cannot return that outcome, so made_ keeps it, and tests assert Made() before
    // their first OpenGL call.
    made_ = context.Create(width, height) && context.MakeCurrent(PixelUnitHalfExtent(height));
  }
  // Half the height on each side of the centre makes one unit one pixel: 240 rows give 120, so the
  // view runs from -120 to 120 vertically.
  static double PixelUnitHalfExtent(int height) { return height / 2.0; }

  bool Made() const { return made_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The picture drawn so far, read back.
  std::vector<std::uint8_t> Read() {
    EXPECT_TRUE(context.ReadBack());
    const std::uint8_t* p = context.Pixels();
    // Returns a copy, so a picture read earlier keeps its pixels while the test goes on drawing
    // and reading, as the before-and-after comparisons need.
    return std::vector<std::uint8_t>(p, p + BitmapBytes(width_, height_));
  }
  // The pixels must come from a picture of this width, because the row step is worked out from
  // width_ and the vector carries no width of its own.
  Bgr At(const std::vector<std::uint8_t>& pixels, int x, int y) const {
    return PixelAt(pixels.data(), width_, x, y);
  }

  OffscreenGLContext context;

private:
  int width_;
  int height_;
  bool made_ = false;
};

// Writes the picture to $GEM_TEST_PICTURES/<name>.png when that folder is
// named, so that a developer can look at what a test drew.
inline void SavePictureIfAsked(const char* name, const std::uint8_t* pixels, int width, int height) {
  // A failed save fails the test without ending it, and the name tells which picture it was.
  EXPECT_TRUE(test_pictures::SaveBitmapIfAsked(name, pixels, width, height, BitmapRowBytes(width))) << name;
}

}  // namespace gem::device_test
