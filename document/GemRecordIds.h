#pragma once
// The numbered records of a ".gem" container and the mask that switches
// single record kinds on when a container is read.

#include <cstdint>

namespace gem {

enum GemRecordId : std::uint32_t {
  kGemRecLightingText = 9987,       // lighting description text
  kGemRecSimulation = 9988,         // "Simulat2" options record
  kGemRecMonitor = 9989,            // "Monitor0" options record
  kGemRecObserver = 9990,           // "Obsrver0" options record
  kGemRecMovie = 9992,              // "MOVI" rotation movie
  kGemRecCrystalText = 9993,        // optical material text
  kGemRecCutModel = 9995,           // type id, unused word, the cut's stored form
  kGemRecVersionInfo = 9996,        // eight words; w1 to w3 are build numbers
  kGemRecParameterBlock = 9997,     // the stone's measured parameters
  kGemRecCutModelVersioned = 9999,  // type id, the cut's versioned stored form
  kGemRecClassIdCut = 10002,        // class id, flags, name, versioned stored form
  kGemRecHdrSettings = 10003,       // HDR settings text, handed over whole
  kGemRecUserCutLibrary = 10004,    // class id, then a user-cut definition
  kGemRecInclusions = 10005,        // inclusions: not read by this program
  kGemRecPolyhedron = 10008,        // stored polyhedron
};

// Bits of the record mask, each switching the record kind of its name
// (GemRecordIsRead, GemFileContents.h). A record kind without a bit is
// always read.
enum GemRecordMaskBit : std::uint32_t {
  kGemMaskLightingText = 0x2,
  kGemMaskSimulation = 0x8,
  kGemMaskMonitor = 0x10,
  kGemMaskObserver = 0x20,
  kGemMaskCrystalText = 0x80,
  kGemMaskMovie = 0x100,
  kGemMaskParameterBlock = 0x1000,
};

// The mask both readers are called with: every bit above except "Monitor0"
// (so a file's display gamma is never taken), and three bits that switch
// nothing (0x400, 0x800, 0x4000).
inline constexpr std::uint32_t kGemReadMask = 0x5DAA;
static_assert(kGemReadMask == (kGemMaskLightingText | kGemMaskSimulation | kGemMaskObserver | kGemMaskCrystalText |
                               kGemMaskMovie | kGemMaskParameterBlock | 0x400 | 0x800 | 0x4000));

}  // namespace gem
