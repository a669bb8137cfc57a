#pragma once
// How the main frame gets its views: the application makes them, since only
// it knows the document they show.

#include <QWidget>

#include "app/ShellView.h"

namespace gem {

class ViewFactory {
public:
  virtual ~ViewFactory() = default;
  // Whether this program has a view for the View command viewCommand.
  virtual bool CanMakeView(int viewCommand) const = 0;
  // A new view for viewCommand with that parent; null when it cannot be
  // made.
  virtual ShellView* MakeView(int viewCommand, QWidget* parent) = 0;
};

}  // namespace gem
