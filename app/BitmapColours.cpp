/*
 * Swaps one exact colour for another in an image, or in the pictures of a dialog's control group,
 * which are then repainted.
 */
#include "app/BitmapColours.h"

#include "app/DialogControls.h"
#include "app/DialogTemplate.h"
#include "app/WindowsColours.h"

namespace gem {

void ReplaceBitmapColour(QImage& bitmap, WindowsColour from, WindowsColour to) {
  if (bitmap.isNull()) return;
  // In this format a pixel is one QRgb with full alpha, just as QColor::rgb() gives it, so whole
  // values can be compared.
  if (bitmap.format() != QImage::Format_RGB32) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  const QRgb source = ToQColor(from).rgb();
  const QRgb target = ToQColor(to).rgb();
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x)
      if (row[x] == source) row[x] = target;
  }
}

void RecolourDlgItemBitmap(QWidget& window, int controlId, WindowsColour from, WindowsColour to) {
  QWidget* const first = FindDialogItem(window, controlId);
  QWidget* control = first;
  while (control) {
    if (auto* picture = dynamic_cast<DialogPicture*>(control)) {
      ReplaceBitmapColour(picture->Bitmap(), from, to);
      picture->update();
    }
    control = NextDialogGroupItem(window, control);
    // The group walk wraps round and would not end by itself.
    if (control == first) break;
  }
}

}  // namespace gem
