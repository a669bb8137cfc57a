#pragma once
// The grey background of the program's bitmaps (RGB(192, 192, 192)) made
// the colour of the window they are shown on: every pixel of one colour
// replaced by another, in one bitmap or in the pictures of a group of a
// window's controls.

#include <QImage>
#include <QWidget>

#include "platform/WindowsColour.h"

namespace gem {

// Every pixel of colour from becomes to, row by row from the top; nothing
// for a null bitmap.
void ReplaceBitmapColour(QImage& bitmap, WindowsColour from, WindowsColour to);

// From the window's control of that number, every control of its group in
// tab order (wrapping to the group's first control until the walk is back
// where it started) that shows a bitmap gets ReplaceBitmapColour. Nothing
// when the window has no such control.
void RecolourDlgItemBitmap(QWidget& window, int controlId, WindowsColour from, WindowsColour to);

}  // namespace gem
