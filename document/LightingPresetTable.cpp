/*
 * Keeps the preset rows in one constant array and finds a row by its command with a linear search.
 * The command is the key because a string id is not unique: two rows share kLeakageLightingText.
 * The zeros in the kBuiltInDocument row are never applied, since OnLightingPreset handles that row
 * before ApplyPresetRow could use them.
 */
#include "document/LightingPresetTable.h"

#include "document/DocumentCommands.h"
#include "platform/strings/LightingPresetIds.h"

namespace gem {
namespace {

constexpr std::uint32_t kWhiteAuxLight = 0xFFFFFF;

using enum PresetExtra;
// Names for the last two columns, which are both bool, so that a swapped pair shows when a row is
// read.
constexpr bool kChecked = true, kUnchecked = false;
constexpr bool kInMenu = true, kNoMenuItem = false;

// clang-format off
constexpr LightingPresetRow kPresetRows[] = {
    {kCmdLightingOffice, kOfficeLightingText, 150, 605, 600, kGreyAuxLight, 2, kNone, kChecked, kInMenu},
    {kCmdLightingDisco, kDiscoLightingText, 150, 605, 600, 0, 2, kNone, kChecked, kInMenu},
    {kCmdLightingLeakage, kLeakageLightingText, 8, 15, 10000, 0, 2, kSideMaskOffSideValue, kChecked, kInMenu},
    {kCmdLightingLightReturn, kLightReturnLightingText, 150, 600, 10000, 0, 2, kSideMask, kChecked, kNoMenuItem},
    {kCmdLightingIdealScope, kIdealScopeLightingText, 11.5, 23, 10000, 0, 1, kNone, kChecked, kInMenu},
    {kCmdLightingHeartsAndArrows, kHeartsAndArrowsLightingText, 14, 85, 453, 0, 1, kNone, kChecked, kInMenu},
    {kCmdLightingWhiteOnCyan, kWhiteOnCyanLightingText, 25, 200, 230, 0, 1, kNone, kUnchecked, kNoMenuItem},
    {kCmdLightingTolvane, kTolvaneLightingText, 150, 290, 600, 0, 1, kNone, kUnchecked, kNoMenuItem},
    {kCmdLightingTolvaneWhite, kTolvaneWhiteLightingText, 22, 90, 600, 0, 1, kNone, kUnchecked, kInMenu},
    {kCmdLightingPerspectiveLeakage, kPerspectiveLeakageLightingText, 8, 15, 900, kWhiteAuxLight, 1, kPerspective, kUnchecked, kNoMenuItem},
    {kCmdLightingFromGirdle, kLeakageLightingText, 8, 15, 10000, 0, 2, kEdgeOnValue, kUnchecked, kInMenu},
    {kCmdLightingAngularSpectrum, kAngularSpectrumLightingText, 0, 250, 10000, 0, 1, kNone, kUnchecked, kInMenu},
    {kCmdLightingHdrDefault, kHdrDefaultLightingText, 150, 605, 600, kGreyAuxLight, 2, kObserverImage, kChecked, kInMenu},
    {kCmdLightingHdrDisco, kHdrDiscoLightingText, 0, 0, 0, 0, 0, kBuiltInDocument, kChecked, kInMenu},
};
// clang-format on

}  // namespace

// The span views a constant array of static storage, so it stays valid for the whole run.
std::span<const LightingPresetRow> LightingPresetRows() { return kPresetRows; }

// The pointer leads into the same array: callers may keep it and must not free it.
const LightingPresetRow* FindLightingPresetRow(int command) {
  for (const LightingPresetRow& row : kPresetRows)
    if (row.command == command) return &row;
  return nullptr;
}

}  // namespace gem
