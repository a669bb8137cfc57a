// The events of the facet-image pass's worker pool under the pool's own
// traffic: a dispatcher (the benchmark's thread) hands each of a sweep's
// facets to the next worker that is ready (WaitAny over the ready events,
// Reset, Set of the worker's go event), each worker works a while on its
// facet and says it is ready again, and the sweep ends when all are ready
// (WaitAll). Facets per second for a count of workers and a time of work
// per facet; the work is a spin of fixed length, so the figures are the
// cost of the hand-overs. Wall time counts: the dispatcher mostly waits;
// the CPU time of every thread of the process per sweep is the counter
// processCpuUs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "facetimages/PoolEvents.h"

namespace {

using gem::EventReset;
using gem::PoolEvents;

constexpr int kFacetsPerSweep = 256;

// User and system time of the whole process so far.
double ProcessCpuMicroseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto micro = [](const timeval& t) {
    return 1e6 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec);
  };
  return micro(usage.ru_utime) + micro(usage.ru_stime);
}

void WorkFor(std::chrono::nanoseconds length) {
  const auto end = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < end) {
  }
}

class Pool {
public:
  Pool(int workers, std::chrono::nanoseconds work) : work_(work) {
    readyFirst_ = events_.Create(EventReset::kManual);
    for (int w = 1; w < workers; ++w) events_.Create(EventReset::kManual);
    goFirst_ = events_.Create(EventReset::kAuto);
    for (int w = 1; w < workers; ++w) events_.Create(EventReset::kAuto);
    count_ = static_cast<std::size_t>(workers);
    for (std::size_t w = 0; w < count_; ++w) threads_.emplace_back([this, w] { Work(w); });
  }
  ~Pool() {
    stop_ = true;
    for (std::size_t w = 0; w < count_; ++w) events_.Set(goFirst_ + w);
    for (std::thread& thread : threads_) thread.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void Sweep() {
    for (int f = 0; f < kFacetsPerSweep; ++f) {
      const std::size_t ready = events_.WaitAny(readyFirst_, count_);
      events_.Reset(ready);
      events_.Set(goFirst_ + (ready - readyFirst_));
    }
    events_.WaitAll(readyFirst_, count_);
  }

private:
  void Work(std::size_t w) {
    for (;;) {
      events_.Set(readyFirst_ + w);
      events_.Wait(goFirst_ + w);
      if (stop_) return;
      WorkFor(work_);
    }
  }

  const std::chrono::nanoseconds work_;
  PoolEvents events_;
  std::size_t readyFirst_ = 0, goFirst_ = 0, count_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Arguments: workers, microseconds of work per facet.
void BM_PoolEventsSweep(benchmark::State& state) {
  Pool pool(static_cast<int>(state.range(0)), std::chrono::microseconds(state.range(1)));
  const double cpuBefore = ProcessCpuMicroseconds();
  for (auto _ : state) pool.Sweep();
  state.counters["processCpuUs"] =
      benchmark::Counter((ProcessCpuMicroseconds() - cpuBefore) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kFacetsPerSweep);
}
BENCHMARK(BM_PoolEventsSweep)
    ->ArgsProduct({{2, 4, 14}, {0, 20}})
    ->ArgNames({"workers", "workUs"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
