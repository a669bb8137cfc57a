#include "platform/PostCommand.h"

#include <mutex>

namespace gem {

namespace {

// The hook is called under the lock, so that installing another one (or
// none) waits for a post in progress: the shell may then destroy what the
// old hook referred to. Both are made before main and go after everything
// made later, workers' waiters included.
std::mutex hookLock;
PostCommandHook installedHook;

}  // namespace

void InstallPostCommandHook(PostCommandHook hook) {
  std::lock_guard<std::mutex> guard(hookLock);
  installedHook = std::move(hook);
}

bool PostCommand(NotifyTarget target, int commandId) {
  if (target == kNoNotifyTarget) return false;
  std::lock_guard<std::mutex> guard(hookLock);
  if (!installedHook) return false;
  installedHook(target, commandId);
  return true;
}

}  // namespace gem
