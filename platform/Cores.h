#pragma once
// How many processors the program's parallel work may use: read once, in
// one place, for every pool of workers (the picture's ray passes, the
// facet images, the HDR library's workers, the estimate's views).

namespace gem {

// The processors the program uses, at least 1; read at the first call.
int AvailableCores();

}  // namespace gem
