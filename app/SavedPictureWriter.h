#pragma once
// Writes the picture the view saves in the format its name chose: a BMP
// file of the bitmap as it is, or a JPEG file of it turned top row first
// and red first.

#include <cstdint>
#include <vector>

#include "app/SavePictureName.h"

namespace gem {

// pixels: width x height in the bitmap layout (width a multiple of 4),
// turned about in place for a JPEG file. True when the whole file was
// written.
bool WriteSavedPicture(const PictureTarget& target, int width, int height, std::vector<std::uint8_t>& pixels);

}  // namespace gem
