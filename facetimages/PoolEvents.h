#pragma once
// The events of the worker pool: numbered flags, each manual-reset (stays
// set until reset) or auto-reset (a wait that sees it set clears it again).
// A wait may name any number of events (there is no limit of handles) and
// returns, for "any", the lowest signalled one.
//
// The flags are atomic: a wait first looks at them for a few microseconds
// without the mutex, and a reset clears one without it. A Set, and a wait
// that goes to sleep, take the mutex, so that no wake-up is lost. Setting
// an event wakes only the threads that wait for it: the one waiting on that
// event alone, and those waiting on a range that holds it. Every event is
// made before the threads that use it start.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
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
  // `set` is written by Set under the mutex, and by Reset and the waits
  // that take an auto-reset event without it; every wait reads it without
  // the mutex while it spins (a line of cache each, so that spinning on one
  // does not slow the setting of the next).
  struct alignas(64) Flag {
    explicit Flag(EventReset r) : reset(r) {}
    std::atomic<bool> set{false};
    const EventReset reset;
    std::condition_variable setNow;  // for a wait on this event alone
  };
  // Whether the flag is set; an auto-reset one is cleared by the one wait
  // that takes it.
  static bool Take(Flag& flag);
  // Whether `found` holds within a few microseconds (asked without the
  // mutex).
  template <typename Found>
  static bool SpinFor(Found found);
  // A place where a thread waits on the events [first, end), woken by a Set
  // of one of them. Places are kept and reused, never freed while the
  // events live, so that a Set may notify one after releasing the mutex.
  struct RangeWait {
    bool waiting = false;
    std::size_t first = 0, end = 0;
    std::condition_variable changed;
  };
  // Waits in a place of its own while the range is not done.
  template <typename Done>
  void WaitOnRange(std::unique_lock<std::mutex>& lock, std::size_t first, std::size_t count, Done done);
  RangeWait& FreeRangeWait();

  mutable std::mutex mutex_;
  std::deque<Flag> flags_;  // a flag stays where it is while others are made
  std::vector<std::unique_ptr<RangeWait>> rangeWaits_;
};

}  // namespace gem
