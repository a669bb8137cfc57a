#pragma once
// The layout of the program's pictures in memory: 3 bytes per pixel in blue,
// green, red order, rows bottom-up, each row padded to a multiple of 4 bytes.
// OpenGL reads back in exactly this layout (GL_BGR, pack alignment 4, rows
// from the bottom), and the picture files and movie frames keep it.

#include <cstddef>
#include <cstdint>

namespace gem {

inline constexpr int kBitmapBytesPerPixel = 3;
inline constexpr int kBitmapRowAlignment = 4;

// Bytes of one row of a picture width pixels wide (0 for a width below 1).
constexpr std::size_t BitmapRowBytes(int width) {
  if (width < 1) return 0;
  const std::size_t bytes = static_cast<std::size_t>(width) * kBitmapBytesPerPixel;
  return (bytes + kBitmapRowAlignment - 1) / kBitmapRowAlignment * kBitmapRowAlignment;
}

constexpr std::size_t BitmapBytes(int width, int height) {
  return height < 1 ? 0 : BitmapRowBytes(width) * static_cast<std::size_t>(height);
}

// Averages a picture of 2 width x 2 height pixels down to width x height:
// each byte of an output pixel is the sum of the four bytes of its 2 x 2
// block, shifted right by 2 (output (x, y) from (2x, 2y), (2x + 1, 2y),
// (2x, 2y + 1) and (2x + 1, 2y + 1)). Both pictures in the layout above;
// the filler bytes of the output rows are left as they are.
void AverageDown2x2(const std::uint8_t* source, int width, int height, std::uint8_t* output);

// The order the drawing contexts' framebuffers are read back in most
// cheaply (their own, which the driver copies without converting a pixel):
// 4 bytes per pixel in red, green, blue order and one byte that is not used,
// rows bottom-up with no padding.
inline constexpr int kNativeBytesPerPixel = 4;

constexpr std::size_t NativeRowBytes(int width) {
  return width < 1 ? 0 : static_cast<std::size_t>(width) * kNativeBytesPerPixel;
}

// The picture of a source in the native order (width x height pixels) in
// the bitmap layout: the same pixels, blue first, three bytes each; the
// filler bytes of the output rows are left as they are.
void BitmapFromNative(const std::uint8_t* source, int width, int height, std::uint8_t* output);

// AverageDown2x2 from a source in the native order (2 width x 2 height
// pixels) into an output in the bitmap layout: the same bytes as from the
// same picture in the bitmap layout, blue first.
void AverageDown2x2FromNative(const std::uint8_t* source, int width, int height, std::uint8_t* output);

}  // namespace gem
