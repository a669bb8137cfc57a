#pragma once
// The camera of every picture: an orthographic box around the stone.

namespace gem {

// On the current OpenGL context: the viewport (0, 0, width, height); the
// projection an orthographic box whose shorter side spans -halfExtent to
// halfExtent (the longer one in proportion), from near 0 to far 400, moved
// back by 200 so that the stone at z = 0 lies in the middle of the depth
// range; then the model-view matrix is the current matrix.
void SetupOrthoProjection(int width, int height, double halfExtent);

}  // namespace gem
