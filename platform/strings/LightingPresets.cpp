// The lighting description texts of the built-in lighting presets.

#include "platform/strings/StringParts.h"

namespace gem::strings {
namespace {

constexpr StringResource kTexts[] = {
    {0, ""},  // placeholder until the presets are filled in
};

}  // namespace

const std::span<const StringResource> kLightingPresets(kTexts, 0);

}  // namespace gem::strings
