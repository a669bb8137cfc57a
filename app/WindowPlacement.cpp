#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace gem {
namespace {

constexpr char kLeftKey[] = "Left";
constexpr char kTopKey[] = "Top";
constexpr char kWidthKey[] = "Width";
constexpr char kHeightKey[] = "Height";
constexpr char kLastFolderKey[] = "Last Folder";
constexpr char kGeometryKey[] = "Geometry";
constexpr int kNoValue = -1;

// What all the screens span together; without a screen, the room of the
// largest window there may be.
QRect DesktopRoom() {
  QRect room;
  for (const QScreen* screen : QGuiApplication::screens()) room |= screen->geometry();
  return room.isEmpty() ? QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : room;
}

// The kept size and place, clamped to the screens before any arithmetic
// (numbers as large as the settings may hold would overflow the rectangle's
// own): the size no larger than the screens span, the place no farther off
// them than beside them, so that a place on no screen stays on none.
QRect ClampedToScreens(int left, int top, int width, int height) {
  const QRect room = DesktopRoom();
  width = std::min(width, room.width());
  height = std::min(height, room.height());
  left = std::clamp(left, room.left() - width, room.right() + 1);
  top = std::clamp(top, room.top() - height, room.bottom() + 1);
  return QRect(left, top, width, height);
}

}  // namespace

void WindowPlacement::Load(const Settings& settings) {
  const int width = settings.GetInt(kSection, kWidthKey, kNoValue);
  const int height = settings.GetInt(kSection, kHeightKey, kNoValue);
  geometry_.reset();
  if (width > 0 && height > 0) {
    geometry_ = ClampedToScreens(settings.GetInt(kSection, kLeftKey, 0), settings.GetInt(kSection, kTopKey, 0),
                                 width, height);
  }
  lastFolder_ = QString::fromStdString(settings.GetText(kSection, kLastFolderKey, ""));
  const std::string state = settings.GetText(kSection, kGeometryKey, "");
  windowState_ = QByteArray::fromBase64(QByteArray::fromStdString(state));
}

void WindowPlacement::Save(Settings& settings) const {
  if (geometry_) {
    settings.SetInt(kSection, kLeftKey, geometry_->x());
    settings.SetInt(kSection, kTopKey, geometry_->y());
    settings.SetInt(kSection, kWidthKey, geometry_->width());
    settings.SetInt(kSection, kHeightKey, geometry_->height());
  }
  settings.SetText(kSection, kLastFolderKey, lastFolder_.toStdString());
  if (!windowState_.isEmpty()) settings.SetText(kSection, kGeometryKey, windowState_.toBase64().toStdString());
}

void WindowPlacement::Take(const QWidget& window) {
  // A maximised or full-screen window's numbers are the size it had
  // before, the one it gets back when it is restored.
  const bool normal = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  geometry_ = normal ? QRect(window.pos(), window.size()) : window.normalGeometry();
  windowState_ = window.saveGeometry();
}

void WindowPlacement::Restore(QWidget& window) const {
  // Qt's account fits the window to the screens there are now as well.
  if (!windowState_.isEmpty() && window.restoreGeometry(windowState_)) return;
  if (!geometry_) return;
  // A window kept on a screen that is no longer there opens where the
  // desktop puts it, at its size as far as the screen it opens on holds it.
  QScreen* screen = QGuiApplication::screenAt(geometry_->center());
  const QRect room = (screen ? screen : window.screen())->availableGeometry();
  window.resize(std::min(geometry_->width(), room.width()), std::min(geometry_->height(), room.height()));
  if (screen) window.move(geometry_->topLeft());
}

}  // namespace gem
