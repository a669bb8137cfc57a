#pragma once
// The picture with smooth facet edges: drawn at twice the width and height
// into an off-screen context and averaged 2 x 2 down to the size shown.

#include <cstdint>
#include <functional>

#include "optics/device/OffscreenGLContext.h"

namespace gem {

// Makes large 2 width x 2 height pixels and current with the camera for
// halfExtent, calls draw, reads the picture back and writes its average into
// output (width x height pixels in the bitmap layout, BitmapBytes(width,
// height) bytes). False, with output untouched and draw not called, when the
// context cannot be made or made current; false also when the read-back or
// the average fails (output may then hold part of the picture). large
// stays current afterwards, as a picture drawn into it leaves it.
bool RenderAveraged2x2(OffscreenGLContext& large, int width, int height, double halfExtent,
                       const std::function<void()>& draw, std::uint8_t* output);

}  // namespace gem
