/*
 * Draws a push button by hand from a little state that the mouse and focus handlers keep. They set
 * the look, the hover flag and the pressed flag and then repaint, and paintEvent turns these into
 * a frame, a choice of bitmap and a shift of the content. tracking_ records that the mouse's
 * arrival has been handled, so that enter, move and leave events agree on one crossing. Clicks
 * still come from QAbstractButton, which is why the handlers pass events on to it. Changing the
 * text, the layout or the bitmaps through SetBitmaps also refits the width.
 */
#include "app/TrackLookButton.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/BitmapColours.h"
#include "app/DialogControls.h"
#include "app/WindowsColours.h"
#include "app/res/Bitmaps.h"

namespace gem {
namespace {

// Separate bits of DrawBitmap's flags, each tested on its own with &.
constexpr int kCentreAcross = 1;
constexpr int kCentreDown = 2;

// A bitmap by resource number into slot; false when it has none.
bool LoadInto(QImage& slot, std::uint16_t id) {
  slot = LoadBitmapResource(id);
  return !slot.isNull();
}

}  // namespace

CTrackLookButton::CTrackLookButton(QWidget* parent) : QAbstractButton(parent), keyColour_(kBitmapKeyColour) {
  textColour = SystemWindowsColour(*this, SystemColour::kWindowFrame);
  disabled_ = !isEnabled();
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent could not
  // raise a button that has gone flat under the pointer.
  setMouseTracking(true);
  // paintEvent draws no background, so this fill is what clears the previous text, bitmap and
  // frame.
  setAutoFillBackground(true);
}

bool CTrackLookButton::SetBitmaps(std::uint16_t normalId, std::uint16_t hoverId, std::uint16_t disabledId) {
  if (!LoadBitmaps(normalId, hoverId, disabledId)) return false;
  const WindowsColour face = SystemWindowsColour(*this, SystemColour::kButtonFace);
  ReplaceBitmapColour(normal_, keyColour_, face);
  ReplaceBitmapColour(hover_, keyColour_, face);
  FitText();
  update();
  return true;
}

void CTrackLookButton::SetLayout(std::uint32_t layout) {
  layout_ = layout;
  FitText();
}

void CTrackLookButton::SetText(const QString& text) {
  setText(text);
  FitText();
}

void CTrackLookButton::FitText() {
  // Whichever bitmap the button shows, it has room for the widest.
  const int bitmapWidth = std::max({normal_.width(), hover_.width(), disabledBitmap_.width()});
  const int textWidth = fontMetrics().size(Qt::TextSingleLine, text()).width();
  const bool beside = layout_ == kBitmapRight || layout_ == kBitmapLeft;
  // A 60 pixel text beside a 16 pixel bitmap needs 60 + 5 + 16 = 81, and 91 with both insets.
  // Stacked, the wider one counts: 60, and 70 with the insets. An empty bitmap has width 0 and
  // takes no gap.
  const int content = !beside           ? std::max(textWidth, bitmapWidth)
                      : bitmapWidth > 0 ? textWidth + kBitmapGap + bitmapWidth
                                        : textWidth;
  WidenWithinWindow(*this, content + 2 * kInsetX);
}

bool CTrackLookButton::LoadBitmaps(std::uint16_t normalId, std::uint16_t hoverId, std::uint16_t disabledId) {
  normal_ = QImage();
  hover_ = QImage();
  disabledBitmap_ = QImage();
  if (!LoadInto(normal_, normalId)) return false;
  if (hoverId != 0 && !LoadInto(hover_, hoverId)) return false;
  if (disabledId != 0 && !LoadInto(disabledBitmap_, disabledId)) return false;
  return true;
}

// --- drawing ---

const QImage& CTrackLookButton::ChosenBitmap(bool disabled) const {
  // There is no fallback to the normal bitmap: when this one is empty, paintEvent draws the text
  // alone.
  if (disabled) return disabledBitmap_;
  return hovered_ && !hover_.isNull() ? hover_ : normal_;
}

void CTrackLookButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString label = text();
  int textFlags = Qt::TextSingleLine;
  switch (layout_) {
    case kBitmapTop: textFlags |= Qt::AlignHCenter | Qt::AlignBottom; break;
    case kBitmapBelow: textFlags |= Qt::AlignHCenter | Qt::AlignTop; break;
    default: textFlags |= Qt::AlignLeft | Qt::AlignVCenter; break;
  }
  DrawFrame(painter);
  QRect content = rect().adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
  // Disabled as the window is at this moment.
  const bool disabled = !isEnabled();
  const QImage& bitmap = ChosenBitmap(disabled);
  // Moved before the text and bitmap areas are copied from it, so both sink together while the
  // frame stays.
  if (!disabled && mouseDown_) content.translate(1, 1);

  QRect textRect = content;
  if (!bitmap.isNull()) {
    QRect b = content;
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, label);
    int flags = 0;
    switch (layout_) {
      case kBitmapRight:
        // Only the position moves, the size stays. With a 60 pixel text the bitmap starts at 5 +
        // 60 + 5 = 70, just where FitText left room for it.
        b.translate(textSize.width() + kBitmapGap, 0);
        flags = kCentreDown;
        break;
      case kBitmapLeft:
        textRect.translate(bitmap.width() + kBitmapGap, 0);
        flags = kCentreDown;
        break;
      case kBitmapTop: flags = kCentreAcross; break;
      case kBitmapBelow:
        b.translate(0, textSize.height() + kBitmapGap);
        flags = kCentreAcross;
        break;
      default: break;
    }
    DrawBitmap(painter, b, flags, bitmap);
  }
  if (disabled) {
    // Embossed: a light copy one pixel down and right, the text in the
    // shadow colour over it.
    painter.setPen(SystemColourOf(*this, SystemColour::kButtonHighlight));
    painter.drawText(textRect.translated(1, 1), textFlags, label);
    painter.setPen(SystemColourOf(*this, SystemColour::kButtonShadow));
    painter.drawText(textRect, textFlags, label);
  } else {
    painter.setPen(ToQColor(textColour));
    painter.drawText(textRect, textFlags, label);
  }
}

void CTrackLookButton::DrawFrame(QPainter& painter) const {
  QColor topLeft, bottomRight;
  switch (look_) {
    case kPressed:
      topLeft = SystemColourOf(*this, SystemColour::kButtonShadow);
      bottomRight = SystemColourOf(*this, SystemColour::kButtonHighlight);
      break;
    case kRaised:
      topLeft = SystemColourOf(*this, SystemColour::kButtonHighlight);
      bottomRight = SystemColourOf(*this, SystemColour::kButtonShadow);
      break;
    default:
      // Both edges in the face colour: no frame shows.
      topLeft = bottomRight = SystemColourOf(*this, SystemColour::kButtonFace);
      break;
  }
  // QRect's right and bottom are the last pixels inside, so all four lines fall within the button.
  // The bottom and right lines come last and give their colour to the two corners shared with the
  // first pair.
  const QRect r = rect();
  painter.setPen(topLeft);
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

void CTrackLookButton::DrawBitmap(QPainter& painter, const QRect& b, int flags, const QImage& bitmap) {
  // Halves rounded towards zero, as integer division does.
  const int dx = (bitmap.width() - b.width()) / 2;
  const int dy = (bitmap.height() - b.height()) / 2;
  QPoint to = b.topLeft();
  QPoint from(0, 0);
  // A bitmap 20 wide in an area of 16 gives dx = 2, and its columns 2 to 17 are shown. One 10 wide
  // gives dx = -3 and moves 3 to the right. Down works alike.
  if (flags & kCentreAcross) {
    if (dx >= 1) from.setX(dx);
    else to.rx() += -dx;
  }
  if (flags & kCentreDown) {
    if (dy < 1) to.ry() += -dy;
    else from.setY(dy);
  }
  // Only the bitmap's own pixels.
  const QRect source = QRect(from, b.size()).intersected(bitmap.rect());
  // Nothing is left to copy when the button is too small to have room inside its insets.
  if (source.isEmpty()) return;
  painter.drawImage(to, bitmap, source);
}

// repaint() draws at once, where update() would wait for the event loop. The double click handler
// depends on this: it sets the look back to flat before it returns, and a later drawing would miss
// the pressed look.
void CTrackLookButton::Redraw() { repaint(); }

// --- mouse and focus ---

void CTrackLookButton::OnMouseEnter(Qt::MouseButtons buttons) {
  // Taken from the event because OnMouseLeave clears the flag: a press dragged out and back in
  // looks pressed again.
  mouseDown_ = (buttons & Qt::LeftButton) != 0;
  look_ = mouseDown_ ? kPressed : kRaised;
  hovered_ = true;
  Redraw();
}

void CTrackLookButton::OnMouseLeave() {
  look_ = kFlat;
  mouseDown_ = false;
  hovered_ = false;
  Redraw();
}

void CTrackLookButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // mouseMoveEvent may already have handled this arrival.
  if (tracking_) return;
  tracking_ = true;
  OnMouseEnter(event->buttons());
}

void CTrackLookButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (!tracking_) return;
  tracking_ = false;
  OnMouseLeave();
}

void CTrackLookButton::mouseMoveEvent(QMouseEvent* event) {
  QAbstractButton::mouseMoveEvent(event);
  // While a button is held Qt keeps sending moves from outside the widget, and that is how a drag
  // off the button is noticed. A flat look during tracking, as after a loss of focus or a double
  // click, falls through, so the next move inside raises the button again.
  if (tracking_ && look_ != kFlat) {
    if (rect().contains(event->position().toPoint())) return;
    OnMouseLeave();
    tracking_ = false;
    return;
  }
  // The mouse came (back) over the button.
  if (!rect().contains(event->position().toPoint())) return;
  tracking_ = true;
  OnMouseEnter(event->buttons());
}

void CTrackLookButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractButton::mousePressEvent(event);
    return;
  }
  mouseDown_ = true;
  // A pressed button shows its normal bitmap, and goes on doing so after the release until the
  // mouse enters anew.
  hovered_ = false;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  look_ = kPressed;
  QAbstractButton::mousePressEvent(event);
  Redraw();
}

void CTrackLookButton::mouseReleaseEvent(QMouseEvent* event) {
  // After a drag off the button the flag is already false, so a release outside leaves the look
  // flat.
  if (event->button() == Qt::LeftButton && mouseDown_) {
    mouseDown_ = false;
    if (hasFocus()) {
      look_ = kRaised;
      Redraw();
    } else {
      setFocus(Qt::MouseFocusReason);
    }
  }
  // Cleared before the base call, since the owner's click handler runs inside that call and should
  // find the press ended.
  mouseDown_ = false;
  // The button's own handling sends the click to the owner.
  QAbstractButton::mouseReleaseEvent(event);
}

void CTrackLookButton::mouseDoubleClickEvent(QMouseEvent* event) {
  mouseDown_ = true;
  // Without the focus, a double click only takes it: the base class sees no press, so the release
  // that follows makes no click.
  if (!hasFocus()) {
    setFocus(Qt::MouseFocusReason);
    return;
  }
  look_ = kPressed;
  Redraw();
  // A double click is a press to the button's own handling.
  QAbstractButton::mousePressEvent(event);
  // Not redrawn here, so the pressed look stays on screen until the next repaint.
  look_ = kFlat;
}

void CTrackLookButton::focusOutEvent(QFocusEvent* event) {
  // tracking_ is left as it is, so the next move over the button counts as a new arrival and
  // raises it.
  look_ = kFlat;
  hovered_ = false;
  QAbstractButton::focusOutEvent(event);
  Redraw();
}

void CTrackLookButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) disabled_ = !isEnabled();
  QAbstractButton::changeEvent(event);
}

}  // namespace gem
