#pragma once
// A rotation movie to store with a stone (record 9992): its frames show the
// stone as the movie turns it while it plays, frame by frame along the
// program's own tilt curve, seen from above and drawn flat: each crown facet
// grey by the light it mirrors, over the pavilion's facets seen through it,
// in greys on black (8 bits per pixel and a palette).

#include "cuts/Diamond.h"
#include "tests/support/GemContainerWriter.h"

namespace gem::examples {

gemfile::Bytes RotationMovieRecord(const DIAMOND& cut, int frameCount, int side);

}  // namespace gem::examples
