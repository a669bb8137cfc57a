#pragma once
// The gem container of the lighting "HDR Disco II", compiled into the
// program. It is made at build time by tools/MakeLightingContainer.cpp from
// its documented contents (lighting text, observer and simulation records,
// material, HDR settings, an empty inclusions record).

#include <cstdint>
#include <span>

namespace gem {

std::span<const std::uint8_t> BuiltInLightingContainer();

}  // namespace gem
