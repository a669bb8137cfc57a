#include "optics/device/SupersampledRender.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "optics/device/BitmapLayout.h"

namespace gem {
namespace {

// Output rows averaged from one read-back: their source rows stay in the
// cache between the copy out of the framebuffer and the average.
constexpr int kOutputRowsPerStrip = 16;

// Reads the large picture back strip by strip in its native order and
// averages each strip into its rows of output.
bool ReadBackAveraged(OffscreenGLContext& large, int width, int height, std::uint8_t* output) {
  // Kept from frame to frame: the strip is the same size every time.
  thread_local std::vector<std::uint8_t> strip;
  const std::size_t stripRow = NativeRowBytes(2 * width);
  strip.resize(stripRow * 2 * kOutputRowsPerStrip);
  for (int y = 0; y < height; y += kOutputRowsPerStrip) {
    const int rows = std::min(kOutputRowsPerStrip, height - y);
    if (!large.ReadBackNative(2 * y, 2 * rows, strip.data())) return false;
    AverageDown2x2FromNative(strip.data(), width, rows, output + static_cast<std::size_t>(y) * BitmapRowBytes(width));
  }
  return true;
}

}  // namespace

bool RenderAveraged2x2(OffscreenGLContext& large, int width, int height, double halfExtent,
                       const std::function<void()>& draw, std::uint8_t* output) {
  constexpr int kLargest = std::numeric_limits<int>::max() / 2;
  if (width < 1 || height < 1 || width > kLargest || height > kLargest) return false;
  if (!large.Create(2 * width, 2 * height) || !large.MakeCurrent(halfExtent)) return false;
  draw();
  return ReadBackAveraged(large, width, height, output);
}

}  // namespace gem
