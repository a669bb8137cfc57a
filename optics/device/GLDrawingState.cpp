/*
 * Thin wrappers over OpenGL; push and pop act on the current matrix stack, so GL_MODELVIEW must be
 * selected beforehand.
 */
#include "optics/device/GLDrawingState.h"

#include "optics/device/GLHeaders.h"

namespace gem {

bool DisplayListExists(unsigned listId) { return glIsList(listId) == GL_TRUE; }
void CallDisplayList(unsigned listId) { glCallList(listId); }

void PushScaledModelView(double scale) {
  glPushMatrix();
  glScaled(scale, scale, scale);
}

void PopModelView() { glPopMatrix(); }

void FlushDrawing() { glFlush(); }

}  // namespace gem
