#pragma once
// How long the program's event loop stalls, as a user feels it: a timer
// asks the loop every few milliseconds, and the time between two of its
// answers is how long an event that came between them waited at most.
// Whatever loop runs the timer counts (the program's own, a wait's nested
// one), so a wait that keeps the loop going is no stall. What the loop
// handles but holds back (the user's input while an HDR frame's first
// picture is made) is counted apart, by the condition given.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace gem::bench {

class EventLoopStalls : public QObject {
public:
  static constexpr int kProbeMilliseconds = 5;

  // held: whether the user's input is being held at this moment.
  explicit EventLoopStalls(std::function<bool()> held = {}) : held_(std::move(held)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kProbeMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { Answered(); });
  }

  void Start() {
    clock_.start();
    last_ = longest_ = longestHeld_ = 0;
    heldSince_ = -1;
    stalls_.clear();
    timer_.start();
  }
  void Stop() {
    Answered();
    timer_.stop();
  }

  double LongestSeconds() const { return static_cast<double>(longest_) / 1000.0; }
  // The stalls longer than `felt` milliseconds: their count and the time
  // they took together.
  int CountOver(int felt) const {
    return static_cast<int>(std::count_if(stalls_.begin(), stalls_.end(), [felt](qint64 s) { return s > felt; }));
  }
  double SecondsOver(int felt) const {
    qint64 sum = 0;
    for (const qint64 s : stalls_)
      if (s > felt) sum += s;
    return static_cast<double>(sum) / 1000.0;
  }
  double LongestHeldSeconds() const { return static_cast<double>(longestHeld_) / 1000.0; }
  double ElapsedSeconds() const { return static_cast<double>(clock_.elapsed()) / 1000.0; }

private:
  // Only the stalls that can be felt are kept.
  static constexpr qint64 kKeptMilliseconds = 20;

  void Answered() {
    const qint64 now = clock_.elapsed();
    const qint64 gap = now - last_;
    last_ = now;
    longest_ = std::max(longest_, gap);
    if (gap > kKeptMilliseconds) stalls_.push_back(gap);
    const bool held = held_ && held_();
    if (held && heldSince_ < 0) heldSince_ = now - gap;
    if (heldSince_ >= 0) longestHeld_ = std::max(longestHeld_, now - heldSince_);
    if (!held) heldSince_ = -1;
  }

  std::function<bool()> held_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  std::vector<qint64> stalls_;
  qint64 heldSince_ = -1;
  qint64 longestHeld_ = 0;
};

}  // namespace gem::bench
