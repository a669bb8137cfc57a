/*
 * Passes drawing calls straight to OpenGL's immediate mode, on whatever context is current. Three
 * things are translated on the way: small codes for polygon and blend settings become OpenGL
 * constants, colours may be reduced to a grey in chosen channels, and text becomes calls of the
 * bitmap font's display lists. The font lists must have been compiled on the context before text
 * is drawn.
 */
#include "optics/device/GLDevice.h"

#include <array>
#include <cmath>
#include <cstring>

#include "optics/device/BitmapFont.h"
#include "optics/device/GLHeaders.h"

namespace gem {

namespace {

constexpr std::array<GLenum, 3> kPolygonFaces{GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
constexpr std::array<GLenum, 3> kPolygonModes{GL_POINT, GL_LINE, GL_FILL};
// The order is the meaning of the codes, so entries must not be moved. GL_ZERO and GL_ONE have the
// values 0 and 1, the same as their places here, so these codes and OpenGL's own values do not
// clash.
constexpr std::array<GLenum, 9> kBlendFactors{GL_ZERO,
                                              GL_ONE,
                                              GL_DST_COLOR,
                                              GL_ONE_MINUS_DST_COLOR,
                                              GL_SRC_ALPHA,
                                              GL_ONE_MINUS_SRC_ALPHA,
                                              GL_DST_ALPHA,
                                              GL_ONE_MINUS_DST_ALPHA,
                                              GL_SRC_ALPHA_SATURATE};

// A code of one of the tables, or, outside it, the code itself: callers may
// hand OpenGL's own values through.
template <std::size_t N>
GLenum FromCode(const std::array<GLenum, N>& table, int code) {
  // For example, polygon mode 1 gives GL_LINE, while GL_LINE itself (0x1B01) lies beyond the table
  // and comes back unchanged.
  if (code >= 0 && static_cast<std::size_t>(code) < N) return table[static_cast<std::size_t>(code)];
  return static_cast<GLenum>(code);
}

}  // namespace

// The root mean square of the channels: white (1, 1, 1) stays 1, and pure red (1, 0, 0) gives
// sqrt(1/3), about 0.577.
float GreyOfColour(float r, float g, float b) {
  const float meanSquare = static_cast<float>(static_cast<double>(r * r + g * g + b * b) / 3.0);
  return std::sqrt(meanSquare);
}

void GLDevice::ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void GLDevice::ClearColorBuffer() { glClear(GL_COLOR_BUFFER_BIT); }
void GLDevice::ClearDepthBuffer() { glClear(GL_DEPTH_BUFFER_BIT); }

void GLDevice::EnableBlend() { glEnable(GL_BLEND); }
void GLDevice::EnableCullFace() { glEnable(GL_CULL_FACE); }
void GLDevice::EnableDepthTest() { glEnable(GL_DEPTH_TEST); }
void GLDevice::EnableLineStipple() { glEnable(GL_LINE_STIPPLE); }
void GLDevice::DisableBlend() { glDisable(GL_BLEND); }
void GLDevice::DisableCullFace() { glDisable(GL_CULL_FACE); }
void GLDevice::DisableDepthTest() { glDisable(GL_DEPTH_TEST); }
void GLDevice::DisableLineStipple() { glDisable(GL_LINE_STIPPLE); }

void GLDevice::PolygonMode(int face, int mode) {
  glPolygonMode(FromCode(kPolygonFaces, face), FromCode(kPolygonModes, mode));
}

void GLDevice::BlendFunc(int source, int destination) {
  glBlendFunc(FromCode(kBlendFactors, source), FromCode(kBlendFactors, destination));
}

void GLDevice::DepthFuncNever() { glDepthFunc(GL_NEVER); }
void GLDevice::DepthFuncLess() { glDepthFunc(GL_LESS); }
void GLDevice::DepthFuncLessEqual() { glDepthFunc(GL_LEQUAL); }
void GLDevice::DepthFuncEqual() { glDepthFunc(GL_EQUAL); }
void GLDevice::DepthFuncGreater() { glDepthFunc(GL_GREATER); }
void GLDevice::DepthFuncNotEqual() { glDepthFunc(GL_NOTEQUAL); }
void GLDevice::DepthFuncGreaterEqual() { glDepthFunc(GL_GEQUAL); }
void GLDevice::DepthFuncAlways() { glDepthFunc(GL_ALWAYS); }

void GLDevice::BeginPoints() { glBegin(GL_POINTS); }
void GLDevice::BeginLines() { glBegin(GL_LINES); }
void GLDevice::BeginLineStrip() { glBegin(GL_LINE_STRIP); }
void GLDevice::BeginLineLoop() { glBegin(GL_LINE_LOOP); }
void GLDevice::BeginTriangles() { glBegin(GL_TRIANGLES); }
void GLDevice::BeginTriangleStrip() { glBegin(GL_TRIANGLE_STRIP); }
void GLDevice::BeginTriangleFan() { glBegin(GL_TRIANGLE_FAN); }
void GLDevice::BeginQuads() { glBegin(GL_QUADS); }
void GLDevice::BeginQuadStrip() { glBegin(GL_QUAD_STRIP); }
void GLDevice::BeginPolygon() { glBegin(GL_POLYGON); }
void GLDevice::End() { glEnd(); }

// The channel mode is applied when the colour is set, so changing the mode does not alter a colour
// already set. glColor3f also sets alpha to 1.
void GLDevice::Color(float r, float g, float b) {
  if (channelMode_ == kColoursUnchanged) {
    glColor3f(r, g, b);
    return;
  }
  const float grey = GreyOfColour(r, g, b);
  switch (channelMode_) {
    case kGreyIntoRed: glColor3f(grey, 0.0f, 0.0f); break;
    case kGreyIntoBlue: glColor3f(0.0f, 0.0f, grey); break;
    case kGreyIntoAll: glColor3f(grey, grey, grey); break;
    default: break;  // an unknown mode draws in the colour last set
  }
}

void GLDevice::Vertex3(float x, float y, float z) { glVertex3f(x, y, z); }
void GLDevice::Vertex2(float x, float y) { glVertex2f(x, y); }

// Once the font is compiled, list numbers 1000 to 1254 hold its glyphs; compiling a list under one
// of them replaces that glyph.
void GLDevice::NewListCompileExecute(unsigned listId) { glNewList(listId, GL_COMPILE_AND_EXECUTE); }
void GLDevice::NewListCompile(unsigned listId) { glNewList(listId, GL_COMPILE); }
void GLDevice::EndList() { glEndList(); }

void GLDevice::Text3(float x, float y, float z, const char* text) {
  // The raster position takes on the current colour here, so Color must come before the text, not
  // after it. If the point is clipped, the position is invalid and none of the text is drawn.
  glRasterPos3f(x, y, z);
  glListBase(kBitmapFontListBase);
  if (text == nullptr) return;
  // One font list per byte: list base + byte value.
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

void GLDevice::Text2(float x, float y, const char* text) { Text3(x, y, 0.0f, text); }

bool DisplayListExists(unsigned listId) { return glIsList(listId) == GL_TRUE; }
// glCallList takes the number as it is; the list base left by Text3 affects only glCallLists.
void CallDisplayList(unsigned listId) { glCallList(listId); }

// Works on the matrix stack that is current, so the model-view mode must be selected already. The
// scale applies to vertices before the existing transformation, and each push needs its
// PopModelView.
void PushScaledModelView(double scale) {
  glPushMatrix();
  glScaled(scale, scale, scale);
}

void PopModelView() { glPopMatrix(); }

}  // namespace gem
