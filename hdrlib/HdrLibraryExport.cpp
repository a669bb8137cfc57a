// The module's one export, which stands for the library object.

#include "hdrlib/HdrLibraryObject.h"

extern "C" __attribute__((visibility("default"))) gem::IHdrLibrary* GemHdrLibraryObject() {
  return &gem::hdr::HdrLibraryObject::Instance();
}
