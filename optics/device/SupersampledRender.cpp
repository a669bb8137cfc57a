#include "optics/device/SupersampledRender.h"

#include <cstddef>
#include <limits>

#include "optics/device/BitmapLayout.h"
#include "optics/device/RowBands.h"

namespace gem {

namespace {

// The average of the whole picture, its rows shared among every processor;
// each output row depends on its own two source rows alone. False when some
// rows were not averaged.
bool AverageDownOnEveryCore(const std::uint8_t* source, int width, int height, std::uint8_t* output) {
  const std::size_t sourceRows = NativeRowBytes(2 * width) * 2;
  const std::size_t outputRow = BitmapRowBytes(width);
  return ForBandsOfRows(height, [&](int first, int rows) {
    AverageDown2x2FromNative(source + sourceRows * static_cast<std::size_t>(first), width, rows,
                             output + outputRow * static_cast<std::size_t>(first));
  });
}

}  // namespace

bool RenderAveraged2x2(OffscreenGLContext& large, int width, int height, double halfExtent,
                       const std::function<void()>& draw, std::uint8_t* output) {
  constexpr int kLargest = std::numeric_limits<int>::max() / 2;
  if (width < 1 || height < 1 || width > kLargest || height > kLargest) return false;
  if (!large.Create(2 * width, 2 * height) || !large.MakeCurrent(halfExtent)) return false;
  draw();
  // The framebuffer's own order is read back fastest; the average puts the
  // channels in the bitmap's order.
  const std::uint8_t* picture = large.ReadBackNative();
  return picture && AverageDownOnEveryCore(picture, width, height, output);
}

}  // namespace gem
