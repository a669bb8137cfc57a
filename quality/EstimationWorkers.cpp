#include "quality/EstimationWorkers.h"

#include <condition_variable>
#include <mutex>

#include "colour/ColourConstants.h"
#include "platform/StringTable.h"

namespace gem {

namespace {

struct Workers {
  std::mutex lock;
  std::condition_variable ended;
  int running = 0;

  ~Workers() { WaitUntilNone(); }
  void WaitUntilNone() {
    std::unique_lock<std::mutex> guard(lock);
    ended.wait(guard, [this] { return running == 0; });
  }
};

Workers& TheWorkers() {
  // What a worker reads of the program's tables is made before the
  // waiters, so that it goes after them: a worker never outlives it.
  static const bool tablesMade = (Colours(), HasResourceString(0), true);
  (void)tablesMade;
  static Workers workers;
  return workers;
}

}  // namespace

void WaitForEstimationWorkers() { TheWorkers().WaitUntilNone(); }

int RunningEstimationWorkers() {
  Workers& w = TheWorkers();
  std::lock_guard<std::mutex> guard(w.lock);
  return w.running;
}

void BeginEstimationWorker() {
  Workers& w = TheWorkers();
  std::lock_guard<std::mutex> guard(w.lock);
  ++w.running;
}

void EndEstimationWorker() {
  Workers& w = TheWorkers();
  // Woken under the lock: a waiter goes on (and at exit destroys the
  // waiters) only after the lock is let go, and the worker touches nothing
  // of ours after that.
  std::lock_guard<std::mutex> guard(w.lock);
  --w.running;
  w.ended.notify_all();
}

}  // namespace gem
