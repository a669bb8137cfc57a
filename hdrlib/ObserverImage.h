#pragma once
// The observer's picture (or any other picture the library reads): decoded
// by libpng, kept as linear luminance, row 0 at the top.

#include <memory>
#include <string>
#include <vector>

#include "hdrlib/RefCounted.h"
#include "optics/hdr/HdrInterfaces.h"
#include "platform/Dcheck.h"

namespace gem::hdr {

class HdrImage final : public RefCounted<IHdrImage> {
public:
  HdrImage(int width, int height, std::vector<float> luminance);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Linear luminance of pixel (x, y), 0 to 1.
  float At(int x, int y) const {
    GEM_DCHECK(x >= 0 && x < width_ && y >= 0 && y < height_);
    return luminance_[static_cast<std::size_t>(y) * width_ + x];
  }
  float Mean() const { return mean_; }
  // The luminance at (u, v) in [0, 1]^2, bilinear.
  float Sample(double u, double v) const;

  // Decodes a PNG file; null with the reason in *error when it cannot.
  static HdrImage* Load(const std::string& path, std::string* error);
  // The same from decoded 8-bit sRGB pixels, red, green, blue, row by row.
  static HdrImage* FromSrgb(int width, int height, const std::uint8_t* rgb);

private:
  ~HdrImage() override = default;
  int width_, height_;
  std::vector<float> luminance_;
  float mean_ = 0.0f;
};

// Pictures larger than this on a side are refused.
inline constexpr int kMaxImageSide = 8192;

}  // namespace gem::hdr
