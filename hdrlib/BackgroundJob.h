#pragma once
// One thread of its own that runs one job at a time, begun on one thread
// and waited for there: the renderer's early pass. The thread is made with
// the first job and kept for the next ones (its thread-local state, such
// as the tracer's path hints, with it), and ends with the object.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace gem::hdr {

class BackgroundJob {
public:
  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  ~BackgroundJob();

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

}  // namespace gem::hdr
