/*
 * Sends BMP pixels on unchanged, but reorders rows and colours in the caller's buffer for a JPEG,
 * so that buffer no longer holds the bitmap layout afterwards.
 */
#include "app/SavedPictureWriter.h"

#include "app/PictureFiles.h"

namespace gem {

bool WriteSavedPicture(const PictureTarget& target, int width, int height, std::vector<std::uint8_t>& pixels) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  if (target.format == PictureFormat::kBmp) {
    return WriteBmpFile(target.path, w, h, pixels.data(), kSavedPicturePixelsPerMetre) == 1;
  }
  // Three bytes a pixel: a width of 4 gives rows of 12 bytes, which need no padding.
  FlipImageRows(pixels.data(), w * 3, height);
  SwapRedBlue(pixels.data(), w, height);
  return WriteJpegFile(target.path, pixels.data(), w, h, kSavedPictureJpegQuality) == 1;
}

}  // namespace gem
