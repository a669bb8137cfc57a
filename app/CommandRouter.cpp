/*
 * Offers a command to the targets in slot order, skipping empty slots, until one of them answers.
 */
#include "app/CommandRouter.h"

namespace gem {

bool CommandRouter::Route(int id) {
  for (CommandTarget* target : targets_) {
    if (target && target->OnCommand(id)) return true;
  }
  return false;
}

CommandState CommandRouter::Update(int id) const {
  CommandState state;
  for (CommandTarget* target : targets_) {
    if (target && target->OnUpdateCommand(id, state)) return state;
  }
  // No target set the state, so having a handler alone decides whether the command is enabled.
  state.enabled = IsHandled(id);
  return state;
}

bool CommandRouter::IsHandled(int id) const {
  for (const CommandTarget* target : targets_) {
    if (target && target->HasCommand(id)) return true;
  }
  return false;
}

}  // namespace gem
