#pragma once
// Scheduling priority of the calling thread. Long background work (the
// cut-quality estimate) runs a little below normal so that the
// user-interface thread stays responsive; threads it starts inherit the
// lowered priority.

namespace gem {

// Lowers the calling thread's priority by a few steps (never below the
// lowest). A failure only costs responsiveness and is ignored.
void LowerCurrentThreadPriority();

// Sets the calling thread to run as far below the program's main thread
// as LowerCurrentThreadPriority lowers it once, unless it runs lower
// already: a thread made by a lowered one starts lowered (Linux threads
// inherit the priority) and is not lowered twice.
void LowerCurrentThreadBelowProgram();

}  // namespace gem
