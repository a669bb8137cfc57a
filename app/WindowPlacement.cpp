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
constexpr int kNoValue = -1;

}  // namespace

void WindowPlacement::Load(const Settings& settings) {
  const int width = settings.GetInt(kSection, kWidthKey, kNoValue);
  const int height = settings.GetInt(kSection, kHeightKey, kNoValue);
  geometry_.reset();
  if (width > 0 && height > 0) {
    geometry_ =
        QRect(settings.GetInt(kSection, kLeftKey, 0), settings.GetInt(kSection, kTopKey, 0), width, height);
  }
  lastFolder_ = QString::fromStdString(settings.GetText(kSection, kLastFolderKey, ""));
}

void WindowPlacement::Save(Settings& settings) const {
  if (geometry_) {
    settings.SetInt(kSection, kLeftKey, geometry_->x());
    settings.SetInt(kSection, kTopKey, geometry_->y());
    settings.SetInt(kSection, kWidthKey, geometry_->width());
    settings.SetInt(kSection, kHeightKey, geometry_->height());
  }
  settings.SetText(kSection, kLastFolderKey, lastFolder_.toStdString());
}

void WindowPlacement::Take(const QWidget& window) { geometry_ = QRect(window.pos(), window.size()); }

void WindowPlacement::Restore(QWidget& window) const {
  if (!geometry_) return;
  // A window kept on a screen that is no longer there opens where the
  // desktop puts it, at its size as far as the screen it opens on holds it.
  QScreen* screen = QGuiApplication::screenAt(geometry_->center());
  const QRect room = (screen ? screen : window.screen())->availableGeometry();
  window.resize(std::min(geometry_->width(), room.width()), std::min(geometry_->height(), room.height()));
  if (screen) window.move(geometry_->topLeft());
}

}  // namespace gem
