// The window's kept size and place as the settings give them, the extreme
// numbers a settings file may hold among them: clamped to the screens before
// any arithmetic, so that no rectangle overflows (the sanitized build would
// stop at the first), and the window restored as far as the screens hold it.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <climits>

#include "app/WindowPlacement.h"
#include "platform/Settings.h"

namespace gem {
namespace {

constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

struct KeptNumbers {
  const char* name;
  int left, top, width, height;
  bool onAScreen;  // the place lies on a screen as it is kept
};

QRect ScreensRoom() {
  QRect room;
  for (const QScreen* screen : QGuiApplication::screens()) room |= screen->geometry();
  return room;
}

TEST(WindowPlacement, ExtremeNumbersAreClampedToTheScreensAndTheWindowFitsThem) {
  const QRect room = ScreensRoom();
  ASSERT_FALSE(room.isEmpty());
  for (const KeptNumbers& k : {
           KeptNumbers{"all the largest", kMax, kMax, kMax, kMax, false},
           KeptNumbers{"the smallest place, the largest size", kMin, kMin, kMax, kMax, false},
           KeptNumbers{"the largest place", kMax, kMax, 430, 380, false},
           KeptNumbers{"the smallest place", kMin, kMin, 430, 380, false},
           KeptNumbers{"the largest size", 37, 29, kMax, kMax, true},
           KeptNumbers{"an ordinary window", 37, 29, 430, 380, true},
       }) {
    SCOPED_TRACE(k.name);
    MemorySettings settings;
    settings.SetInt(WindowPlacement::kSection, "Left", k.left);
    settings.SetInt(WindowPlacement::kSection, "Top", k.top);
    settings.SetInt(WindowPlacement::kSection, "Width", k.width);
    settings.SetInt(WindowPlacement::kSection, "Height", k.height);
    WindowPlacement placement;
    placement.Load(settings);
    ASSERT_TRUE(placement.Geometry());
    const QRect kept = *placement.Geometry();
    // No larger than the screens span, and no farther off them than beside
    // them: every corner a rectangle can compute without overflow.
    EXPECT_EQ(kept.width(), std::min(k.width, room.width()));
    EXPECT_EQ(kept.height(), std::min(k.height, room.height()));
    EXPECT_GE(kept.right(), room.left() - 1);
    EXPECT_LE(kept.left(), room.right() + 1);
    EXPECT_GE(kept.bottom(), room.top() - 1);
    EXPECT_LE(kept.top(), room.bottom() + 1);
    if (k.onAScreen) {
      EXPECT_EQ(kept.topLeft(), QPoint(k.left, k.top));
    }

    // The window gets the size as far as its screen holds it, and the place
    // only when that is on a screen.
    QWidget window;
    placement.Restore(window);
    const QRect screenRoom = window.screen()->availableGeometry();
    EXPECT_EQ(window.width(), std::min(k.width, screenRoom.width()));
    EXPECT_EQ(window.height(), std::min(k.height, screenRoom.height()));
    if (k.onAScreen) {
      EXPECT_EQ(window.pos(), QPoint(k.left, k.top));
    } else {
      EXPECT_TRUE(room.contains(window.pos()));
    }
  }
}

}  // namespace
}  // namespace gem
