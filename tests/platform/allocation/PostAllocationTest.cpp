// Jobs posted and shared out while memory runs out on the posting thread:
// a post that cannot be made is refused and counts for nothing, so a group
// waiting for its jobs ends; a job that cannot ask for helpers runs on the
// threads it has, and one that cannot begin at all throws before any piece
// runs. This program replaces operator new to fail the n-th allocation of
// the test's thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/Parallel.h"
#include "platform/ThreadPool.h"
#include "tests/support/ReplacedOperatorNew.h"

namespace {

// The test's thread only: allocations counted, and the one at this count
// refused (-1: none).
thread_local long t_allocations = 0;
thread_local long t_refused = -1;

}  // namespace

void* TestAllocation(std::size_t size) {
  if (t_refused >= 0 && t_allocations++ == t_refused) return nullptr;
  return std::malloc(size ? size : 1);
}

namespace {

using namespace gem;

// The n-th allocation of the calling thread fails while it lives.
class FailingAllocation {
public:
  explicit FailingAllocation(long n) {
    t_allocations = 0;
    t_refused = n;
  }
  ~FailingAllocation() { t_refused = -1; }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  static bool Reached() { return t_allocations > t_refused; }
};

constexpr long kMostAllocations = 60;

TEST(PostingWithoutMemory, AGroupRefusesThePostAndItsWaitEnds) {
  ThreadPool pool;
  for (long n = 0; n < kMostAllocations; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    std::atomic<int> ran{0};
    int posted = 0;
    bool reached = false;
    {
      JobGroup group(pool);
      {
        const FailingAllocation failing(n);
        for (int j = 0; j < 8; ++j) posted += group.Post([&ran] { ran++; });
        reached = FailingAllocation::Reached();
      }
      EXPECT_EQ(group.Wait(), nullptr);
    }
    EXPECT_EQ(ran.load(), posted);
    if (reached) {
      EXPECT_LT(posted, 8);
    }
  }
}

TEST(PostingWithoutMemory, AJobRunsOnTheThreadsItHasOrThrowsBeforeAnyPiece) {
  for (long n = 0; n < kMostAllocations; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    std::vector<std::atomic<int>> runs(64);
    bool threw = false;
    {
      const FailingAllocation failing(n);
      try {
        ParallelFor(64, 8, [&runs](int piece) { runs[static_cast<std::size_t>(piece)]++; });
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    const int expected = threw ? 0 : 1;
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [&](const std::atomic<int>& r) { return r == expected; }));
  }
}

}  // namespace
