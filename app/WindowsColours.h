#pragma once
// Colours as the cut-quality form and its dialogs handle them: Windows
// colour values (red in the low byte, platform/WindowsColour.h), and the four
// system colours their drawing asks for, taken from the widget's palette:
// the face (the background dialogs and buttons are drawn on), the shadow and
// highlight of three-dimensional edges, and the colour of window frames.

#include <QColor>
#include <QWidget>

#include "platform/WindowsColour.h"

namespace gem {

enum class SystemColour {
  kButtonFace,       // the dialog's own background
  kButtonShadow,     // the dark edge of a raised or sunken frame
  kButtonHighlight,  // the light edge
  kWindowFrame,      // frames and plain text
};

QColor ToQColor(WindowsColour colour);
WindowsColour ToWindowsColour(const QColor& colour);

QColor SystemColourOf(const QWidget& widget, SystemColour which);
inline WindowsColour SystemWindowsColour(const QWidget& widget, SystemColour which) {
  return ToWindowsColour(SystemColourOf(widget, which));
}

// The grey that the program's bitmaps have as background, replaced by the
// face colour when they are shown.
inline constexpr WindowsColour kBitmapKeyColour = RgbColour(192, 192, 192);

}  // namespace gem
