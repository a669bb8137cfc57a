#pragma once
// Forms and dialogs laid out as dialog templates: a table of controls, each
// with its number, kind, text or bitmap and place in dialog units (a
// quarter of the font's average character width across, an eighth of its
// height down), built into child widgets of a window in table order. The
// table order is the tab order, and a control marked as starting a group
// begins a new group of controls, which the bitmap recolouring walks
// (BitmapColours.h).

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>

namespace gem {

// A control that is never looked up by its number.
inline constexpr int kNoControlId = -1;

enum class ControlKind {
  kStaticText,
  kPicture,      // shows the bitmap resource named
  kTrackButton,  // CTrackLookButton (TrackLookButton.h)
  kPushButton,
  kProgressBar,
  kGroupBox,
};

// Style bits of a control.
enum ControlStyle : std::uint32_t {
  kStyleNone = 0,
  kStyleGroup = 1u << 0,  // starts a group
  kStyleDisabled = 1u << 1,
  kStyleHidden = 1u << 2,
  kStyleNotify = 1u << 3,   // a static that reports clicks
  kStyleCentred = 1u << 4,  // centred text
  kStyleSunken = 1u << 5,   // a sunken edge inside a raised frame
  kStyleTransparent = 1u << 6,
};

struct DluRect {
  int x, y, width, height;
};

struct DialogControl {
  int id;
  ControlKind kind;
  const char* text;  // none for pictures and progress bars
  int bitmap;        // pictures: the bitmap resource's number
  DluRect rect;
  std::uint32_t style;
};

// The pixels of a dialog unit for a font: as the system's dialog manager
// has it, the average width of the 52 letters and the font's height.
class DialogUnits {
public:
  explicit DialogUnits(const QFont& font);
  QRect ToPixels(const DluRect& r) const;
  QSize ToPixels(int width, int height) const;

private:
  int baseWidth_;
  int baseHeight_;
};

// Builds the controls of the table into window, whose font the template's
// is; the window takes the template's size.
void BuildDialogControls(QWidget& window, std::span<const DialogControl> controls, int widthDlu, int heightDlu);

// A control's number (kNoControlId for a widget that is not a control).
int DialogControlId(const QWidget* control);
// The window's control of that number; null when it has none.
QWidget* FindDialogItem(const QWidget& window, int id);
template <class T>
T* DialogItem(const QWidget& window, int id) {
  return dynamic_cast<T*>(FindDialogItem(window, id));
}
// The next control of control's group in tab order, wrapping from the last
// control of the group to its first; null for a widget that is not one of
// the window's controls.
QWidget* NextDialogGroupItem(const QWidget& window, const QWidget* control);

}  // namespace gem
