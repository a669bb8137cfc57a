#pragma once
// The estimators' worker threads that may still run. A worker is never
// killed and may outlive the document that started it (it then frees its
// estimator itself when it ends), so the program waits for every worker
// before its global tables go: WaitForEstimationWorkers at the end of the
// program, and in any case when the static objects are destroyed.

namespace gem {

// Blocks until no estimation worker runs.
void WaitForEstimationWorkers();
// How many estimation workers run now.
int RunningEstimationWorkers();

// For the estimator: a worker counts from BeginEstimationWorker, on the
// starting thread, until EndEstimationWorker, the worker's very last call
// (after it, the worker touches nothing but its own stack), or the
// starting thread's call when the thread could not be started.
void BeginEstimationWorker();
void EndEstimationWorker();

}  // namespace gem
