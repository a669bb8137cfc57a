#pragma once
// The drawing device the scene draws through. Its operations mirror the
// handful of OpenGL 1.1 immediate-mode calls the scene needs; a device either
// draws them at once (GLDevice) or records them for a later replay (Picture).
//
// The operations are declared in their fixed slot order, the destructor last.
// Every operation has a default body that tells the user the device does not
// provide it and draws nothing, so a device that lacks one is noticed instead
// of silently drawing less.

#include <string_view>

namespace gem {

inline constexpr std::string_view kNotRealizedMessage = "This GraphicInterface function is not realized!";

// Codes of PolygonMode: the face, then the mode.
enum PolygonFaceCode : int { kFaceFront = 0, kFaceBack = 1, kFaceFrontAndBack = 2 };
enum PolygonModeCode : int { kModePoint = 0, kModeLine = 1, kModeFill = 2 };

// Codes of BlendFunc, for both the source and the destination factor.
enum BlendFactorCode : int {
  kBlendZero = 0,
  kBlendOne = 1,
  kBlendDstColor = 2,
  kBlendOneMinusDstColor = 3,
  kBlendSrcAlpha = 4,
  kBlendOneMinusSrcAlpha = 5,
  kBlendDstAlpha = 6,
  kBlendOneMinusDstAlpha = 7,
  kBlendSrcAlphaSaturate = 8,
};

class GraphicInterface {
public:
  // Clearing.
  virtual void ClearColor(float r, float g, float b, float a);
  virtual void ClearColorBuffer();
  virtual void ClearDepthBuffer();

  // Capabilities: all enables, then all disables.
  virtual void EnableBlend();
  virtual void EnableCullFace();
  virtual void EnableDepthTest();
  virtual void EnableLineStipple();
  virtual void DisableBlend();
  virtual void DisableCullFace();
  virtual void DisableDepthTest();
  virtual void DisableLineStipple();

  // Codes from the tables above; a code outside its table reaches OpenGL
  // unchanged.
  virtual void PolygonMode(int face, int mode);
  virtual void BlendFunc(int source, int destination);

  virtual void DepthFuncNever();
  virtual void DepthFuncLess();
  virtual void DepthFuncLessEqual();
  virtual void DepthFuncEqual();
  virtual void DepthFuncGreater();
  virtual void DepthFuncNotEqual();
  virtual void DepthFuncGreaterEqual();
  virtual void DepthFuncAlways();

  // Primitives.
  virtual void BeginPoints();
  virtual void BeginLines();
  virtual void BeginLineStrip();
  virtual void BeginLineLoop();
  virtual void BeginTriangles();
  virtual void BeginTriangleStrip();
  virtual void BeginTriangleFan();
  virtual void BeginQuads();
  virtual void BeginQuadStrip();
  virtual void BeginPolygon();
  virtual void End();

  virtual void Color(float r, float g, float b);
  virtual void Vertex3(float x, float y, float z);
  virtual void Vertex2(float x, float y);

  // Display lists.
  virtual void NewListCompileExecute(unsigned listId);
  virtual void NewListCompile(unsigned listId);
  virtual void EndList();

  // Bitmap text at a raster position; text is a zero-terminated byte text
  // (one glyph per byte). Text2 is Text3 at z = 0.
  virtual void Text3(float x, float y, float z, const char* text);
  virtual void Text2(float x, float y, const char* text);

  virtual ~GraphicInterface() = 0;
};

}  // namespace gem
