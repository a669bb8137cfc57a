#pragma once
// The program's own images: toolbar buttons, the images of the drop-down
// menus' items and the application icon, drawn as vector shapes so that they
// stay sharp at any size and need no image files.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace gem {

// The image of a command at that size (and at twice that size for screens
// with two device pixels per point); a null icon for a command without one.
QIcon CommandIcon(int commandId, QSize size);
QPixmap CommandPixmap(int commandId, QSize size);

// The program's icon: a cut brilliant seen from the side.
QIcon ApplicationIcon();

}  // namespace gem
