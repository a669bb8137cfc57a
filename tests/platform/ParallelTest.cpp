// Work spread over threads: every piece of a job runs once, whatever the
// count of workers, job after job on the threads kept between them; jobs
// asked for at once from two threads, and from inside a piece, finish; a
// piece that throws fails the job, whose caller gets the exception once
// every piece taken has ended; and a job is spread over threads, each told
// a slot of its own. The one-thread executor runs its jobs one after
// another on a thread of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/OneThreadExecutor.h"
#include "platform/Parallel.h"

namespace platform_test {
namespace {

using namespace gem;

// How often each piece of an n-piece job ran.
std::vector<int> RunCounting(int n, int workers) {
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
  ParallelFor(n, workers, [&](int piece) { runs[static_cast<std::size_t>(piece)]++; });
  return {runs.begin(), runs.end()};
}

bool EachOnce(const std::vector<int>& runs) {
  return std::all_of(runs.begin(), runs.end(), [](int r) { return r == 1; });
}

TEST(ParallelFor, EveryPieceRunsOnceJobAfterJob) {
  const struct {
    int pieces, workers;
  } cases[] = {{0, 4}, {1, 4}, {3, 8}, {600, 1}, {600, 2}, {600, 15}, {1000, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pieces << " pieces on " << c.workers << " workers");
    for (int job = 0; job < 20; ++job) EXPECT_TRUE(EachOnce(RunCounting(c.pieces, c.workers)));
  }
}

TEST(ParallelFor, JobsFromTwoThreadsAtOnceBothFinish) {
  std::atomic<int> wrong{0};
  const auto jobs = [&] {
    for (int job = 0; job < 30; ++job) wrong += !EachOnce(RunCounting(200, 6));
  };
  std::thread other(jobs);
  jobs();
  other.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ParallelFor, AJobAskedForInsideAPieceFinishes) {
  std::atomic<int> inner{0};
  ParallelFor(8, 4, [&](int) { ParallelFor(10, 4, [&](int) { inner++; }); });
  EXPECT_EQ(inner.load(), 80);
}

// The caller gets what the failing piece threw, and only once no piece
// runs any more: pieces count themselves in and out, and the count is read
// at once after the call. Pieces not yet taken may be left out, but none
// runs twice, and the threads serve the next job.
TEST(ParallelFor, APieceThatThrowsFailsTheJobOnceEveryPieceTakenHasEnded) {
  const struct {
    int pieces, workers, failing;
  } cases[] = {{1, 4, 0}, {50, 1, 7}, {50, 4, 7}, {50, 4, 49}, {600, 8, 0}, {600, 15, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pieces << " pieces on " << c.workers << " workers, piece " << c.failing
                                    << " throws");
    for (int job = 0; job < 100; ++job) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.pieces));
      std::atomic<int> inside{0};
      int insideAtReturn = -1;
      std::string caught;
      try {
        ParallelFor(c.pieces, c.workers, [&](int piece) {
          ++inside;
          runs[static_cast<std::size_t>(piece)]++;
          // The others are still busy when the failure comes.
          if (piece % 5 == 0) std::this_thread::yield();
          if (piece == c.failing) {
            --inside;
            throw std::runtime_error("piece " + std::to_string(piece));
          }
          --inside;
        });
      } catch (const std::runtime_error& e) {
        insideAtReturn = inside.load();
        caught = e.what();
      }
      ASSERT_EQ(caught, "piece " + std::to_string(c.failing));
      EXPECT_EQ(insideAtReturn, 0);
      EXPECT_EQ(runs[static_cast<std::size_t>(c.failing)].load(), 1);
      EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r.load() <= 1; }));
    }
    EXPECT_TRUE(EachOnce(RunCounting(c.pieces, c.workers)));  // and the workers serve the next job
  }
}

// Of several pieces that throw, the caller gets one exception, one of
// theirs; the slots' variant carries it alike.
TEST(ParallelForSlots, OfPiecesThatThrowTheCallerGetsOne) {
  for (int job = 0; job < 200; ++job) {
    int caught = -1;
    try {
      ParallelForSlots(300, 6, [](int piece, int) {
        if (piece % 37 == 3) throw piece;
      });
    } catch (int piece) {
      caught = piece;
    }
    EXPECT_EQ(caught % 37, 3);
  }
}

// Each piece waits (a while at most) until another piece runs beside it:
// on one thread they would only time out.
TEST(ParallelFor, AJobIsSpreadOverThreads) {
  constexpr auto kPatience = std::chrono::seconds(10);
  std::atomic<int> inside{0}, metAnother{0};
  ParallelFor(4, 4, [&](int) {
    inside++;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (inside.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    metAnother += inside.load() >= 2;
  });
  EXPECT_GE(metAnother.load(), 2);
}

// Every piece runs once in a slot below the thread count, the calling
// thread's pieces in slot 0; a slot is never worked in by two threads at
// once, so the sums kept per slot without a lock add up.
TEST(ParallelForSlots, EachSlotIsOneThreadsAtATime) {
  const struct { int pieces, workers; } cases[] = {{0, 4}, {1, 4}, {5, 8}, {600, 1}, {600, 2}, {3000, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pieces << " pieces on " << c.workers << " workers");
    const std::thread::id caller = std::this_thread::get_id();
    const auto slots = static_cast<std::size_t>(c.workers);
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.pieces));
    std::vector<std::atomic<int>> busy(slots);
    std::vector<long long> sums(slots, 0);
    std::atomic<int> wrong{0};
    ParallelForSlots(c.pieces, c.workers, [&](int piece, int slot) {
      if (slot < 0 || slot >= c.workers || (slot == 0) != (std::this_thread::get_id() == caller)) {
        ++wrong;
        return;
      }
      const auto s = static_cast<std::size_t>(slot);
      if (busy[s]++ != 0) ++wrong;
      sums[s] += piece;
      runs[static_cast<std::size_t>(piece)]++;
      --busy[s];
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(EachOnce({runs.begin(), runs.end()}));
    long long sum = 0;
    for (const long long s : sums) sum += s;
    EXPECT_EQ(sum, static_cast<long long>(c.pieces) * (c.pieces - 1) / 2);
  }
}

// One job after another on one thread of its own, each waited for once, its work seen by the waiter; a job that
// throws ends all the same, and the object ends with jobs begun.
TEST(OneThreadExecutor, RunsItsJobsOneAfterAnotherOnOneThreadOfItsOwn) {
  OneThreadExecutor background;
  EXPECT_FALSE(background.Wait());  // nothing begun
  std::vector<std::thread::id> threads;
  int counted = 0;
  for (int k = 0; k < 50; ++k) {
    ASSERT_TRUE(background.Begin([&] {
      threads.push_back(std::this_thread::get_id());
      ++counted;
    }));
    if (k % 2 == 0) {
      EXPECT_TRUE(background.Wait());
      EXPECT_FALSE(background.Wait());
    }
  }
  background.Wait();
  EXPECT_EQ(counted, 50);
  ASSERT_EQ(threads.size(), 50u);
  for (const std::thread::id id : threads) EXPECT_EQ(id, threads.front());
  EXPECT_NE(threads.front(), std::this_thread::get_id());

  EXPECT_TRUE(background.Begin([] { throw std::runtime_error("lost"); }));
  EXPECT_TRUE(background.Wait());
  std::atomic<int> late{0};
  {
    OneThreadExecutor ending;
    EXPECT_TRUE(ending.Begin([&] { late = 1; }));
  }
  EXPECT_EQ(late.load(), 1);  // run before the object ended
}

}  // namespace
}  // namespace platform_test
