#pragma once
// Idle-time work: once the events that arrived
// are handled, the work is called with the counts 0, 1, 2, ... for as long
// as it asks for more; any event (other than painting) starts the count
// again at 0.

#include <QObject>
#include <QTimer>

#include <functional>

namespace gem {

class IdlePump : public QObject {
public:
  // work(count) returns whether it wants to be called again.
  explicit IdlePump(std::function<bool(int count)> work, QObject* parent = nullptr);
  ~IdlePump() override;

  // Watches the application's events from now on.
  void Start();
  bool IsRunning() const { return timer_.isActive(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnIdle();

  std::function<bool(int)> work_;
  QTimer timer_;
  int count_ = 0;
};

}  // namespace gem
