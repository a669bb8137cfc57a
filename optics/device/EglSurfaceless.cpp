/*
 * Opens an EGL display that needs no window system and turns failed EGL calls into readable
 * messages. Opening runs once, on the first request, and passes through fixed stages: the client
 * extensions, the platform display, its initialisation, the display's extensions and last the
 * config. The first stage that fails puts its reason in the result and leaves the display unset,
 * so callers test IsOpen and read the failure text.
 */
#include "optics/device/EglSurfaceless.h"

#include <sstream>

#include "platform/CLocaleText.h"

namespace gem {

namespace {

constexpr const char* kSurfacelessPlatformExtension = "EGL_MESA_platform_surfaceless";
constexpr const char* kSurfacelessContextExtension = "EGL_KHR_surfaceless_context";

// Extension strings are names separated by spaces. Whole words are compared, so a name that is
// only the beginning of a longer one does not match. A null string, which EGL returns when the
// query fails, counts as having no extensions.
bool HasExtension(const char* extensions, const std::string& name) {
  if (extensions == nullptr) return false;
  std::istringstream words(extensions);
  std::string word;
  while (words >> word) {
    if (word == name) return true;
  }
  return false;
}

// A config is needed to make a context; the surface type must name one
// that exists (pbuffers), though the contexts draw into framebuffer objects.
bool ChooseConfig(SurfacelessDisplay* out) {
  // The sizes are minimums, not exact values, and EGL sorts the matches; only the first is taken.
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               24,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(out->display, attributes, &out->config, 1, &count)) {
    out->failure = EglCallFailed("eglChooseConfig");
    return false;
  }
  // eglChooseConfig succeeds even when nothing matches, so the count needs its own test.
  if (count < 1) {
    out->failure = "EGL offers no configuration for desktop OpenGL with 24-bit colour and depth";
    return false;
  }
  return true;
}

SurfacelessDisplay Open() {
  SurfacelessDisplay out;
  // Querying without a display gives the client extensions, which must name the platform before a
  // display on it can be asked for.
  if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), kSurfacelessPlatformExtension)) {
    out.failure = std::string("EGL has no surfaceless platform (") + kSurfacelessPlatformExtension + ")";
    return out;
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = getPlatformDisplay
                           ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                           : EGL_NO_DISPLAY;
  if (display == EGL_NO_DISPLAY) {
    out.failure = EglCallFailed("eglGetPlatformDisplayEXT");
    return out;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    out.failure = EglCallFailed("eglInitialize");
    return out;
  }
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), kSurfacelessContextExtension)) {
    out.failure = std::string("the EGL display cannot make a context current without a surface (") +
                  kSurfacelessContextExtension + ")";
    eglTerminate(display);
    return out;
  }
  out.display = display;
  // ChooseConfig reads the display from the result, so it is set first and taken back on failure;
  // otherwise IsOpen would report a terminated display. The failure text is already made by then,
  // before eglTerminate can replace the thread's last error.
  if (!ChooseConfig(&out)) {
    eglTerminate(display);
    out.display = EGL_NO_DISPLAY;
  }
  return out;
}

}  // namespace

// A failed opening is kept too: later calls return the same failure and do not try again.
const SurfacelessDisplay& TheSurfacelessDisplay() {
  static const SurfacelessDisplay display = Open();
  return display;
}

std::string EglCallFailed(const char* call) {
  return std::string(call) + " failed with " + EglErrorName(eglGetError());
}

std::string EglErrorName(EGLint error) {
  static constexpr const char* kNames[] = {"EGL_SUCCESS",       "EGL_NOT_INITIALIZED",     "EGL_BAD_ACCESS",
                                           "EGL_BAD_ALLOC",     "EGL_BAD_ATTRIBUTE",       "EGL_BAD_CONFIG",
                                           "EGL_BAD_CONTEXT",   "EGL_BAD_CURRENT_SURFACE", "EGL_BAD_DISPLAY",
                                           "EGL_BAD_MATCH",     "EGL_BAD_NATIVE_PIXMAP",   "EGL_BAD_NATIVE_WINDOW",
                                           "EGL_BAD_PARAMETER", "EGL_BAD_SURFACE",         "EGL_CONTEXT_LOST"};
  // EGL's error codes run consecutively from EGL_SUCCESS (0x3000), in the order of the table:
  // EGL_BAD_ALLOC is 0x3003, so index 3.
  const EGLint index = error - EGL_SUCCESS;
  if (index >= 0 && index < static_cast<EGLint>(std::size(kNames))) return kNames[index];
  return FormatCLocaleString("EGL error 0x%04X", static_cast<unsigned>(error));
}

}  // namespace gem
