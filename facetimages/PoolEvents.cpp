#include "facetimages/PoolEvents.h"

#include <chrono>

namespace gem {

std::size_t PoolEvents::Create(EventReset reset) {
  std::lock_guard lock(mutex_);
  flags_.emplace_back(reset);
  return flags_.size() - 1;
}

std::size_t PoolEvents::Count() const {
  std::lock_guard lock(mutex_);
  return flags_.size();
}

// Notified after the lock is released, so that a woken thread does not at
// once queue for the mutex the setter still holds. What is notified is
// still alive then: the events outlive every thread that uses them (the
// pool joins its threads before it lets them go), and range places are
// never freed; a place taken by another wait meanwhile only wakes it to
// look again.
void PoolEvents::Set(std::size_t event) {
  // The event's own condition and those of the range waits that hold it
  // (the pool has two at a time; more are notified under the lock).
  constexpr std::size_t kWokenAfter = 4;
  std::condition_variable* woken[kWokenAfter];
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    Flag& flag = flags_[event];
    flag.set = true;
    woken[count++] = &flag.setNow;
    for (const std::unique_ptr<RangeWait>& wait : rangeWaits_) {
      if (!wait->waiting || event < wait->first || event >= wait->end) continue;
      if (count < kWokenAfter) woken[count++] = &wait->changed;
      else wait->changed.notify_all();
    }
  }
  for (std::size_t i = 0; i < count; ++i) woken[i]->notify_all();
}

// Clearing needs no lock: a waiter that saw the event set has taken it.
void PoolEvents::Reset(std::size_t event) { flags_[event].set = false; }

bool PoolEvents::Take(Flag& flag) {
  if (!flag.set.load(std::memory_order_acquire)) return false;
  if (flag.reset == EventReset::kManual) return true;
  bool wasSet = true;
  return flag.set.compare_exchange_strong(wasSet, false);
}

// A worker parked for its go event mostly gets it within microseconds (the
// pass's thread hands the grids over one after another), and the pass's
// thread mostly finds a grid ready as soon as it has handed over the last:
// each looks that long without the mutex before it sleeps, so that the Set
// finds nobody to wake, which on a virtual machine costs the setter
// several microseconds, and the mutex is left to the setters.
void PoolEvents::Wait(std::size_t event) {
  Flag& flag = flags_[event];
  if (SpinFor([&] { return Take(flag); })) return;
  std::unique_lock lock(mutex_);
  flag.setNow.wait(lock, [&] { return Take(flag); });
}

template <typename Found>
bool PoolEvents::SpinFor(Found found) {
  constexpr auto kSpin = std::chrono::microseconds(20);
  constexpr int kChecksPerClock = 16;
  const auto end = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int i = 0; i < kChecksPerClock; ++i) {
      if (found()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

PoolEvents::RangeWait& PoolEvents::FreeRangeWait() {
  for (const std::unique_ptr<RangeWait>& wait : rangeWaits_)
    if (!wait->waiting) return *wait;
  return *rangeWaits_.emplace_back(std::make_unique<RangeWait>());
}

template <typename Done>
void PoolEvents::WaitOnRange(std::unique_lock<std::mutex>& lock, std::size_t first, std::size_t count, Done done) {
  if (done()) return;
  RangeWait& wait = FreeRangeWait();
  wait.waiting = true;
  wait.first = first, wait.end = first + count;
  wait.changed.wait(lock, done);
  wait.waiting = false;
}

std::size_t PoolEvents::WaitAny(std::size_t first, std::size_t count) {
  std::size_t found = first + count;
  const auto takeLowest = [&] {
    for (std::size_t i = first; i < first + count; ++i) {
      if (Take(flags_[i])) {
        found = i;
        return true;
      }
    }
    return false;
  };
  if (SpinFor(takeLowest)) return found;
  std::unique_lock lock(mutex_);
  WaitOnRange(lock, first, count, takeLowest);
  return found;
}

void PoolEvents::WaitAll(std::size_t first, std::size_t count) {
  std::unique_lock lock(mutex_);
  WaitOnRange(lock, first, count, [&] {
    for (std::size_t i = first; i < first + count; ++i)
      if (!flags_[i].set.load()) return false;
    return true;
  });
}

bool PoolEvents::IsSet(std::size_t event) const { return flags_[event].set.load(); }

}  // namespace gem
