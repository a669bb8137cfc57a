#include "app/WindowsColours.h"

#include <QPalette>

namespace gem {

QColor ToQColor(WindowsColour colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

WindowsColour ToWindowsColour(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return RgbColour(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                   static_cast<std::uint8_t>(rgb.blue()));
}

QColor SystemColourOf(const QWidget& widget, SystemColour which) {
  const QPalette& palette = widget.palette();
  switch (which) {
    // A dialog's background is the face colour, so that what is drawn in
    // it (flat buttons, bitmaps) does not stand out from it.
    case SystemColour::kButtonFace: return palette.color(QPalette::Window);
    case SystemColour::kButtonShadow: return palette.color(QPalette::Dark);
    case SystemColour::kButtonHighlight: return palette.color(QPalette::Light);
    case SystemColour::kWindowFrame: return palette.color(QPalette::WindowText);
  }
  return palette.color(QPalette::WindowText);
}

}  // namespace gem
