#pragma once
// Work on a picture shared among every processor in bands of rows. Where
// each row of the result depends on nothing but its own rows of the source,
// the bytes are those one thread would make.

#include <functional>

namespace gem {

// Calls band(first, rows) for consecutive bands of rows covering 0 ..
// height - 1, on every processor; returns when all are done. Nothing for a
// height below 1. False when a band threw (or the work could not be
// shared out): the result then holds only some of the bands.
bool ForBandsOfRows(int height, const std::function<void(int first, int rows)>& band);

}  // namespace gem
