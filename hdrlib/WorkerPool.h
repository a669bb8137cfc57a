#pragma once
// The threads the library's jobs run on, kept between jobs: each waits for
// the next job, takes its pieces until none is left, and waits again. One
// job at a time; the pool ends its threads when it is destroyed (when the
// library is unloaded, between jobs).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gem::hdr {

// Runs piece(i) for the pieces i < n that `next` hands out, until none is
// left (RenderWorkers.cpp).
void TakePieces(std::atomic<int>& next, int n, const std::function<void(int)>& piece);

class WorkerPool {
public:
  static WorkerPool& Instance();

  WorkerPool() = default;
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs the job on `workers` threads, the caller and workers - 1 of the
  // pool's (fewer when no more threads can be had); false, with nothing
  // run, while another job has the pool.
  bool TryRun(int n, int workers, const std::function<void(int)>& piece);

private:
  void Grow(std::size_t threads);
  void Serve();

  std::atomic<bool> busy_{false};  // a job has the pool (asked for from any thread, or from a piece)
  std::mutex mutex_;               // guards what follows
  std::condition_variable wake_, left_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* piece_ = nullptr;
  int pieces_ = 0;
  std::atomic<int> next_{0};
  int wanted_ = 0;  // pool threads still to join the job
  int inside_ = 0;  // pool threads taking its pieces
  bool stopping_ = false;
};

}  // namespace gem::hdr
