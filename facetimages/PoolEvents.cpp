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
  std::vector<std::condition_variable*> woken;
  {
    std::lock_guard lock(mutex_);
    Flag& flag = flags_[event];
    flag.set = true;
    woken.push_back(&flag.setNow);
    for (const std::unique_ptr<RangeWait>& wait : rangeWaits_)
      if (wait->waiting && event >= wait->first && event < wait->end) woken.push_back(&wait->changed);
  }
  for (std::condition_variable* condition : woken) condition->notify_all();
}

void PoolEvents::Reset(std::size_t event) {
  std::lock_guard lock(mutex_);
  flags_[event].set = false;
}

// A worker parked for its go event mostly gets it within microseconds (the
// pass's thread hands the grids over one after another): it spins that
// long before it sleeps, so that the Set finds it awake and wakes nobody,
// which on a virtual machine costs the setter several microseconds.
void PoolEvents::Wait(std::size_t event) {
  std::unique_lock lock(mutex_);
  Flag& flag = flags_[event];
  if (!flag.set) {
    lock.unlock();
    SetSoon(flag);
    lock.lock();
  }
  flag.setNow.wait(lock, [&] { return flag.set.load(); });
  Consume(flag);
}

bool PoolEvents::SetSoon(const Flag& flag) {
  constexpr auto kSpin = std::chrono::microseconds(20);
  constexpr int kChecksPerClock = 16;
  const auto end = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int i = 0; i < kChecksPerClock; ++i) {
      if (flag.set.load(std::memory_order_acquire)) return true;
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
  std::unique_lock lock(mutex_);
  std::size_t found = first + count;
  WaitOnRange(lock, first, count, [&] {
    for (std::size_t i = first; i < first + count; ++i) {
      if (flags_[i].set) {
        found = i;
        return true;
      }
    }
    return false;
  });
  Consume(flags_[found]);
  return found;
}

void PoolEvents::WaitAll(std::size_t first, std::size_t count) {
  std::unique_lock lock(mutex_);
  WaitOnRange(lock, first, count, [&] {
    for (std::size_t i = first; i < first + count; ++i)
      if (!flags_[i].set) return false;
    return true;
  });
}

bool PoolEvents::IsSet(std::size_t event) const {
  std::lock_guard lock(mutex_);
  return flags_[event].set;
}

}  // namespace gem
