// The threads of the ray pass: every task of a job runs once, on a thread
// of the set, and the job returns only when all have; the set serves job
// after job; a set of one runs everything on the calling thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "optics/TraceWorkers.h"

namespace {

using gem::TraceWorkers;

TEST(TraceWorkers, EveryTaskRunsOnceOnAThreadOfTheSetJobAfterJob) {
  for (int threads : {1, 2, 15}) {
    SCOPED_TRACE(threads);
    TraceWorkers workers(threads);
    EXPECT_EQ(workers.Threads(), threads);
    for (std::size_t tasks : {0u, 1u, 7u, 1000u}) {
      std::vector<std::atomic<int>> runs(tasks);
      std::atomic<bool> outside{false};
      workers.Run(tasks, [&](std::size_t task, int thread) {
        if (thread < 0 || thread >= threads) outside = true;
        ++runs[task];
      });
      for (std::size_t task = 0; task < tasks; ++task) EXPECT_EQ(runs[task].load(), 1) << task;
      EXPECT_FALSE(outside.load());
    }
  }
}

TEST(TraceWorkers, ASetOfOneRunsOnTheCallingThread) {
  TraceWorkers workers(0);  // below one: one
  ASSERT_EQ(workers.Threads(), 1);
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  workers.Run(50, [&](std::size_t, int thread) {
    elsewhere = elsewhere || thread != 0 || std::this_thread::get_id() != caller;
  });
  EXPECT_FALSE(elsewhere);
}

TEST(TraceWorkers, EachThreadWritesItsOwnScratchAndTheSumsAgree) {
  constexpr int kThreads = 8;
  constexpr std::size_t kTasks = 5000;
  TraceWorkers workers(kThreads);
  std::vector<std::size_t> perThread(kThreads, 0);
  workers.Run(kTasks, [&](std::size_t task, int thread) { perThread[static_cast<std::size_t>(thread)] += task; });
  std::size_t sum = 0;
  for (std::size_t s : perThread) sum += s;
  EXPECT_EQ(sum, kTasks * (kTasks - 1) / 2);
}

}  // namespace
