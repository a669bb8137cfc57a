#pragma once
// How many processors the program's parallel work may use: read once, in
// one place, for every pool of workers (the picture's ray passes, the
// facet images, the HDR library's workers, the estimate's views).
//
// The count is that of the processors this process may run on (its
// affinity mask, as taskset or a container sets it), not of the machine.
// On a machine shared with other work the environment variable
// kCoresVariable lowers it: a positive decimal number below that count
// takes its place; anything else leaves the count as it is.

namespace gem {

inline constexpr char kCoresVariable[] = "QUILLOMET_CORES";

// The processors the program uses, at least 1; read at the first call.
int AvailableCores();

// The count for a process that may run on `processors` (0 when unknown)
// with kCoresVariable set to `limit` (null when unset), at least 1.
int CoresWithin(int processors, const char* limit);

}  // namespace gem
