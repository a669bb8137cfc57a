// The worker pool's events: what each kind of reset keeps, which event a
// wait on a range takes, and that a Set wakes both a thread waiting on that
// event alone and one waiting on a range that holds it (each has a
// condition of its own, so a missed wake-up would hang the test).

#include <gtest/gtest.h>

#include <cstddef>
#include <atomic>
#include <chrono>
#include <thread>

#include "facetimages/PoolEvents.h"

namespace facetimages_test {
namespace {

using gem::EventReset;
using gem::PoolEvents;

TEST(PoolEvents, AManualEventStaysSetAndAnAutoEventIsTakenByItsWait) {
  PoolEvents events;
  const std::size_t manual = events.Create(EventReset::kManual);
  const std::size_t automatic = events.Create(EventReset::kAuto);
  EXPECT_FALSE(events.IsSet(manual));
  events.Set(manual);
  events.Set(automatic);
  events.Wait(manual);
  events.Wait(automatic);
  EXPECT_TRUE(events.IsSet(manual));
  EXPECT_FALSE(events.IsSet(automatic));
  events.Reset(manual);
  EXPECT_FALSE(events.IsSet(manual));
}

TEST(PoolEvents, AWaitOnARangeTakesTheLowestSetEventOfIt) {
  PoolEvents events;
  const std::size_t outside = events.Create(EventReset::kAuto);
  const std::size_t first = events.Create(EventReset::kAuto);
  events.Create(EventReset::kAuto);
  events.Create(EventReset::kAuto);
  events.Set(outside);
  events.Set(first + 2);
  events.Set(first + 1);
  EXPECT_EQ(events.WaitAny(first, 3), first + 1);
  EXPECT_EQ(events.WaitAny(first, 3), first + 2);
  EXPECT_TRUE(events.IsSet(outside));
}

TEST(PoolEvents, ASetWakesTheThreadsWaitingOnItAloneAndOnARange) {
  PoolEvents events;
  const std::size_t first = events.Create(EventReset::kManual);
  const std::size_t second = events.Create(EventReset::kManual);
  const std::size_t reply = events.Create(EventReset::kAuto);
  std::size_t anyFound = 0;
  std::thread alone([&] {
    events.Wait(second);
    events.Set(reply);
  });
  std::thread onAny([&] { anyFound = events.WaitAny(first, 2); });
  std::thread onAll([&] { events.WaitAll(first, 2); });
  events.Set(second);
  events.Wait(reply);  // the thread waiting on `second` alone woke
  onAny.join();
  EXPECT_EQ(anyFound, second);
  events.Set(first);
  onAll.join();
  alone.join();
}

// The pool's two range waiters, on ranges of their own, over and over: the
// pass's thread on the done events and the dispatcher on the ready ones.
// Every Set is seen by the waiter of its range, whichever place it waits
// in; a lost wake-up would hang here.
TEST(PoolEvents, WaitersOnTwoRangesEachSeeEverySetOfTheirOwn) {
  constexpr int kRounds = 2000;
  PoolEvents events;
  const std::size_t ready = events.Create(EventReset::kAuto);
  events.Create(EventReset::kAuto);
  const std::size_t done = events.Create(EventReset::kAuto);
  events.Create(EventReset::kAuto);
  const std::size_t readyReply = events.Create(EventReset::kAuto);
  const std::size_t doneReply = events.Create(EventReset::kAuto);
  const auto answer = [&](std::size_t range, std::size_t reply, int& seen) {
    for (int round = 0; round < kRounds; ++round) {
      seen += events.WaitAny(range, 2) == range + round % 2;
      events.Set(reply);
    }
  };
  int readySeen = 0, doneSeen = 0;
  std::thread onReady([&] { answer(ready, readyReply, readySeen); });
  std::thread onDone([&] { answer(done, doneReply, doneSeen); });
  for (int round = 0; round < kRounds; ++round) {
    events.Set(ready + round % 2);
    events.Set(done + round % 2);
    events.Wait(readyReply);
    events.Wait(doneReply);
  }
  onReady.join();
  onDone.join();
  EXPECT_EQ(readySeen, kRounds);
  EXPECT_EQ(doneSeen, kRounds);
}

// An auto-reset event set once lets exactly one of two waiters through,
// whether a waiter takes it while it looks without the mutex or after it
// went to sleep: the second goes on only at the second Set.
TEST(PoolEvents, AnAutoEventSetOnceLetsOneOfTwoWaitersThrough) {
  PoolEvents events;
  const std::size_t go = events.Create(EventReset::kAuto);
  std::atomic<int> through{0};
  std::thread first([&] {
    events.Wait(go);
    ++through;
  });
  std::thread second([&] {
    events.Wait(go);
    ++through;
  });
  events.Set(go);
  while (through.load() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(through.load(), 1);
  EXPECT_FALSE(events.IsSet(go));
  events.Set(go);
  first.join();
  second.join();
  EXPECT_EQ(through.load(), 2);
}

}  // namespace
}  // namespace facetimages_test
