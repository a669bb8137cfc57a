#include "optics/device/BitmapLayout.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gem {
namespace {

// Where each output byte (blue, green, red) is in a source pixel of either
// layout.
template <int kSourceBytesPerPixel>
constexpr int SourceChannel(int channel) {
  return kSourceBytesPerPixel == kNativeBytesPerPixel ? kBitmapBytesPerPixel - 1 - channel : channel;
}

// One output row from the two source rows of its 2 x 2 blocks, pixel by
// pixel from `first` on, for sources of either layout.
template <int kSourceBytesPerPixel>
void AverageRowFrom(const std::uint8_t* lower, const std::uint8_t* upper, int first, int width, std::uint8_t* to) {
  for (int x = first; x < width; ++x) {
    const std::size_t left = static_cast<std::size_t>(2 * x) * kSourceBytesPerPixel;
    const std::size_t right = left + kSourceBytesPerPixel;
    for (int channel = 0; channel < kBitmapBytesPerPixel; ++channel) {
      const int from = SourceChannel<kSourceBytesPerPixel>(channel);
      const unsigned sum = lower[left + from] + lower[right + from] + upper[left + from] + upper[right + from];
      to[x * kBitmapBytesPerPixel + channel] = static_cast<std::uint8_t>(sum >> 2);
    }
  }
}

template <int kSourceBytesPerPixel, typename Row>
void AverageRows(const std::uint8_t* source, int width, int height, std::uint8_t* output, Row row) {
  const std::size_t sourceRow =
      kSourceBytesPerPixel == kBitmapBytesPerPixel ? BitmapRowBytes(2 * width) : NativeRowBytes(2 * width);
  const std::size_t outputRow = BitmapRowBytes(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* lower = source + static_cast<std::size_t>(2 * y) * sourceRow;
    row(lower, lower + sourceRow, width, output + static_cast<std::size_t>(y) * outputRow);
  }
}

#if defined(__SSE2__)
constexpr int kPixelsPerStep = 4;  // output pixels of one step: 8 source pixels of 4 bytes a row

// The four output pixels (blue, green, red and a byte not used) of eight
// native source pixels of each row: the sums of each 2 x 2 block in 16-bit
// lanes, shifted right by 2, red and blue swapped.
__m128i AverageStep(const std::uint8_t* lower, const std::uint8_t* upper) {
  const __m128i zero = _mm_setzero_si128();
  __m128i halves[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower) + h);
    const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper) + h);
    // Pixels 0 and 1, and 2 and 3, of the four, each summed over both rows.
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi8(above, zero));
    const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi8(above, zero));
    // Left pixels of both blocks plus their right pixels.
    const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    constexpr int kSwapRedBlue = _MM_SHUFFLE(3, 0, 1, 2);
    halves[h] = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_srli_epi16(sums, 2), kSwapRedBlue), kSwapRedBlue);
  }
  return _mm_packus_epi16(halves[0], halves[1]);
}

// Each step writes four 3-byte pixels with 4-byte stores; the byte after
// the last is the next step's, so the last step of a row (which has no
// next) is left to be written pixel by pixel, with the rest. Returns the
// output pixels written.
int AverageNativeSteps(const std::uint8_t* lower, const std::uint8_t* upper, int width, std::uint8_t* to) {
  const int steps = width > kPixelsPerStep ? (width - 1) / kPixelsPerStep : 0;
  constexpr std::size_t kSourceStep = 2 * kPixelsPerStep * kNativeBytesPerPixel;
  for (int s = 0; s < steps; ++s) {
    alignas(16) std::uint8_t four[kPixelsPerStep * kNativeBytesPerPixel];
    _mm_store_si128(reinterpret_cast<__m128i*>(four),
                    AverageStep(lower + s * kSourceStep, upper + s * kSourceStep));
    std::uint8_t* out = to + static_cast<std::size_t>(s) * kPixelsPerStep * kBitmapBytesPerPixel;
    for (int i = 0; i < kPixelsPerStep; ++i)
      std::memcpy(out + i * kBitmapBytesPerPixel, four + i * kNativeBytesPerPixel, kNativeBytesPerPixel);
  }
  return steps * kPixelsPerStep;
}
#endif

// The pixels the vector steps leave (all of them without SSE2), byte by
// byte.
void AverageNativeRow(const std::uint8_t* lower, const std::uint8_t* upper, int width, std::uint8_t* to) {
  int first = 0;
#if defined(__SSE2__)
  first = AverageNativeSteps(lower, upper, width, to);
#endif
  AverageRowFrom<kNativeBytesPerPixel>(lower, upper, first, width, to);
}

// One row of native pixels in the bitmap's order. On a little-endian
// machine a native pixel read as one word is red in its low byte; swapped
// and shifted it is blue, green, red from the low byte up, stored as four
// bytes of which the last is the next pixel's (so the row's last pixel,
// which has no next, is written byte by byte).
void BitmapRowFromNative(const std::uint8_t* from, int width, std::uint8_t* to) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 1 < width; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, from + static_cast<std::size_t>(x) * kNativeBytesPerPixel, sizeof pixel);
      pixel = __builtin_bswap32(pixel) >> 8;
      std::memcpy(to + static_cast<std::size_t>(x) * kBitmapBytesPerPixel, &pixel, sizeof pixel);
    }
  }
  for (; x < width; ++x) {
    for (int channel = 0; channel < kBitmapBytesPerPixel; ++channel) {
      to[static_cast<std::size_t>(x) * kBitmapBytesPerPixel + channel] =
          from[static_cast<std::size_t>(x) * kNativeBytesPerPixel + SourceChannel<kNativeBytesPerPixel>(channel)];
    }
  }
}

}  // namespace

void BitmapFromNative(const std::uint8_t* source, int width, int height, std::uint8_t* output) {
  const std::size_t sourceRow = NativeRowBytes(width);
  const std::size_t outputRow = BitmapRowBytes(width);
  for (int y = 0; y < height; ++y) {
    BitmapRowFromNative(source + static_cast<std::size_t>(y) * sourceRow, width,
                        output + static_cast<std::size_t>(y) * outputRow);
  }
}

void AverageDown2x2(const std::uint8_t* source, int width, int height, std::uint8_t* output) {
  AverageRows<kBitmapBytesPerPixel>(
      source, width, height, output,
      [](const std::uint8_t* lower, const std::uint8_t* upper, int w, std::uint8_t* to) {
        AverageRowFrom<kBitmapBytesPerPixel>(lower, upper, 0, w, to);
      });
}

void AverageDown2x2FromNative(const std::uint8_t* source, int width, int height, std::uint8_t* output) {
  AverageRows<kNativeBytesPerPixel>(source, width, height, output, AverageNativeRow);
}

}  // namespace gem
