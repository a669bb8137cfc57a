#pragma once
// The base of the three views the main frame shows one at a time: the
// picture, the report and the cut-quality form. A view is a widget that
// takes commands (it is the first target of the command routing while it is
// shown) and knows which View command shows it.

#include <QWidget>

#include "app/CommandMap.h"

namespace gem {

class ShellView : public QWidget, public CommandMap {
public:
  // viewCommand: 32771 (picture), 32772 (report) or 32773 (quality).
  ShellView(int viewCommand, QWidget* parent) : QWidget(parent), viewCommand_(viewCommand) {}

  int ViewCommand() const { return viewCommand_; }

  // Called once the view is in place, before it is first shown, and again
  // when the document has a new stone.
  virtual void OnInitialUpdate() {}
  // The frame made this view the active one (or took that away).
  virtual void OnActivateView(bool /*active*/) {}

private:
  int viewCommand_;
};

}  // namespace gem
