#include "facetimages/PoolEvents.h"

namespace gem {

std::size_t PoolEvents::Create(EventReset reset) {
  std::lock_guard lock(mutex_);
  flags_.push_back({false, reset, std::make_unique<std::condition_variable>()});
  return flags_.size() - 1;
}

std::size_t PoolEvents::Count() const {
  std::lock_guard lock(mutex_);
  return flags_.size();
}

// Notified under the lock: a waiter that returns may let the pool destroy
// the events at once.
void PoolEvents::Set(std::size_t event) {
  std::lock_guard lock(mutex_);
  Flag& flag = flags_[event];
  flag.set = true;
  flag.setNow->notify_all();
  if (rangeWaiters_ > 0) rangeChanged_.notify_all();
}

void PoolEvents::Reset(std::size_t event) {
  std::lock_guard lock(mutex_);
  flags_[event].set = false;
}

void PoolEvents::Wait(std::size_t event) {
  std::unique_lock lock(mutex_);
  Flag& flag = flags_[event];
  flag.setNow->wait(lock, [&] { return flag.set; });
  Consume(flag);
}

template <typename Done>
void PoolEvents::WaitOnRange(std::unique_lock<std::mutex>& lock, Done done) {
  ++rangeWaiters_;
  rangeChanged_.wait(lock, done);
  --rangeWaiters_;
}

std::size_t PoolEvents::WaitAny(std::size_t first, std::size_t count) {
  std::unique_lock lock(mutex_);
  std::size_t found = first + count;
  WaitOnRange(lock, [&] {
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
  WaitOnRange(lock, [&] {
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
