/*
 * Supplies the fallback behind each drawing operation: the arguments are ignored, one message is
 * shown through ShowMessage, and the call returns normally so that the drawing goes on. A device
 * replaces a fallback by overriding the operation. Nothing is remembered between calls, so a
 * device without Vertex3 that is given a strip of 100 vertices reports 100 times.
 */
#include "optics/device/GraphicInterface.h"

#include "platform/Messages.h"

namespace gem {

namespace {
// Shared by all the fallbacks, so the message is the same for each and does not tell which
// operation was called.
void ReportNotRealized() { ShowMessage(kNotRealizedMessage); }
}  // namespace

// The destructor is pure virtual, which keeps the class abstract although its other operations
// have bodies. It still needs this definition, because the destructor of a derived device calls
// it.
GraphicInterface::~GraphicInterface() = default;

void GraphicInterface::ClearColor(float, float, float, float) { ReportNotRealized(); }
void GraphicInterface::ClearColorBuffer() { ReportNotRealized(); }
void GraphicInterface::ClearDepthBuffer() { ReportNotRealized(); }
void GraphicInterface::EnableBlend() { ReportNotRealized(); }
void GraphicInterface::EnableCullFace() { ReportNotRealized(); }
void GraphicInterface::EnableDepthTest() { ReportNotRealized(); }
void GraphicInterface::EnableLineStipple() { ReportNotRealized(); }
void GraphicInterface::DisableBlend() { ReportNotRealized(); }
void GraphicInterface::DisableCullFace() { ReportNotRealized(); }
void GraphicInterface::DisableDepthTest() { ReportNotRealized(); }
void GraphicInterface::DisableLineStipple() { ReportNotRealized(); }
void GraphicInterface::PolygonMode(int, int) { ReportNotRealized(); }
void GraphicInterface::BlendFunc(int, int) { ReportNotRealized(); }
void GraphicInterface::DepthFuncNever() { ReportNotRealized(); }
void GraphicInterface::DepthFuncLess() { ReportNotRealized(); }
void GraphicInterface::DepthFuncLessEqual() { ReportNotRealized(); }
void GraphicInterface::DepthFuncEqual() { ReportNotRealized(); }
void GraphicInterface::DepthFuncGreater() { ReportNotRealized(); }
void GraphicInterface::DepthFuncNotEqual() { ReportNotRealized(); }
void GraphicInterface::DepthFuncGreaterEqual() { ReportNotRealized(); }
void GraphicInterface::DepthFuncAlways() { ReportNotRealized(); }
void GraphicInterface::BeginPoints() { ReportNotRealized(); }
void GraphicInterface::BeginLines() { ReportNotRealized(); }
void GraphicInterface::BeginLineStrip() { ReportNotRealized(); }
void GraphicInterface::BeginLineLoop() { ReportNotRealized(); }
void GraphicInterface::BeginTriangles() { ReportNotRealized(); }
void GraphicInterface::BeginTriangleStrip() { ReportNotRealized(); }
void GraphicInterface::BeginTriangleFan() { ReportNotRealized(); }
void GraphicInterface::BeginQuads() { ReportNotRealized(); }
void GraphicInterface::BeginQuadStrip() { ReportNotRealized(); }
void GraphicInterface::BeginPolygon() { ReportNotRealized(); }
void GraphicInterface::End() { ReportNotRealized(); }
void GraphicInterface::Color(float, float, float) { ReportNotRealized(); }
void GraphicInterface::Vertex3(float, float, float) { ReportNotRealized(); }
// Does not forward to Vertex3; a device has to override both.
void GraphicInterface::Vertex2(float, float) { ReportNotRealized(); }
void GraphicInterface::NewListCompileExecute(unsigned) { ReportNotRealized(); }
void GraphicInterface::NewListCompile(unsigned) { ReportNotRealized(); }
void GraphicInterface::EndList() { ReportNotRealized(); }
void GraphicInterface::Text3(float, float, float, const char*) { ReportNotRealized(); }
// Does not forward to Text3 either, so a device that overrides Text3 alone still reports here.
void GraphicInterface::Text2(float, float, const char*) { ReportNotRealized(); }

}  // namespace gem
