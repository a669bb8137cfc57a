// Bands of rows on every processor: the bands cover every row once, and a
// band that throws makes the whole call fail, never a picture with a band
// missing that passes for whole.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "optics/device/RowBands.h"

namespace optics_test {
namespace {

using gem::ForBandsOfRows;

TEST(RowBands, CoverEveryRowOnce) {
  for (const int height : {0, 1, 15, 16, 17, 1000}) {
    SCOPED_TRACE(testing::Message() << height << " rows");
    std::vector<std::atomic<int>> covered(static_cast<std::size_t>(height));
    EXPECT_TRUE(ForBandsOfRows(height, [&](int first, int rows) {
      for (int y = first; y < first + rows; ++y) covered[static_cast<std::size_t>(y)]++;
    }));
    for (const std::atomic<int>& c : covered) EXPECT_EQ(c.load(), 1);
  }
}

TEST(RowBands, ABandThatThrowsFailsTheCallOnceNoBandRuns) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> inside{0};
    const bool whole = ForBandsOfRows(2000, [&](int first, int) {
      ++inside;
      std::this_thread::yield();  // the other bands are busy meanwhile
      --inside;
      if (first == 32 * 16) throw std::runtime_error("a band");
    });
    EXPECT_FALSE(whole);
    EXPECT_EQ(inside.load(), 0);
  }
}

}  // namespace
}  // namespace optics_test
