#include "optics/device/OffscreenGLContext.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <string>

#include "optics/device/BitmapFont.h"
#include "optics/device/BitmapLayout.h"
#include "optics/device/EglSurfaceless.h"
#include "optics/device/GLHeaders.h"
#include "optics/device/OrthoProjection.h"
#include "optics/device/RowBands.h"
#include "platform/Messages.h"

namespace gem {

namespace {

constexpr const char* kCannotMakeContext = "The off-screen OpenGL context cannot be made: ";
constexpr const char* kNoFramebufferObjects =
    "its OpenGL version has no framebuffer objects (3.0 or later needed)";
constexpr const char* kNoBitmapFont = "The pictures cannot show text: ";

constexpr GLint kLineStippleFactor = 1;
constexpr GLushort kLineStipplePattern = 0x5555;

void ShowCannotMake(const std::string& reason) { ShowMessage(kCannotMakeContext + reason); }

// Text is a side matter of the pictures: a missing font is told once, and
// the contexts are made without their font lists.
void ReportMissingFontOnce(const std::string& reason) {
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true)) ShowMessage(kNoBitmapFont + reason);
}

// Making or resizing a context makes it current for a moment; whatever was
// current on the calling thread before (and the API bound there) is current
// again at the end of the scope.
class KeepCurrentContext {
public:
  KeepCurrentContext()
      : api_(eglQueryAPI()),
        display_(eglGetCurrentDisplay()),
        draw_(eglGetCurrentSurface(EGL_DRAW)),
        read_(eglGetCurrentSurface(EGL_READ)),
        context_(eglGetCurrentContext()) {}

  ~KeepCurrentContext() {
    if (context_ != EGL_NO_CONTEXT) {
      eglBindAPI(api_);
      eglMakeCurrent(display_, draw_, read_, context_);
      return;
    }
    const SurfacelessDisplay& egl = TheSurfacelessDisplay();
    if (egl.IsOpen()) eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglBindAPI(api_);
  }

  KeepCurrentContext(const KeepCurrentContext&) = delete;
  KeepCurrentContext& operator=(const KeepCurrentContext&) = delete;

private:
  EGLenum api_;
  EGLDisplay display_;
  EGLSurface draw_;
  EGLSurface read_;
  EGLContext context_;
};

}  // namespace

OffscreenGLContext::~OffscreenGLContext() { Destroy(); }

bool OffscreenGLContext::Create(int width, int height) {
  // A window without area has no picture: this is a failure to draw, never
  // a success with no pixels behind it.
  if (width < 1 || height < 1) return false;
  if (IsCreated() && width == width_ && height == height_ && !pixels_.empty()) return true;
  width_ = width;
  height_ = height;
  std::vector<std::uint8_t>().swap(pixels_);
  std::vector<std::uint8_t>().swap(native_);
  if (!IsCreated()) return CreateFirst();
  KeepCurrentContext keep;
  return BecomeCurrent() && target_.Allocate(width_, height_) && AllocatePixels();
}

bool OffscreenGLContext::CreateFirst() {
  KeepCurrentContext keep;
  if (!MakeContext() || !PrepareNewContext()) return false;
  return target_.Allocate(width_, height_) && AllocatePixels();
}

// The context, current. On failure, what was made stays for Destroy.
bool OffscreenGLContext::MakeContext() {
  const SurfacelessDisplay& egl = TheSurfacelessDisplay();
  if (!egl.IsOpen()) {
    ShowCannotMake(egl.failure);
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    ShowCannotMake(EglCallFailed("eglBindAPI"));
    return false;
  }
  // No attributes: Mesa then gives its newest compatibility profile, which
  // keeps the immediate mode and display lists the devices draw with.
  EGLContext context = eglCreateContext(egl.display, egl.config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) {
    ShowCannotMake(EglCallFailed("eglCreateContext"));
    return false;
  }
  context_ = context;
  if (!BecomeCurrent()) {
    ShowCannotMake(EglCallFailed("eglMakeCurrent"));
    return false;
  }
  return true;
}

// A new context, current: its framebuffer names and its font lists.
bool OffscreenGLContext::PrepareNewContext() {
  if (!target_.Generate()) {
    ShowCannotMake(kNoFramebufferObjects);
    return false;
  }
  std::string failure;
  if (!CompileBitmapFontLists(&failure)) ReportMissingFontOnce(failure);
  return true;
}

bool OffscreenGLContext::AllocatePixels() {
  try {
    pixels_.assign(BitmapBytes(width_, height_), 0);
  } catch (const std::bad_alloc&) {
    std::vector<std::uint8_t>().swap(pixels_);
    return false;
  }
  return true;
}

bool OffscreenGLContext::BecomeCurrent() const {
  const SurfacelessDisplay& egl = TheSurfacelessDisplay();
  if (!egl.IsOpen() || !eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return false;
  if (target_.IsGenerated()) target_.Bind();
  return true;
}

bool OffscreenGLContext::IsCurrent() const { return IsCreated() && eglGetCurrentContext() == context_; }

std::size_t OffscreenGLContext::RowBytes() const { return BitmapRowBytes(width_); }

bool OffscreenGLContext::MakeCurrent(double halfExtent) {
  if (!IsCreated() || pixels_.empty()) return false;
  if (IsCurrent()) {
    target_.Bind();
  } else {
    if (!BecomeCurrent()) return false;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glLineStipple(kLineStippleFactor, kLineStipplePattern);
    glDisable(GL_LIGHTING);
  }
  SetupOrthoProjection(width_, height_, halfExtent);
  return true;
}

bool OffscreenGLContext::ReadBack() {
  // The framebuffer's own order is read by a plain copy; the driver's
  // conversion to the bitmap's order goes pixel by pixel on one thread,
  // more slowly than the reordering here, which shares the rows among the
  // processors.
  return ReadNative() && BitmapFromNativeOnEveryCore(width_, height_, pixels_.data());
}

const std::uint8_t* OffscreenGLContext::ReadBackNative() { return ReadNative() ? native_.data() : nullptr; }

bool OffscreenGLContext::ReadNative() {
  if (pixels_.empty() || !IsCurrent()) return false;
  ClearGLErrors();
  target_.Bind();
  return ReadNativeOf(width_, height_);
}

bool OffscreenGLContext::ReadNativeOf(int width, int height) {
  try {
    native_.resize(NativeRowBytes(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    std::vector<std::uint8_t>().swap(native_);
    return false;
  }
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // OpenGL's rows run from the bottom, as the bitmap's do.
  glPixelStorei(GL_PACK_ALIGNMENT, kNativeBytesPerPixel);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, native_.data());
  return glGetError() == GL_NO_ERROR;
}

bool OffscreenGLContext::BitmapFromNativeOnEveryCore(int width, int height, std::uint8_t* output) const {
  const std::size_t nativeRow = NativeRowBytes(width);
  const std::size_t bitmapRow = BitmapRowBytes(width);
  return ForBandsOfRows(height, [&](int first, int rows) {
    BitmapFromNative(native_.data() + nativeRow * static_cast<std::size_t>(first), width, rows,
                     output + bitmapRow * static_cast<std::size_t>(first));
  });
}

void OffscreenGLContext::Destroy() {
  if (IsCreated()) {
    const SurfacelessDisplay& egl = TheSurfacelessDisplay();
    if (IsCurrent()) eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The framebuffer and the lists go with the context.
    eglDestroyContext(egl.display, context_);
    context_ = nullptr;
    target_.Forget();
  }
  std::vector<std::uint8_t>().swap(pixels_);
  std::vector<std::uint8_t>().swap(native_);
}

}  // namespace gem
