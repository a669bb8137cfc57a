#pragma once
// Waiting for a long call of the HDR library (the first picture of a
// frame, its ray pass included, which cannot be cut short) without
// freezing the program: the call runs on a thread of its own while the
// user-interface thread goes on handling its messages. Meanwhile the windows paint (the picture view
// shows its last picture), but the user's input waits: keys, clicks, drops
// and shortcuts are held and handed on, in their order, once the call has
// ended, so that nothing changes the document the call reads.
//
// Only the program's quit is not held: the Exit command (its shortcut) or
// closing the main window during the wait calls the quit installed by the
// application, which ends the program at once, the call unfinished. With
// none installed the quit is held like the rest.

#include <functional>

#include "platform/OneThreadExecutor.h"

class QEvent;
class QObject;

namespace gem {

// The program's quit as it arrives: the Exit command's shortcut, or the
// main window closed.
bool IsProgramQuit(QObject* watched, const QEvent& event);

class RenderWait {
public:
  // Ends the program at once; it does not return.
  using QuitNow = std::function<void()>;
  static void SetQuitNow(QuitNow quit);

  RenderWait() = default;
  RenderWait(const RenderWait&) = delete;
  RenderWait& operator=(const RenderWait&) = delete;

  // Runs call on the thread and returns once it has ended. The input held
  // meanwhile comes after the caller has returned to the message loop.
  // Without a thread the call runs here.
  void Run(const std::function<void()>& call);

private:
  OneThreadExecutor thread_;
};

}  // namespace gem
