/*
 * Turns 8-bit sRGB pixels into a grid of linear luminance and reads it back blended between
 * pixels. Load decodes a file and passes its bytes to FromSrgb, which builds the image; the caller
 * owns the one reference it starts with. The pixels and their mean are fixed at construction.
 */
#include "hdrlib/ObserverImage.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace gem::hdr {
namespace {

// The sRGB transfer function undone, for each of the 256 byte values once:
// a picture asks it three times a pixel, and pow is slow.
float LinearFromSrgb(std::uint8_t value) {
  // Built on the first call. Byte 10 (0.039) still falls on the straight part, byte 11 (0.043) on
  // the power curve, and 255 gives 1.
  static const std::array<float, 256> kLinear = [] {
    std::array<float, 256> linear{};
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      linear[v] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return linear;
  }();
  return kLinear[value];
}

}  // namespace

HdrImage::HdrImage(int width, int height, std::vector<float> luminance)
    : width_(width), height_(height), luminance_(std::move(luminance)) {
  GEM_DCHECK(width_ >= 0 && height_ >= 0);
  GEM_DCHECK_EQ(luminance_.size(), static_cast<std::size_t>(width_) * height_);
  // Summed in double: a float sum of ones stops growing at 16777216, fewer pixels than a picture
  // of 8192 by 8192 has.
  double sum = 0.0;
  for (float v : luminance_) sum += static_cast<double>(v);
  mean_ = luminance_.empty() ? 0.0f : static_cast<float>(sum / luminance_.size());
}

float HdrImage::Sample(double u, double v) const {
  if (width_ < 1 || height_ < 1) return 0.0f;
  // A NaN would pass the clamps and make no pixel's index.
  GEM_DCHECK(!std::isnan(u) && !std::isnan(v));
  const double x = std::clamp(u, 0.0, 1.0) * (width_ - 1);
  const double y = std::clamp(v, 0.0, 1.0) * (height_ - 1);
  // With 5 columns, u = 0.6 gives x = 2.4: 0.6 of column 2 and 0.4 of column 3. At u = 1, x0 is
  // already the last column, so x1 is held to it.
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
  const double fx = x - x0, fy = y - y0;
  const auto at = [this](int column, int row) { return static_cast<double>(At(column, row)); };
  const double top = at(x0, y0) * (1.0 - fx) + at(x1, y0) * fx;
  const double bottom = at(x0, y1) * (1.0 - fx) + at(x1, y1) * fx;
  return static_cast<float>(top * (1.0 - fy) + bottom * fy);
}

HdrImage* HdrImage::FromSrgb(int width, int height, const std::uint8_t* rgb) {
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide || !rgb) return nullptr;
  std::vector<float> luminance(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < luminance.size(); ++i) {
    // Rec. 709 weights of the linear primaries.
    luminance[i] = 0.2126f * LinearFromSrgb(rgb[3 * i]) + 0.7152f * LinearFromSrgb(rgb[3 * i + 1]) +
                   0.0722f * LinearFromSrgb(rgb[3 * i + 2]);
  }
  return new HdrImage(width, height, std::move(luminance));
}

HdrImage* HdrImage::Load(const std::string& path, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return nullptr;
  }
  // Only the header is read so far, so an oversized picture is refused before its pixel buffer is
  // allocated.
  if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
    png_image_free(&image);
    if (error) *error = "the picture is empty or too large";
    return nullptr;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // With no background colour given, libpng blends transparent pixels onto what the buffer holds;
  // the vector starts zeroed, so they darken towards black.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return nullptr;
  }
  return FromSrgb(static_cast<int>(image.width), static_cast<int>(image.height), rgb.data());
}

}  // namespace gem::hdr
