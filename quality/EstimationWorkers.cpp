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

void AbandonEstimationWorker() {
  Workers& w = TheWorkers();
  {
    std::lock_guard<std::mutex> guard(w.lock);
    --w.running;
  }
  w.ended.notify_all();
}

void EndEstimationWorker() {
  Workers& w = TheWorkers();
  std::unique_lock<std::mutex> guard(w.lock);
  --w.running;
  // The lock is let go and the waiters woken only once this thread has
  // exited, so nothing of the thread runs after a waiter goes on.
  std::notify_all_at_thread_exit(w.ended, std::move(guard));
}

}  // namespace gem
