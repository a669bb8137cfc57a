// Freed memory goes back to the system: blocks freed on a thread of their
// own stay resident in its arena (the last block, still held, keeps the
// arena from shrinking by itself) until ReturnFreedMemory gives the pages
// back. The sanitizers have allocators of their own, which the call does
// not reach.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/FreedMemory.h"

namespace gem {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(FreedMemory, PagesFreedInAThreadsArenaGoBackToTheSystem) {
  if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator";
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

}  // namespace
}  // namespace gem
