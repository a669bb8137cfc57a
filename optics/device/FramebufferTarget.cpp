/*
 * Makes a framebuffer object with one colour renderbuffer and gives it storage of a requested
 * size. Generate must succeed before Allocate, which can then be repeated for each new size under
 * the same names. OpenGL's error flag is emptied before the steps that are judged by it, so that
 * an earlier error is not taken for theirs.
 */
#include "optics/device/FramebufferTarget.h"

#include "optics/device/GLHeaders.h"

namespace gem {

namespace {

constexpr int kFirstVersionWithFramebuffers = 3;

bool HasFramebufferObjects() {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);  // an error, and 0, before version 3
  ClearGLErrors();
  return major >= kFirstVersionWithFramebuffers;
}

// The viewport limit counts as well as the storage limit, since a picture larger than the viewport
// could not be drawn whole.
bool FitsLimits(int width, int height) {
  GLint renderbuffer = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return width <= renderbuffer && height <= renderbuffer && width <= viewport[0] && height <= viewport[1];
}

bool Store(GLuint renderbuffer, GLenum format, int width, int height) {
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

// A repeated call returns at once and binds nothing. The first one leaves the new framebuffer
// bound, still without an attachment.
bool FramebufferTarget::Generate() {
  if (IsGenerated()) return true;
  if (!HasFramebufferObjects()) return false;
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return glGetError() == GL_NO_ERROR;
}

bool FramebufferTarget::Allocate(int width, int height) {
  if (!IsGenerated() || width < 1 || height < 1 || !FitsLimits(width, height)) return false;
  ClearGLErrors();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (!Store(colour_, GL_RGBA8, width, height)) return false;
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FramebufferTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

}  // namespace gem
