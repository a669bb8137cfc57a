#pragma once
// Shows the core's messages in message boxes titled with the application's
// name, over the program's main window. A message from a worker thread is
// handed to the user-interface thread and shown there; the worker does not
// wait for it.

#include <QPointer>
#include <QWidget>

#include "platform/Messages.h"

namespace gem {

class MessageBoxSink : public MessageSink {
public:
  // Boxes are shown over the window set here (none: without an owner).
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void Show(std::string_view text, MessageIcon icon) override;

private:
  QPointer<QWidget> owner_;
};

// A modal message box with an OK button: the program's way to tell the
// user something (title: the application's name unless one is given).
void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon, const QString& title = {});

}  // namespace gem
