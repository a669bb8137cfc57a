#pragma once
// One Qt action per command of the shell, carrying the command's number:
// its text from the menus, its prompt (status bar) and tooltip from the
// string table, its shortcut and its image. Triggering an action routes its
// command; the states of the actions are brought up to date from the
// router before a menu opens and in idle time.

#include <QAction>
#include <QList>
#include <QObject>

#include <map>

#include "app/CommandRouter.h"

namespace gem {

class CommandActions : public QObject {
public:
  // Makes the actions of every command in the menus, toolbars and
  // accelerators (parent: their owner, usually the main window).
  CommandActions(CommandRouter& router, QObject* parent);

  // The action of id, or null.
  QAction* Action(int id) const;
  // The command of an action of this set; 0 for any other.
  static int CommandOf(const QAction* action);

  // Brings the enabled and checked states of these actions (all when empty)
  // up to date.
  void Update(const QList<QAction*>& actions = {});
  // Routes id when its state is enabled, then brings its action's state up
  // to date (a checkable action flips itself when triggered).
  void Trigger(int id);

  // The prompt of a command (status bar) and its tooltip, from the string
  // table.
  static QString PromptOf(int id);
  static QString TooltipOf(int id);

private:
  QAction* Make(int id);

  CommandRouter& router_;
  std::map<int, QAction*> actions_;
};

// Commands whose item or button shows a check mark while set.
bool IsCheckableCommand(int id);

}  // namespace gem
