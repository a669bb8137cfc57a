#pragma once
// The bitmaps of the cut-quality form, its buttons and its dialogs, by
// resource number: our own pictures in the sixteen colours of the system
// palette, drawn without smoothing on the grey key colour RGB(192, 192,
// 192), which the form and the dialogs replace by their face colour when
// they show them.

#include <QImage>

namespace gem {

// The bitmap of a resource number; a null image for a number that has none.
QImage LoadBitmapResource(int id);

}  // namespace gem
