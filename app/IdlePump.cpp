#include "app/IdlePump.h"

#include <QCoreApplication>
#include <QEvent>

namespace gem {

IdlePump::IdlePump(std::function<bool(int)> work, QObject* parent) : QObject(parent), work_(std::move(work)) {
  // A zero interval: the work runs whenever no event waits.
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, [this] { OnIdle(); });
}

IdlePump::~IdlePump() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

void IdlePump::Start() {
  QCoreApplication::instance()->installEventFilter(this);
  count_ = 0;
  timer_.start();
}

bool IdlePump::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The pump's own timer and the painting that idle work causes are not
  // events that start idle time anew.
  const bool own = watched == &timer_ || watched == this;
  if (!own && type != QEvent::Paint && type != QEvent::UpdateRequest && type != QEvent::UpdateLater) {
    count_ = 0;
    if (!timer_.isActive()) timer_.start();
  }
  return false;
}

void IdlePump::OnIdle() {
  if (!work_(count_++)) timer_.stop();
}

}  // namespace gem
