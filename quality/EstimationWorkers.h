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
// starting thread, until EndEstimationWorker, the worker's very last call;
// the waiters wake only once the worker thread has exited.
void BeginEstimationWorker();
void AbandonEstimationWorker();  // the thread could not be started
void EndEstimationWorker();

}  // namespace gem
