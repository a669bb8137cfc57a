/*
 * Passes routed commands on to the document and carries its answers back as CommandState; while no
 * document is set, each query and command answers false.
 */
#include "app/DocumentCommandTarget.h"

#include "app/CommandIds.h"
#include "document/GemDocument.h"

namespace gem {

// Answers from the list below without asking the document, so a command added to the document must
// be added here too.
bool DocumentCommandTarget::HasCommand(int id) const {
  if (!document_) return false;
  if (IsLightingCommand(id)) return true;
  switch (id) {
    case kCommandMoviePlay:
    case kCommandMovieStop:
    case kCommandNoEffect:
    case kCommandSideViewTableUp:
    case kCommandSideViewTableDown:
    case kCommandBottomView:
    case kCommandTopView:
    case kCommandHelpTopics:
    case kCommandFileSave:
    case kCommandFileSaveAs: return true;
    default: return false;
  }
}

bool DocumentCommandTarget::OnCommand(int id) { return document_ && document_->OnCommand(id); }

bool DocumentCommandTarget::OnUpdateCommand(int id, CommandState& state) {
  if (!document_) return false;
  // The document fills a copy, so state stays untouched when it does not take the command.
  CommandUi ui{state.enabled, state.checked};
  if (!document_->OnUpdateCommand(id, ui)) return false;
  state = {ui.enabled, ui.checked};
  return true;
}

}  // namespace gem
