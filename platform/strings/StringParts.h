#pragma once
// The parts the string table is assembled from: each file of this folder
// defines one array of strings and its count. To add a part, define it in a
// file of its own and list it in StringTable.cpp.

#include "platform/StringTable.h"

#include <span>

namespace gem::strings {

extern const std::span<const StringResource> kLightingPresets;
extern const std::span<const StringResource> kDocumentMessages;
extern const std::span<const StringResource> kShellStrings;
extern const std::span<const StringResource> kCutQualityStrings;

}  // namespace gem::strings
