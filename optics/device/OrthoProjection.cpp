/*
 * Loads the projection afresh, so repeated calls do not accumulate.
 */
#include "optics/device/OrthoProjection.h"

#include "optics/device/GLHeaders.h"

namespace gem {

namespace {
constexpr double kNearPlane = 0.0;
constexpr double kFarPlane = 400.0;
constexpr double kEyeDistance = 200.0;
}  // namespace

void SetupOrthoProjection(int width, int height, double halfExtent) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  double x = halfExtent;
  double y = halfExtent;
  // With halfExtent 10, 800 x 400 gives x = 20, y = 10, and 400 x 800 gives x = 10, y = 20.
  if (width < height) {
    y = halfExtent * height / width;
  } else {
    x = halfExtent * width / height;
  }
  glOrtho(-x, x, -y, y, kNearPlane, kFarPlane);
  glTranslated(0.0, 0.0, -kEyeDistance);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace gem
