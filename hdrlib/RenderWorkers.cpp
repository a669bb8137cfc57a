#include "hdrlib/RenderWorkers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "hdrlib/WorkerPool.h"

namespace gem::hdr {

void TakePieces(std::atomic<int>& next, int n, const std::function<void(int)>& piece) {
  for (int i = next++; i < n; i = next++) {
    try {
      piece(i);
    } catch (...) {
      // A piece that fails leaves its part of the picture as it was.
    }
  }
}

namespace {

// A job's own threads, for the length of the job.
void RunOnNewThreads(int n, int workers, const std::function<void(int)>& piece) {
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  const int extra = std::min(workers, n) - 1;
  threads.reserve(static_cast<std::size_t>(std::max(extra, 0)));
  try {
    for (int t = 0; t < extra; ++t) threads.emplace_back([&] { TakePieces(next, n, piece); });
  } catch (...) {
    // Fewer threads than asked for: the ones there and the caller do it all.
  }
  TakePieces(next, n, piece);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

int WorkerCount(int wanted) {
  if (wanted > 0) return wanted;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void RunOnWorkers(int n, int workers, const std::function<void(int)>& piece) {
  if (n <= 0) return;
  if (workers <= 1 || n == 1) {
    std::atomic<int> next{0};
    return TakePieces(next, n, piece);
  }
  if (!WorkerPool::Instance().TryRun(n, workers, piece)) RunOnNewThreads(n, workers, piece);
}

}  // namespace gem::hdr
