#pragma once
// The lighting presets of the document, one row each: the command that
// chooses it, the string of its lighting text, the viewing settings it
// sets, what else it changes, whether its menu item shows a check mark
// while that lighting is loaded, and whether the lighting drop-down offers
// it (the others are chosen only by their commands).

#include <cstdint>
#include <span>

namespace gem {

// The auxiliary light of the office lighting, which is also the default.
inline constexpr std::uint32_t kGreyAuxLight = 0x808080;

enum class PresetExtra {
  kNone,
  kSideMaskOffSideValue,
  kSideMask,
  kPerspective,
  kEdgeOnValue,
  kObserverImage,
  kBuiltInDocument,  // the lighting is the built-in lighting document's; the row sets nothing else
};

struct LightingPresetRow {
  int command;
  int stringId;
  double observerDiameter, observerDistance, viewingDistance;
  std::uint32_t auxColour;
  int spectralMode;
  PresetExtra extra;
  bool checked;
  bool inMenu;
};

std::span<const LightingPresetRow> LightingPresetRows();
// The row of a preset command; null for any other command.
const LightingPresetRow* FindLightingPresetRow(int command);

}  // namespace gem
