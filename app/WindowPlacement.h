#pragma once
// Where the main window was and the folder a file was last opened from,
// kept in the settings beside the recent files (section "Window"), so that
// the program starts as the user left it: at the window's last size and,
// when that place is still on a screen, at its last position, maximised
// when it was (with the size it had before, for when it is restored), and
// the Open dialog starts in the last folder.
//
// Qt's own account of the window (its normal geometry and its state) is
// kept under "Geometry"; the normal size and place are kept as numbers too,
// and a settings file with only those (an older one) still gives them.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <optional>

#include "platform/Settings.h"

class QWidget;

namespace gem {

class WindowPlacement {
public:
  static constexpr char kSection[] = "Window";

  // Reads what the settings hold; a size that is not there, or not a size,
  // is none.
  void Load(const Settings& settings);
  void Save(Settings& settings) const;

  // The window's size, place and state now.
  void Take(const QWidget& window);
  // Gives the window the kept geometry and state; without those, the kept
  // size (no larger than the screen's available room) and, when it lies on
  // a screen, the kept place; nothing without a kept size.
  void Restore(QWidget& window) const;

  const std::optional<QRect>& Geometry() const { return geometry_; }
  const QString& LastFolder() const { return lastFolder_; }
  void SetLastFolder(const QString& folder) { lastFolder_ = folder; }

private:
  std::optional<QRect> geometry_;  // the frame's top left and the window's size
  QByteArray windowState_;         // QWidget::saveGeometry's, empty when none is kept
  QString lastFolder_;
};

}  // namespace gem
