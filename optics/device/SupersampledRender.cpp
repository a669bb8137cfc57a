#include "optics/device/SupersampledRender.h"

#include <limits>

#include "optics/device/BitmapLayout.h"

namespace gem {

bool RenderAveraged2x2(OffscreenGLContext& large, int width, int height, double halfExtent,
                       const std::function<void()>& draw, std::uint8_t* output) {
  constexpr int kLargest = std::numeric_limits<int>::max() / 2;
  if (width < 1 || height < 1 || width > kLargest || height > kLargest) return false;
  if (!large.Create(2 * width, 2 * height) || !large.MakeCurrent(halfExtent)) return false;
  draw();
  // The framebuffer's own order is read back fastest; the average puts the
  // channels in the bitmap's order.
  const std::uint8_t* picture = large.ReadBackNative();
  if (!picture) return false;
  AverageDown2x2FromNative(picture, width, height, output);
  return true;
}

}  // namespace gem
