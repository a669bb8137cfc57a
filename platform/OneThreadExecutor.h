#pragma once
// One thread of its own that runs one job at a time, begun on one thread
// and waited for there (the HDR renderer's early pass). The thread is made
// with the first job and kept for the next ones, its thread-local state
// with it (such as the tracer's path hints, which a pool thread taking
// other work would lose), and ends with the object.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace gem {

class OneThreadExecutor {
public:
  OneThreadExecutor() = default;
  OneThreadExecutor(const OneThreadExecutor&) = delete;
  OneThreadExecutor& operator=(const OneThreadExecutor&) = delete;
  ~OneThreadExecutor();

  // Runs the job on the thread (after the one begun before it has ended);
  // false when no thread can be had, and the job is not run.
  bool Begin(std::function<void()> job);
  // Waits until the job begun last has ended; false when none was begun
  // since the last wait.
  bool Wait();

private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;  // begun and not yet taken
  bool running_ = false;       // taken and not yet ended
  bool waited_ = true;         // nothing begun since the last wait
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace gem
