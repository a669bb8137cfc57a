#pragma once
// The OpenGL declarations the device code draws with: the 1.1 immediate-mode
// calls and, from later versions, the framebuffer objects the off-screen
// context renders into. The program links the vendor-neutral libOpenGL,
// which exports both, so no function pointers are looked up at run time.
//
// Only .cpp files include this header; the interfaces of this folder show no
// OpenGL type.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

namespace gem {

// Clears OpenGL's error flags, so that the next glGetError speaks of what
// follows only.
inline void ClearGLErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace gem
