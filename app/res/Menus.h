#pragma once
// The shell's menus as data: the main menu bar and the three drop-down
// menus of the picture toolbar. Texts carry '&' before the mnemonic ("&&"
// shows one '&') and, after a tab, the text of the shortcut.

#include <QKeySequence>

#include <span>

namespace gem {

struct MenuEntry {
  enum Kind { kItem, kSeparator, kPopup };
  Kind kind;
  int id;                            // the command of an item; 0 otherwise
  const char* text;                  // an item's or a popup's text; null for a separator
  std::span<const MenuEntry> items;  // a popup's entries
};

struct MenuResource {
  int id;
  // The menu bar's popups, or (for a drop-down menu) one popup whose items
  // are shown.
  std::span<const MenuEntry> entries;
};

// The menu of that number, or null.
const MenuResource* FindMenuResource(int id);

// Calls visit(entry) for every item of entries and of their popups, in
// order.
template <class Visit>
void ForEachMenuItem(std::span<const MenuEntry> entries, Visit&& visit) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::kItem) visit(entry);
    if (entry.kind == MenuEntry::kPopup) ForEachMenuItem(entry.items, visit);
  }
}

// The text of a command's menu item (null when no menu holds it).
const char* MenuTextOf(int id);

struct Accelerator {
  int id;
  const char* keys;  // in the portable form of key sequences, e.g. "Ctrl+O"
};

// The keyboard shortcuts: the standard ones that a command takes (Ctrl+S
// is not one: gem files are only read).
std::span<const Accelerator> Accelerators();

// The shortcuts whose keys the desktop decides (Ctrl+Q for quitting on
// this one), for the commands that take one; a desktop that has no keys
// for it (Qt's offscreen platform has none for quitting) gets the fallback.
struct StandardAccelerator {
  int id;
  QKeySequence::StandardKey key;
  const char* fallback;  // in the portable form, as an Accelerator's keys
};
std::span<const StandardAccelerator> StandardAccelerators();

}  // namespace gem
