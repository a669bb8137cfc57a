#pragma once
// What becomes of an action that arrives while the picture view's HDR
// picture is in use, that is while a frame or a slice is being made (a
// message box of the HDR library lets messages in meanwhile). The work in
// hand reads the document, the view and the picture below whatever
// arrives, so what would replace the document or the view (another file,
// another view) or make a picture of its own (a save) is put off until the
// picture is free again.

#include <functional>

class QObject;
class QWidget;

namespace gem {

// How often an action put off looks again whether the picture is free.
inline constexpr int kPutOffMilliseconds = 50;

// When the HDR picture of view (the frame's active view) is in use: true,
// and again is called after kPutOffMilliseconds, as long as context lives,
// to ask anew. False when the picture is free: the caller goes on at once.
bool PutOffWhilePictureInUse(QWidget* view, QObject* context, std::function<void()> again);

}  // namespace gem
