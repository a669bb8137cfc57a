#pragma once
// Pictures a test drew, written as PNG files for a developer to look at:
// nothing is written unless GEM_TEST_PICTURES names a folder.

#include <cstddef>
#include <cstdint>
#include <string>

namespace gem::test_pictures {

// pixels: a bitmap as the program draws one, rows bottom-up, 3 bytes per
// pixel in the order blue, green, red, rowBytes apart. Writes
// $GEM_TEST_PICTURES/<name>.png; false when a folder is named and the file
// cannot be written, true otherwise.
bool SaveBitmapIfAsked(const std::string& name, const std::uint8_t* pixels, int width, int height,
                       std::size_t rowBytes);

}  // namespace gem::test_pictures
