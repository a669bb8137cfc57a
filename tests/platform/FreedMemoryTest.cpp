// Freed memory goes back to the system: blocks freed on a thread of their
// own stay resident in its arena (the last block, still held, keeps the
// arena from shrinking by itself) until ReturnFreedMemory gives the pages
// back (where the allocator is the C library's).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "platform/FreedMemory.h"

namespace gem {
namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(FreedMemory, PagesFreedInAThreadsArenaGoBackToTheSystem) {
  if (!ReturnsFreedMemory()) GTEST_SKIP() << "an allocator of a sanitizer's own";
  // Blocks below the size the allocator maps on their own, touched whole.
  constexpr std::size_t kBlockBytes = 64 * 1024, kBlocks = 1024;  // 64 MB
  constexpr double kReturnedAtLeastMegabytes = 48.0;
  std::unique_ptr<char[]> last;
  double freed = 0.0;
  std::thread([&] {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t b = 0; b < kBlocks; ++b) {
      blocks.push_back(std::make_unique<char[]>(kBlockBytes));
      std::memset(blocks.back().get(), 1, kBlockBytes);
    }
    last = std::move(blocks.back());
    blocks.clear();
    freed = ResidentMegabytes();
  }).join();
  ReturnFreedMemory();
  EXPECT_GE(freed - ResidentMegabytes(), kReturnedAtLeastMegabytes);
  EXPECT_EQ(last[kBlockBytes - 1], 1);
}

// Estimates ending together return their memory together, on whatever
// allocator the program was built with (a sanitizer's too, whose build
// once trimmed the C library's arenas it had never set up).
TEST(FreedMemory, ReturningFromManyThreadsAtOnceIsSafeOnEveryAllocator) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&start] {
      start.arrive_and_wait();
      ReturnFreedMemory();
    });
  }
  for (auto& t : threads) t.join();
  SUCCEED();
}

}  // namespace
}  // namespace gem
