/*
 * Checks that PostCommand hands target and command to the one installed hook, from whichever
 * thread it is called, and returns false when there is no hook or no target. The hook is
 * process-wide and captures locals by reference, so each test clears it before returning.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/PostCommand.h"

namespace gem {
namespace {

TEST(PostCommandHook, PostsFromManyThreadsReachTheHookUntilItIsCleared) {
  std::atomic<int> received{0};
  InstallPostCommandHook([&](NotifyTarget target, int command) {
    EXPECT_EQ(target, kMainWindowTarget);
    EXPECT_EQ(command, 5);
    received.fetch_add(1);
  });
  constexpr int kPosters = 4;
  std::vector<std::thread> posters;
  posters.reserve(kPosters);
  for (int t = 0; t < kPosters; ++t)
    posters.emplace_back([] {
      for (int i = 0; i < 100; ++i) PostCommand(kMainWindowTarget, 5);
    });
  // Joining before the hook is cleared lets all 4 * 100 posts find it.
  for (auto& p : posters) p.join();
  InstallPostCommandHook(nullptr);
  EXPECT_EQ(received.load(), 400);
  EXPECT_FALSE(PostCommand(kMainWindowTarget, 5));
}

TEST(PostCommandHook, NothingIsPostedToNoTargetOrWithoutAHook) {
  int received = 0;
  InstallPostCommandHook([&](NotifyTarget, int) { ++received; });
  EXPECT_FALSE(PostCommand(kNoNotifyTarget, 32780));
  EXPECT_TRUE(PostCommand(kMainWindowTarget, 32780));
  InstallPostCommandHook(nullptr);
  EXPECT_FALSE(PostCommand(kMainWindowTarget, 32780));
  // Of the three posts only the middle one had both a target and a hook.
  EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace gem
