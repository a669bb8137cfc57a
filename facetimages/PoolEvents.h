#pragma once
// The events of the worker pool: numbered flags, each manual-reset (stays
// set until reset) or auto-reset (a wait that sees it set clears it again),
// all guarded by one mutex and one condition variable. A wait may name any
// number of events (there is no limit of handles) and returns, for "any",
// the lowest signalled one.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace gem {

enum class EventReset { kManual, kAuto };

class PoolEvents {
public:
  // A new event, not signalled; its number.
  std::size_t Create(EventReset reset);
  std::size_t Count() const;

  void Set(std::size_t event);
  void Reset(std::size_t event);
  void Wait(std::size_t event);
  // Waits until one of [first, first + count) is signalled; the lowest.
  std::size_t WaitAny(std::size_t first, std::size_t count);
  // Waits until all of [first, first + count) are signalled (manual-reset
  // events: nothing is cleared).
  void WaitAll(std::size_t first, std::size_t count);
  bool IsSet(std::size_t event) const;

private:
  struct Flag {
    bool set;
    EventReset reset;
  };
  void Consume(Flag& flag) {
    if (flag.reset == EventReset::kAuto) flag.set = false;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Flag> flags_;
};

}  // namespace gem
