/*
 * Builds the shell's menus and keyboard shortcuts as compile-time tables and answers lookups in
 * them by number. Entries are nested from the inside out: item arrays are wrapped in popups,
 * popups in menu bars, and the bars are listed with their menu numbers. The lookups hand out
 * pointers and spans into these static tables, so nothing is copied or freed and results stay
 * valid for the whole run.
 */
#include "app/res/Menus.h"

#include "app/CommandIds.h"
#include "app/res/ResourceIds.h"

namespace gem {
namespace {

constexpr MenuEntry Item(int id, const char* text) { return {MenuEntry::kItem, id, text, {}}; }
// The text is null, so a reader must check the kind before using it.
constexpr MenuEntry Separator() { return {MenuEntry::kSeparator, 0, nullptr, {}}; }
// Keeps only a view of the items, so the array must have static storage and be defined above the
// popup that uses it.
constexpr MenuEntry Popup(const char* text, std::span<const MenuEntry> items) {
  return {MenuEntry::kPopup, 0, text, items};
}

// Menu 128, the menu bar.
constexpr MenuEntry kFileItems[] = {
    Item(kCommandFileOpen, "&Open...\tCtrl+O"),
    Separator(),
    // The place of the recent-file list; shown disabled while it is empty.
    Item(kCommandRecentFileFirst, "Recent File"),
    Separator(),
    Item(kCommandAppExit, "E&xit"),
};
constexpr MenuEntry kViewItems[] = {
    Item(kCommandViewPicture, "Gem picture"),
    Item(kCommandViewQuality, "Cut Quality"),
    Item(kCommandViewReport, "General information"),
};
constexpr MenuEntry kOptionsItems[] = {
    Item(kCommandDisableHdr, "Disable &HDR Rendering"),
};
constexpr MenuEntry kHelpItems[] = {
    Item(kCommandHelpTopics, "&Help Topics"),
    Separator(),
    Item(kCommandAppAbout, "&About Travenmoor..."),
};
constexpr MenuEntry kMainMenuBar[] = {
    Popup("&File", kFileItems),
    Popup("&View", kViewItems),
    Popup("&Options", kOptionsItems),
    Popup("&Help", kHelpItems),
};

// Menu 173, the lighting presets.
constexpr MenuEntry kMoreLightingItems[] = {
    Item(kCommandLightingAngularSpectrum, "ASET 30 Black (special)"),
    Item(kCommandLightingHeartsAndArrows, "Hearts && Arrows (special)"),
    Item(kCommandLightingTolvaneWhite, "Tolvane + White (special)"),
    Separator(),
    Item(kCommandLightingLeakage, "\"Leakage\" (light to pav && girdle)"),
    Item(kCommandLightingFromGirdle, "Light from girdle (fish eye evaluation)"),
};
// The nested popup makes this menu two levels deep; code that walks it must recurse, as
// ForEachMenuItem does, to reach the special lightings.
constexpr MenuEntry kLightingItems[] = {
    Item(kCommandLightingOffice, "Office (standard lighting)"),
    Item(kCommandLightingDisco, "Disco (standard lighting)"),
    Item(kCommandLightingOriginal, "Original (supplied with the file)"),
    Item(kCommandLightingIdealScope, "Ideal scope (special)"),
    Item(kCommandLightingHdrDefault, "HDR Default Lighting"),
    Item(kCommandLightingHdrDisco, "HDR Disco II"),
    Separator(),
    Popup("More options", kMoreLightingItems),
};
constexpr MenuEntry kLightingMenuBar[] = {Popup("Lighting", kLightingItems)};

// Menu 201, the rotation presets.
constexpr MenuEntry kRotationItems[] = {
    Item(kCommandTopView, "&Top view"),
    Item(kCommandSideViewTableUp, "Side view, table &up"),
    Item(kCommandBottomView, "&Bottom view"),
    Item(kCommandSideViewTableDown, "Side view, table &down"),
};
constexpr MenuEntry kRotationMenuBar[] = {Popup("Rotation", kRotationItems)};

// Menu 202, the backgrounds.
constexpr MenuEntry kBackgroundItems[] = {
    Item(kCommandBackgroundWhite, "&White background"),
    Item(kCommandBackgroundLightGrey, "&Light-gray background"),
    Item(kCommandBackgroundGrey, "&Gray background"),
    Item(kCommandBackgroundDarkGrey, "&Dark-gray background"),
    Item(kCommandBackgroundBlack, "&Black background"),
};
constexpr MenuEntry kBackgroundMenuBar[] = {Popup("Background", kBackgroundItems)};

constexpr MenuResource kMenus[] = {
    {kMainMenu, kMainMenuBar},
    {kLightingMenu, kLightingMenuBar},
    {kRotationMenu, kRotationMenuBar},
    {kBackgroundMenu, kBackgroundMenuBar},
};

// Ctrl+O is also written in the Open item's text, so the two must change together. New and context
// help have keys here but no item in the menus above.
constexpr Accelerator kAccelerators[] = {
    {kCommandFileOpen, "Ctrl+O"},
    {kCommandFileNew, "Ctrl+N"},
    {kCommandHelpTopics, "F1"},
    {kCommandContextHelp, "Shift+F1"},
};

constexpr StandardAccelerator kStandardAccelerators[] = {
    {kCommandAppExit, QKeySequence::Quit, "Ctrl+Q"},
};

}  // namespace

// A linear search in which the first match wins, so menu numbers must stay unique.
const MenuResource* FindMenuResource(int id) {
  for (const MenuResource& menu : kMenus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

// Searches the menus in table order, nested popups included, and returns the text unstripped: for
// kCommandFileOpen that is "&Open...", a tab and "Ctrl+O". Popup titles are not visited, so they
// are never found.
const char* MenuTextOf(int id) {
  const char* found = nullptr;
  for (const MenuResource& menu : kMenus) {
    ForEachMenuItem(menu.entries, [&](const MenuEntry& entry) {
      // The walk cannot be stopped early, so the test of found keeps the first match from being
      // overwritten by a later one.
      if (!found && entry.id == id) found = entry.text;
    });
  }
  return found;
}

std::span<const Accelerator> Accelerators() { return kAccelerators; }
std::span<const StandardAccelerator> StandardAccelerators() { return kStandardAccelerators; }

}  // namespace gem
