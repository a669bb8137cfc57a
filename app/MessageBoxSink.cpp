/*
 * Turns a message into a modal box on the user-interface thread, whichever thread sends it. Show
 * decodes the UTF-8 text, then runs ShowMessageBox at once or queues it on the application object.
 */
#include "app/MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "platform/StringTable.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation: return QMessageBox::Information;
    case MessageIcon::kExclamation: return QMessageBox::Warning;
    case MessageIcon::kStop: return QMessageBox::Critical;
    case MessageIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon, const QString& title) {
  const std::string_view name = ResourceString(kApplicationNameString);
  QMessageBox box(BoxIcon(icon),
                  title.isEmpty() ? QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) : title,
                  text, QMessageBox::Ok, owner);
  // Runs an event loop of its own until the box is closed, so timers and paints go on while the
  // caller waits.
  box.exec();
}

void MessageBoxSink::Show(std::string_view text, MessageIcon icon) {
  // A copy of the text: the caller's view may be gone by the time a queued box is shown.
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application object no box can be shown; the message is dropped.
  if (!application) return;
  if (QThread::currentThread() == application->thread()) {
    ShowMessageBox(owner_, message, icon);
    return;
  }
  // Nothing of the sink is touched from the worker: the box goes over
  // whichever window is active when it is shown.
  QMetaObject::invokeMethod(
      application, [message, icon] { ShowMessageBox(QApplication::activeWindow(), message, icon); },
      Qt::QueuedConnection);
}

}  // namespace gem
