// The kept threads: jobs posted one after another reuse the threads that
// are idle rather than making new ones, jobs at once get threads of their
// own, a group waits for its jobs, the background pool's threads run below
// normal priority, and work spread from a job stays in the job's pool.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/Parallel.h"
#include "platform/ThreadPool.h"

namespace gem {
namespace {

int CallingThreadNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }
int ProgramNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())); }

TEST(ThreadPool, JobsOneAfterAnotherKeepTheThreadsThereAre) {
  ThreadPool pool;
  for (int round = 0; round < 100; ++round) {
    JobGroup group(pool);
    for (int j = 0; j < 4; ++j) ASSERT_TRUE(group.Post([] {}));
  }
  // Four at a time at most, whatever the number of rounds.
  EXPECT_LE(pool.ThreadCount(), 4u);
  EXPECT_GE(pool.ThreadCount(), 1u);
}

TEST(ThreadPool, JobsAtOnceGetThreadsOfTheirOwn) {
  constexpr int kJobs = 6;
  constexpr auto kPatience = std::chrono::seconds(10);
  ThreadPool pool;
  std::atomic<int> inside{0}, metAll{0};
  {
    JobGroup group(pool);
    for (int j = 0; j < kJobs; ++j) {
      ASSERT_TRUE(group.Post([&] {
        inside++;
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (inside.load() < kJobs && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        metAll += inside.load() == kJobs;
      }));
    }
  }
  EXPECT_EQ(metAll.load(), kJobs);
  EXPECT_EQ(pool.ThreadCount(), static_cast<std::size_t>(kJobs));
}

TEST(ThreadPool, AGroupWaitsForItsJobsAndAThrowingJobEnds) {
  ThreadPool pool;
  std::atomic<int> done{0};
  JobGroup group(pool);
  for (int j = 0; j < 20; ++j) {
    ASSERT_TRUE(group.Post([&, j] {
      std::this_thread::sleep_for(std::chrono::milliseconds(j % 3));
      if (j == 5) throw std::runtime_error("a failing job");
      done++;
    }));
  }
  group.Wait();
  EXPECT_EQ(done.load(), 19);
  group.Wait();  // nothing left: at once
}

TEST(ThreadPool, TheBackgroundPoolRunsFiveStepsBelowTheProgram) {
  int jobNice = 0;
  ThreadPool* jobPool = nullptr;
  {
    JobGroup group(ThreadPool::Background());
    ASSERT_TRUE(group.Post([&] {
      jobNice = CallingThreadNice();
      jobPool = &ThreadPool::OfCallingThread();
    }));
  }
  EXPECT_EQ(jobNice, std::min(ProgramNice() + 5, 19));
  EXPECT_EQ(jobPool, &ThreadPool::Background());
  EXPECT_EQ(&ThreadPool::OfCallingThread(), &ThreadPool::Shared());  // a thread of no pool
}

TEST(ThreadPool, WorkSpreadFromAJobRunsInTheJobsPool) {
  ThreadPool pool(ThreadPool::Priority::kLowered);
  std::atomic<int> inOtherPools{0};
  {
    JobGroup group(pool);
    ASSERT_TRUE(group.Post(
        [&] { ParallelFor(40, 4, [&](int) { inOtherPools += &ThreadPool::OfCallingThread() != &pool; }); }));
  }
  EXPECT_EQ(inOtherPools.load(), 0);
}

}  // namespace
}  // namespace gem
