#pragma once
// The rule for what arrives while the picture view's HDR picture is in
// use and the message loop runs on top of the work in hand: while a frame
// or a slice is being made (a message box of the HDR library lets messages
// in meanwhile), or while a save waits for the refinement (the window
// answers between the wait's slices). The work in hand reads the
// document, the view and the picture below whatever arrives, so what
// would free them does not run there:
//
// - What replaces the document or the view (File > New, File > Open, a
//   recent file, a dropped file, the command line's file, a view switch)
//   is put off until the picture is free, and ends a save's wait first:
//   the save is cancelled and nothing is written, as with Esc, and the
//   command follows as soon as the wait has returned, after the slice in
//   hand. During a frame it follows once the frame has ended.
// - What changes the picture (a lighting, rotation or background preset,
//   the HDR switch, the stone turned, the window resized) runs at once,
//   between two slices as it does during the refinement in the background,
//   and ends a save's wait as well: the picture the save waited for is not
//   the one shown any more (HdrPicture::FinishRefinement).
// - Another save waits for the picture, and the save in hand goes on.
// - The program's quit (Exit, the main window closed) ends a save's wait
//   and goes on at once (HdrPicture::FinishRefinement); during a frame's
//   first picture it ends the program at once (RenderWait.h).
//
// While a frame's first picture is made on its thread, the user's input is
// held until it ends (RenderWait.h); what was held comes afterwards and
// meets this rule like anything else.

#include <functional>

class QObject;
class QWidget;

namespace gem {

// How often an action put off looks again whether the picture is free.
inline constexpr int kPutOffMilliseconds = 50;

// What an action put off does to a save that waits for the refinement.
enum class SavesWait {
  kCancelled,  // it replaces what the save waits for: the save is cancelled
  kKept,       // it waits for the save to end (another save)
};

// When the HDR picture of view (the frame's active view) is in use: true,
// with a save's wait cancelled or kept as wait says, and again called after
// kPutOffMilliseconds, as long as context lives, to ask anew. False when
// the picture is free: the caller goes on at once.
bool PutOffWhilePictureInUse(QWidget* view, QObject* context, std::function<void()> again,
                             SavesWait wait = SavesWait::kCancelled);

}  // namespace gem
