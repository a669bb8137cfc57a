/*
 * Maps a record's number to the mask bit that switches its kind, by a stateless lookup.
 */
#include "document/GemRecordIds.h"

namespace gem {

// Test for 0 before masking: 9995 has no bit, and mask & 0 would look switched off.
std::uint32_t GemRecordMaskBitOf(std::uint32_t recordId) {
  switch (recordId) {
    case kGemRecLightingText: return kGemMaskLightingText;
    case kGemRecSimulation: return kGemMaskSimulation;
    case kGemRecMonitor: return kGemMaskMonitor;
    case kGemRecObserver: return kGemMaskObserver;
    case kGemRecCrystalText: return kGemMaskCrystalText;
    case kGemRecMovie: return kGemMaskMovie;
    case kGemRecParameterBlock: return kGemMaskParameterBlock;
    default: return 0;
  }
}

}  // namespace gem
