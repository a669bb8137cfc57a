#pragma once
// The few OpenGL calls a drawing makes around its devices, on the context
// current on the calling thread: whether a display list exists, calling one,
// a scaled model-view matrix around a layer, and the flush at the end of a
// picture.

namespace gem {

bool DisplayListExists(unsigned listId);
void CallDisplayList(unsigned listId);

// glPushMatrix, then a uniform scale; PopModelView takes it back.
void PushScaledModelView(double scale);
void PopModelView();

void FlushDrawing();

}  // namespace gem
