#include "app/RenderWait.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

#include "app/CommandActions.h"
#include "app/CommandIds.h"

namespace gem {
namespace {

RenderWait::QuitNow& InstalledQuit() {
  static RenderWait::QuitNow quit;
  return quit;
}

// The user's input that would reach the program's commands, its views or
// its document.
bool IsHeldInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture: return true;
    default: return false;
  }
}

// A drag's data lives only while it is dragged: a drop cannot wait, and is
// refused.
bool IsDrag(QEvent::Type type) { return type == QEvent::DragEnter || type == QEvent::DragMove; }

// Holds the user's input while it is installed, and notes the program's
// quit: the Exit command's shortcut, or the main window closed.
class HeldInput : public QObject {
public:
  explicit HeldInput(QEventLoop& loop) : loop_(loop) { QCoreApplication::instance()->installEventFilter(this); }
  ~HeldInput() override { Release(); }
  HeldInput(const HeldInput&) = delete;
  HeldInput& operator=(const HeldInput&) = delete;

  bool QuitAsked() const { return quitAsked_; }

  // Stops holding, and hands on what was held, in its order, once the
  // caller is done with the call's result; a window closed meanwhile closes
  // then.
  void HandOn() {
    Release();
    for (Held& event : held_)
      if (event.receiver) QCoreApplication::postEvent(event.receiver, event.event.release());
    held_.clear();
    if (QMainWindow* window = closed_) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (IsProgramQuit(watched, *event)) {
      NoteQuit(watched, *event);
      return true;
    }
    if (IsDrag(type)) {
      event->ignore();
      return true;
    }
    if (!IsHeldInput(type)) return QObject::eventFilter(watched, event);
    held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }

private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };

  // With a quit installed the wait ends at once; otherwise the quit waits
  // with the rest of the input. The window stays open until then.
  void NoteQuit(QObject* watched, QEvent& event) {
    quitAsked_ = true;
    if (InstalledQuit()) loop_.quit();
    if (event.type() == QEvent::Close) {
      event.ignore();
      closed_ = qobject_cast<QMainWindow*>(watched);
    } else {
      held_.push_back({watched, std::unique_ptr<QEvent>(event.clone())});
    }
  }

  void Release() {
    if (installed_) QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
  }

  QEventLoop& loop_;
  std::vector<Held> held_;
  QPointer<QMainWindow> closed_;
  bool quitAsked_ = false;
  bool installed_ = true;
};

}  // namespace

bool IsProgramQuit(QObject* watched, const QEvent& event) {
  if (event.type() == QEvent::Shortcut) {
    const auto* action = qobject_cast<QAction*>(watched);
    return action && CommandActions::CommandOf(action) == kCommandAppExit;
  }
  return event.type() == QEvent::Close && qobject_cast<QMainWindow*>(watched);
}

void RenderWait::SetQuitNow(QuitNow quit) { InstalledQuit() = std::move(quit); }

void RenderWait::Run(const std::function<void()>& call) {
  QEventLoop loop;
  HeldInput held(loop);
  const bool begun = thread_.Begin([&call, &loop] {
    call();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (!begun) return call();
  loop.exec();
  if (held.QuitAsked() && InstalledQuit()) InstalledQuit()();
  thread_.Wait();
  held.HandOn();
}

}  // namespace gem
