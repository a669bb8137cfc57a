/*
 * Keeps one QAction for each command number and ties it to the router. The constructor collects
 * the numbers from menus, toolbars and accelerator tables; Make builds an action the first time a
 * number turns up and hands back the same one later. A triggered action goes through Trigger,
 * which asks the router for the state, routes the command and refreshes the action. Update copies
 * router states into the actions.
 */
#include "app/CommandActions.h"

#include <QKeySequence>

#include "app/CommandIds.h"
#include "app/QtText.h"
#include "app/res/Icons.h"
#include "app/res/Menus.h"
#include "app/res/ResourceIds.h"
#include "app/res/Toolbars.h"
#include "platform/StringTable.h"

namespace gem {
namespace {

// The property under which an action keeps its command.
constexpr char kCommandProperty[] = "gemCommand";

// The two parts of a prompt: the status-bar text and, after "\n", the
// tooltip.
QString PromptPart(int id, int part) {
  // For "Opens a file\nOpen", part 0 is "Opens a file" and part 1 is "Open". Without a line break
  // the whole text is part 0 and part 1 is empty.
  const QString prompt = ResourceText(id);
  const qsizetype split = prompt.indexOf('\n');
  if (part == 0) return split < 0 ? prompt : prompt.left(split);
  return split < 0 ? QString() : prompt.mid(split + 1);
}

// The first toolbar in this order that lists the command decides the size. A command in none of
// them yields an invalid QSize, which Make takes to mean no icon.
QSize ImageSizeOf(int id) {
  for (int toolbar : {kMainToolbar, kPictureToolbar, kLightingImages, kRotationImages, kBackgroundImages}) {
    const ToolbarResource* resource = FindToolbarResource(toolbar);
    for (int command : resource->commands) {
      if (command == id) return {resource->imageWidth, resource->imageHeight};
    }
  }
  return {};
}

}  // namespace

bool IsCheckableCommand(int id) {
  // The view range ends at kCommandViewQuality (32773), not at kCommandViewLast (32775).
  return (id >= kCommandViewPicture && id <= kCommandViewQuality) || id == kCommandMoviePlay ||
         id == kCommandDisableHdr || IsLightingCommand(id);
}

QString CommandActions::PromptOf(int id) { return PromptPart(id, 0); }
QString CommandActions::TooltipOf(int id) { return PromptPart(id, 1); }

CommandActions::CommandActions(CommandRouter& router, QObject* parent) : QObject(parent), router_(router) {
  for (int menu : {kMainMenu, kLightingMenu, kRotationMenu, kBackgroundMenu}) {
    ForEachMenuItem(FindMenuResource(menu)->entries, [this](const MenuEntry& entry) { Make(entry.id); });
  }
  for (int toolbar : {kMainToolbar, kPictureToolbar}) {
    for (int id : FindToolbarResource(toolbar)->commands) {
      // Number 0 stands for no command, so it gets no action.
      if (id != 0) Make(id);
    }
  }
  for (const Accelerator& accelerator : Accelerators()) {
    // Make returns the action already built from a menu or toolbar, or builds one for a command
    // reachable by keys alone.
    Make(accelerator.id)->setShortcut(QKeySequence(QString::fromLatin1(accelerator.keys)));
  }
  for (const StandardAccelerator& accelerator : StandardAccelerators()) {
    // The platform may bind several key sequences to a standard key, or none, in which case the
    // fallback is used. setShortcuts replaces whatever shortcut the loop above gave the same
    // action.
    QList<QKeySequence> keys = QKeySequence::keyBindings(accelerator.key);
    if (keys.isEmpty()) keys.append(QKeySequence(QString::fromLatin1(accelerator.fallback)));
    Make(accelerator.id)->setShortcuts(keys);
  }
}

QAction* CommandActions::Make(int id) {
  if (QAction* existing = Action(id)) return existing;
  auto* action = new QAction(this);
  action->setProperty(kCommandProperty, id);
  const char* menuText = MenuTextOf(id);
  QString text = menuText ? QString::fromUtf8(menuText) : TooltipOf(id);
  // The shortcut's text after the tab is Qt's to show, from the shortcut.
  text = text.left(text.indexOf('\t'));
  // Last choice for the text: menu text first, then tooltip, then prompt. Text without a tab comes
  // through the cut above whole, since left(-1) returns the entire string.
  if (text.isEmpty()) text = PromptOf(id);
  action->setText(text);
  action->setStatusTip(PromptOf(id));
  action->setWhatsThis(PromptOf(id));
  const QString tooltip = TooltipOf(id);
  if (!tooltip.isEmpty()) action->setToolTip(tooltip);
  const QSize size = ImageSizeOf(id);
  if (size.isValid()) action->setIcon(CommandIcon(id, size));
  action->setCheckable(IsCheckableCommand(id));
  connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
  actions_[id] = action;
  return action;
}

QAction* CommandActions::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

int CommandActions::CommandOf(const QAction* action) {
  // An action without the property gives an invalid QVariant, which converts to 0; Update skips
  // such actions.
  return action ? action->property(kCommandProperty).toInt() : 0;
}

void CommandActions::Update(const QList<QAction*>& actions) {
  QList<QAction*> chosen = actions;
  if (chosen.isEmpty()) {
    for (const auto& [id, action] : actions_) chosen.append(action);
  }
  for (QAction* action : chosen) {
    const int id = CommandOf(action);
    if (id == 0) continue;
    const CommandState state = router_.Update(id);
    action->setEnabled(state.enabled);
    // setChecked does not emit triggered, so bringing the state up to date cannot run the command
    // again.
    if (action->isCheckable()) action->setChecked(state.checked);
  }
}

void CommandActions::Trigger(int id) {
  // A command that its update handler disables is
  // not carried out, however it was reached (a shortcut whose state was not
  // brought up to date yet, say).
  if (router_.Update(id).enabled) router_.Route(id);
  // The command may have closed the window that owns these actions.
  if (QAction* action = Action(id)) Update({action});
}

}  // namespace gem
