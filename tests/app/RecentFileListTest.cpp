#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RecentFileList.h"
#include "platform/Settings.h"

namespace gem {
namespace {

TEST(RecentFileList, NewestFirstNineAtMostAndNoRepeats) {
  RecentFileList list;
  for (int i = 1; i <= 11; ++i) list.Add("/stones/" + std::to_string(i) + ".gem");
  ASSERT_EQ(list.Size(), 9);
  EXPECT_EQ(list.At(0), "/stones/11.gem");
  EXPECT_EQ(list.At(8), "/stones/3.gem");
  list.Add("/stones/5.gem");  // moves up, nothing drops
  EXPECT_EQ(list.Size(), 9);
  EXPECT_EQ(list.At(0), "/stones/5.gem");
  EXPECT_EQ(list.At(1), "/stones/11.gem");
  list.Remove(0);
  list.Remove(42);
  EXPECT_EQ(list.Size(), 8);
  EXPECT_EQ(list.At(0), "/stones/11.gem");
}

TEST(RecentFileList, KeptInTheSettingsAsFileOneToNine) {
  MemorySettings settings;
  RecentFileList list;
  list.Add("/a.gem");
  list.Add("/b & c.gem");
  list.Save(settings);
  EXPECT_EQ(settings.GetText("Recent File List", "File1", ""), "/b & c.gem");
  EXPECT_EQ(settings.GetText("Recent File List", "File2", ""), "/a.gem");
  EXPECT_EQ(settings.GetText("Recent File List", "File3", "?"), "");

  // Gaps and repeats in a settings file are dropped when read.
  settings.SetText("Recent File List", "File4", "/a.gem");
  settings.SetText("Recent File List", "File6", "/d.gem");
  RecentFileList read;
  read.Load(settings);
  EXPECT_EQ(read.Paths(), (std::vector<std::string>{"/b & c.gem", "/a.gem", "/d.gem"}));

  // A shorter list saved over a longer one leaves no old entry behind.
  read.Remove(2);
  read.Remove(1);
  read.Save(settings);
  RecentFileList again;
  again.Load(settings);
  EXPECT_EQ(again.Paths(), std::vector<std::string>{"/b & c.gem"});
}

}  // namespace
}  // namespace gem
