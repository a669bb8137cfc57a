#pragma once
// The drawing device that draws at once on the OpenGL context current on the
// calling thread. It can fold every colour into one grey channel, so that one
// eye's picture can be drawn into the red or the blue channel alone.
//
// Beside it, the few calls a drawing makes on that context around its
// devices: whether a display list exists, calling one, and a scaled
// model-view matrix around a layer. They are no operations of a device, so
// a recording never holds them.
//
// Text needs the bitmap-font display lists at kBitmapFontListBase, which the
// off-screen context makes when it is created.

#include <cstdint>

#include "optics/device/GraphicInterface.h"

namespace gem {

// What GLDevice::Color does with a colour.
enum ChannelMode : std::int32_t {
  kColoursUnchanged = 0,
  kGreyIntoRed = 1,
  kGreyIntoBlue = 2,
  kGreyIntoAll = 3,
};

class GLDevice final : public GraphicInterface {
public:
  // Any other mode than the four above draws without colour calls.
  explicit GLDevice(std::int32_t channelMode = kColoursUnchanged) : channelMode_(channelMode) {}

  void ClearColor(float r, float g, float b, float a) override;
  void ClearColorBuffer() override;
  void ClearDepthBuffer() override;
  void EnableBlend() override;
  void EnableCullFace() override;
  void EnableDepthTest() override;
  void EnableLineStipple() override;
  void DisableBlend() override;
  void DisableCullFace() override;
  void DisableDepthTest() override;
  void DisableLineStipple() override;
  void PolygonMode(int face, int mode) override;
  void BlendFunc(int source, int destination) override;
  void DepthFuncNever() override;
  void DepthFuncLess() override;
  void DepthFuncLessEqual() override;
  void DepthFuncEqual() override;
  void DepthFuncGreater() override;
  void DepthFuncNotEqual() override;
  void DepthFuncGreaterEqual() override;
  void DepthFuncAlways() override;
  void BeginPoints() override;
  void BeginLines() override;
  void BeginLineStrip() override;
  void BeginLineLoop() override;
  void BeginTriangles() override;
  void BeginTriangleStrip() override;
  void BeginTriangleFan() override;
  void BeginQuads() override;
  void BeginQuadStrip() override;
  void BeginPolygon() override;
  void End() override;
  void Color(float r, float g, float b) override;
  void Vertex3(float x, float y, float z) override;
  void Vertex2(float x, float y) override;
  void NewListCompileExecute(unsigned listId) override;
  void NewListCompile(unsigned listId) override;
  void EndList() override;
  void Text3(float x, float y, float z, const char* text) override;
  void Text2(float x, float y, const char* text) override;
  ~GLDevice() override = default;

private:
  std::int32_t channelMode_;
};

// The grey that the channel modes 1 to 3 draw for a colour: the root mean
// square of its components, the mean and the root each rounded to a float.
float GreyOfColour(float r, float g, float b);

bool DisplayListExists(unsigned listId);
void CallDisplayList(unsigned listId);

// glPushMatrix, then a uniform scale; PopModelView takes it back.
void PushScaledModelView(double scale);
void PopModelView();

}  // namespace gem
