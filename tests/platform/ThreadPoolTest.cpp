// The kept threads: jobs posted one after another reuse the threads that
// are idle rather than making new ones, jobs at once get threads of their
// own, a group waits for its jobs and hands its waiter the exception of one
// that threw, a job that throws keeps its thread, the background pool's
// threads run below normal priority, and work spread from a job stays in
// the job's pool.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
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

// A job that throws ends all the same; the group's waiter gets what it
// threw once every job has ended, and a second Wait finds nothing.
TEST(JobGroup, TheWaiterGetsTheExceptionOfAJobOnceEveryJobHasEnded) {
  ThreadPool pool;
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> done{0};
    JobGroup group(pool);
    for (int j = 0; j < 20; ++j) {
      ASSERT_TRUE(group.Post([&, j] {
        std::this_thread::sleep_for(std::chrono::microseconds(100 * (j % 3)));
        if (j == 5) throw std::runtime_error("job 5");
        done++;
      }));
    }
    std::string caught;
    try {
      if (const std::exception_ptr failure = group.Wait()) std::rethrow_exception(failure);
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    EXPECT_EQ(caught, "job 5");
    EXPECT_EQ(done.load(), 19);
    EXPECT_EQ(group.Wait(), nullptr);  // nothing left: at once, and nothing thrown since
  }
  EXPECT_LE(pool.ThreadCount(), 20u);  // the threads live on and serve the next rounds
}

// Of jobs that throw, the waiter gets one exception, one of theirs.
TEST(JobGroup, OfJobsThatThrowTheWaiterGetsOne) {
  ThreadPool pool;
  JobGroup group(pool);
  for (int j = 0; j < 12; ++j)
    ASSERT_TRUE(group.Post([j] {
      if (j % 4 == 1) throw j;
    }));
  int caught = -1;
  try {
    if (const std::exception_ptr failure = group.Wait()) std::rethrow_exception(failure);
  } catch (int j) {
    caught = j;
  }
  EXPECT_EQ(caught % 4, 1);
}

// A job posted alone that throws loses what it threw, but not the thread:
// the next job runs on it.
TEST(ThreadPool, AJobThatThrowsLeavesItsThreadToServeTheNext) {
  ThreadPool pool;
  std::atomic<int> ran{0};
  ASSERT_TRUE(pool.Post([] { throw std::runtime_error("nobody asks"); }, [&] { ran++; }));
  while (ran.load() == 0) std::this_thread::yield();
  ASSERT_TRUE(pool.Post([&] { ran++; }, [&] { ran++; }));
  while (ran.load() < 3) std::this_thread::yield();
  EXPECT_EQ(pool.ThreadCount(), 1u);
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
