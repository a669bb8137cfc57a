// Where the program's documents get their HDR bridge. The bridge to the HDR
// library (CHDRData, HDRLink) is returned here once it exists; until then
// HDR is not usable and documents use UnusableHdr.

#include "document/DocumentHdr.h"

namespace gem {

HdrFactory DefaultHdrFactory() { return {}; }

}  // namespace gem
