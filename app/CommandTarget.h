#pragma once
// The program's command layer. Every object that takes commands (the shown
// view, the document, the main frame, the application) is a CommandTarget.
// A command travels to the targets in that order and the first one that has
// a handler for it carries it out, so a view shadows the document, and the
// document the frame (CommandRouter.h).
//
// Before a menu is shown, and in idle time for the toolbars, each command's
// state is asked the same way: the first target with an update handler sets
// it; a command that no target updates is enabled when some target handles
// it and disabled otherwise.

namespace gem {

struct CommandState {
  bool enabled = true;
  bool checked = false;
};

class CommandTarget {
public:
  virtual ~CommandTarget() = default;

  // True when this target has a handler for id (it is not carried out).
  virtual bool HasCommand(int id) const = 0;
  // Carries out id; false when this target has no handler for it.
  virtual bool OnCommand(int id) = 0;
  // Sets state when this target has an update handler for id and returns
  // true; false (state untouched) otherwise.
  virtual bool OnUpdateCommand(int /*id*/, CommandState& /*state*/) { return false; }
};

}  // namespace gem
