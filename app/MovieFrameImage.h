#pragma once
// A frame of the rotation movie as a picture to draw. A stored frame's rows
// follow each other unpadded, whatever the width, so the picture is read
// with the movie's own row stride.

#include <QImage>

#include <cstdint>

#include "document/Movie.h"

namespace gem {

// Frame index of the movie, top row first (the frames are stored bottom-up);
// a null picture when the movie has no such frame.
QImage MovieFrameImage(CMovie& movie, std::int64_t index);

}  // namespace gem
