#pragma once
// Where the program finds its HDR rendering library: the module
// kHdrLibraryFileName beside the program, loaded once on first use and kept
// for the rest of the process. The library object is fetched afresh through
// the module's export at every use (HdrLibrary()).
//
// Without the module, or with a module that lacks the export, there is no
// library: HdrLibrary() answers null and the program keeps HDR off.

#include <string>

#include "optics/hdr/HdrInterfaces.h"

namespace gem {

// The library object, or null when there is no library.
IHdrLibrary* HdrLibrary();

// The library is there and its status is 0.
bool IsHdrLibraryUsable();

// Chooses the module's path before its first use (tests, benchmarks); an
// empty path means no library. Later calls change nothing once the module
// was looked for.
void SetHdrLibraryPath(const std::string& path);

// Why the module could not be loaded; empty when it was, or before the
// first use.
std::string HdrLibraryLoadError();

}  // namespace gem
