#pragma once
// Commands posted to a window by a worker thread. A worker never touches a
// window: it posts a command id to a notify target, and the shell's hook
// delivers it later on the user-interface thread (the receiver then reads
// whatever state the worker published). Without a hook a post goes nowhere.
//
// A notify target is an opaque name of a window; the shell decides what the
// names stand for. kNoNotifyTarget (0) is none; kMainWindowTarget is the
// program's main window, the one target the core knows of.

#include <cstdint>
#include <functional>

namespace gem {

using NotifyTarget = std::uintptr_t;
inline constexpr NotifyTarget kNoNotifyTarget = 0;
inline constexpr NotifyTarget kMainWindowTarget = 1;

// Called on the posting thread with the target and the command id; it must
// only queue the command (Qt: post an event), never handle it there.
using PostCommandHook = std::function<void(NotifyTarget target, int commandId)>;

// Installs the hook (empty: none). Once this returns, the previous hook is
// not running and is never called again, so the shell clears the hook
// before the windows it posts to go.
void InstallPostCommandHook(PostCommandHook hook);

// Posts the command to the target through the installed hook, from any
// thread. False when the target is none or no hook is installed.
bool PostCommand(NotifyTarget target, int commandId);

}  // namespace gem
