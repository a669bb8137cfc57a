#pragma once
// The document's bridge to our HDR rendering library (the module beside the
// program): the document's HDR data (CHDRData) and link (HDRLink) over the
// library, as the document's DocumentHdr. DefaultHdrFactory makes one when
// the module is there; the picture view reaches the HDR data through
// HdrDataOf.

#include "document/DocumentHdr.h"
#include "optics/hdr/CHDRData.h"

namespace gem {

// The bridge over a library object the caller already has (one linked in,
// as the library's own tests do); it must outlive the documents.
HdrFactory HdrFactoryOver(IHdrLibrary& library);

// The document's HDR data; null when its bridge is not the library's (the
// module is missing).
CHDRData* HdrDataOf(CSceneDoc& document);

}  // namespace gem
