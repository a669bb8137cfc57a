#include "tests/support/TestPictures.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gem::test_pictures {

bool SaveBitmapIfAsked(const std::string& name, const std::uint8_t* pixels, int width, int height,
                       std::size_t rowBytes) {
  const char* folder = std::getenv("GEM_TEST_PICTURES");
  if (folder == nullptr || *folder == '\0') return true;
  // The bitmap's rows may be padded; the PNG writer takes them packed.
  const std::size_t packedRow = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> packed(packedRow * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
    std::copy(row, row + packedRow, packed.begin() + static_cast<std::ptrdiff_t>(y * packedRow));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGR;
  // A negative stride: the first row in memory is the bottom of the picture.
  const png_int_32 stride = -static_cast<png_int_32>(packedRow);
  const std::string path = std::string(folder) + "/" + name + ".png";
  return png_image_write_to_file(&image, path.c_str(), 0, packed.data(), stride, nullptr) != 0;
}

}  // namespace gem::test_pictures
