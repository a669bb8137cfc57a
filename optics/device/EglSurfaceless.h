#pragma once
// The one EGL display of the process, on Mesa's surfaceless platform: desktop
// OpenGL with no window system, so that pictures are drawn with no display
// at all (and in CI without a virtual X server). Contexts on it draw into
// framebuffer objects of their own.
//
// Only the device .cpp files include this header.

#ifndef EGL_NO_X11
#define EGL_NO_X11 1  // no X11 headers (and their macros) through EGL's
#endif
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace gem {

struct SurfacelessDisplay {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;  // RGB 8-8-8 with depth, desktop OpenGL
  std::string failure;         // why there is no display, when there is none

  bool IsOpen() const { return display != EGL_NO_DISPLAY; }
};

// Opened on first use, from any thread, and kept until the process ends: a
// context may be destroyed by its owner during static destruction, after
// anything that could terminate the display there.
const SurfacelessDisplay& TheSurfacelessDisplay();

// "EGL_BAD_ALLOC" and so on, for messages.
std::string EglErrorName(EGLint error);

// "<call> failed with <the thread's last EGL error>".
std::string EglCallFailed(const char* call);

}  // namespace gem
