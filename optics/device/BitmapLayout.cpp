#include "optics/device/BitmapLayout.h"

namespace gem {

void AverageDown2x2(const std::uint8_t* source, int width, int height, std::uint8_t* output) {
  const std::size_t sourceRow = BitmapRowBytes(2 * width);
  const std::size_t outputRow = BitmapRowBytes(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* lower = source + static_cast<std::size_t>(2 * y) * sourceRow;
    const std::uint8_t* upper = lower + sourceRow;
    std::uint8_t* to = output + static_cast<std::size_t>(y) * outputRow;
    for (int x = 0; x < width; ++x) {
      const std::size_t left = static_cast<std::size_t>(2 * x) * kBitmapBytesPerPixel;
      const std::size_t right = left + kBitmapBytesPerPixel;
      for (int channel = 0; channel < kBitmapBytesPerPixel; ++channel) {
        const unsigned sum = lower[left + channel] + lower[right + channel] + upper[left + channel] +
                             upper[right + channel];
        to[x * kBitmapBytesPerPixel + channel] = static_cast<std::uint8_t>(sum >> 2);
      }
    }
  }
}

}  // namespace gem
