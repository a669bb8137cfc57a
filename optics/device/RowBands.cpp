#include "optics/device/RowBands.h"

#include <algorithm>

#include "platform/Parallel.h"

namespace gem {

namespace {

// Rows one thread takes at a time: enough that a band outweighs handing it
// out, few enough that the bands balance.
constexpr int kRowsABand = 16;

}  // namespace

bool ForBandsOfRows(int height, const std::function<void(int first, int rows)>& band) {
  if (height < 1) return true;
  const int bands = (height + kRowsABand - 1) / kRowsABand;
  try {
    ParallelFor(bands, WorkerCount(0), [&](int b) {
      const int first = b * kRowsABand;
      band(first, std::min(kRowsABand, height - first));
    });
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace gem
