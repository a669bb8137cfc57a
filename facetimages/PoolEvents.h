#pragma once
// The events of the worker pool: numbered flags, each manual-reset (stays
// set until reset) or auto-reset (a wait that sees it set clears it again),
// all guarded by one mutex. A wait may name any number of events (there is
// no limit of handles) and returns, for "any", the lowest signalled one.
// Setting an event wakes only the threads that wait for it: the one waiting
// on that event alone, and those waiting on a range, of which the pool has
// at most two at a time (waking every thread on every event made the
// facet-image pass spend most of its time switching threads).

#include <condition_variable>
#include <cstddef>
#include <memory>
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
    std::unique_ptr<std::condition_variable> setNow;  // for a wait on this event alone
  };
  void Consume(Flag& flag) {
    if (flag.reset == EventReset::kAuto) flag.set = false;
  }
  // Waits on the range's condition, counted so that Set wakes range waiters
  // only while there are some.
  template <typename Done>
  void WaitOnRange(std::unique_lock<std::mutex>& lock, Done done);

  mutable std::mutex mutex_;
  std::vector<Flag> flags_;
  std::condition_variable rangeChanged_;
  int rangeWaiters_ = 0;
};

}  // namespace gem
