#pragma once
// Scheduling priority of the calling thread. Long background work (the
// cut-quality estimate) runs a little below normal so that the
// user-interface thread stays responsive; threads it starts inherit the
// lowered priority.

namespace gem {

// Sets the calling thread to run a few steps below the program's main
// thread (never below the lowest priority), unless it runs lower already:
// a thread made by a lowered one starts lowered (Linux threads inherit the
// priority) and is not lowered twice. A failure only costs responsiveness
// and is ignored.
void LowerCurrentThreadBelowProgram();

}  // namespace gem
