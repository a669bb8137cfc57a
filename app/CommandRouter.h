#pragma once
// Routes a command through the targets in this order: the active
// view, the document, the main frame, the application. The router refers to
// the targets; it owns none of them.

#include <array>

#include "app/CommandTarget.h"

namespace gem {

class CommandRouter {
public:
  enum Slot : int { kViewSlot = 0, kDocumentSlot, kFrameSlot, kApplicationSlot, kSlotCount };

  // Null clears the slot.
  void SetTarget(Slot slot, CommandTarget* target) { targets_[slot] = target; }
  CommandTarget* Target(Slot slot) const { return targets_[slot]; }

  // Carries out id at the first target that handles it; false when none does.
  bool Route(int id);
  // The state of id as the menus and toolbars show it.
  CommandState Update(int id) const;
  bool IsHandled(int id) const;

private:
  std::array<CommandTarget*, kSlotCount> targets_{};
};

}  // namespace gem
