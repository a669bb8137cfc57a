#pragma once
// The lighting presets: lighting description texts of the string table
// (their ids are in platform/strings/LightingPresetIds.h), read into a new
// lighting without touching any document. The document's preset command
// and the cut-quality estimate load their lightings through it.

#include <memory>

#include "optics/TestLight.h"

namespace gem {

// The lighting of string id `stringId`; none when the table has no such
// string or its text is rejected (see optics/LightingText.h).
std::unique_ptr<TestLight> LoadLightingPresetObject(int stringId);

}  // namespace gem
