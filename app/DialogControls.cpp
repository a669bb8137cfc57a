/*
 * Draws the static text and picture controls of the dialogs and reports clicks on them through an
 * optional callback. A text control measures and paints with the same TextFlags, so the room
 * FitText makes matches what paintEvent draws. Its current height decides between one line and
 * wrapping, so it needs its geometry before FitText is called.
 */
#include "app/DialogControls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/WindowsColours.h"

#include <algorithm>

namespace gem {

QColor NearBlackOfRequest(int request) { return QColor(request, 0, 0); }

void WidenWithinWindow(QWidget& control, int neededWidth) {
  if (!control.parentWidget() || neededWidth <= control.width()) return;
  // Room is counted from the control's left edge to the window's right edge. At x 20 in a window
  // 100 wide there are 80 pixels, so a text needing 120 gets 80. The inner max keeps a control
  // that already reaches past the edge from shrinking.
  const int room = control.parentWidget()->width() - control.x();
  control.resize(std::min(neededWidth, std::max(room, control.width())), control.height());
}

DialogStatic::DialogStatic(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QFrame(parent), text_(text), alignment_(alignment), textColour_(NearBlackOfRequest(kStaticColourRequest)) {}

void DialogStatic::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // Fitting only ever grows the control; a shorter text leaves its size as it is.
  FitText();
  update();
}

void DialogStatic::SetTextColour(const QColor& colour) {
  if (colour == textColour_) return;
  textColour_ = colour;
  update();
}

// With a font 13 pixels high, a control 20 high is one line (20 < 26) and one 26 high wraps.
// FitText widens the first kind and lengthens the second, so neither changes kind by being fitted.
bool DialogStatic::IsOneLine() const { return height() < 2 * fontMetrics().height(); }

int DialogStatic::TextFlags() const {
  // Tab stops every eight widths of an "x", as the system's text drawing
  // has them.
  return static_cast<int>(alignment_) | Qt::TextExpandTabs | (IsOneLine() ? Qt::TextSingleLine : Qt::TextWordWrap);
}

void DialogStatic::FitText() {
  if (!parentWidget()) return;
  if (!IsOneLine()) {
    // The width is fixed and the height left open, so the measured height is that of all the
    // wrapped lines. The frame is added on both sides because the text is drawn inside it.
    const QRect lines(0, 0, contentsRect().width(), QWIDGETSIZE_MAX);
    const int needed = fontMetrics().boundingRect(lines, TextFlags(), text_).height() + 2 * frameWidth();
    if (needed > height()) resize(width(), needed);
    return;
  }
  WidenWithinWindow(
      *this, fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, height()), TextFlags(), text_).width() +
                 2 * frameWidth());
}

void DialogStatic::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect();
  if (isEnabled()) {
    painter.setPen(textColour_);
    painter.drawText(area, TextFlags(), text_);
    return;
  }
  // Disabled: embossed, a light copy one pixel down and right under the
  // text in the shadow colour.
  painter.setPen(SystemColourOf(*this, SystemColour::kButtonHighlight));
  // The light copy has to come first, so that the shadow-coloured text lies on top of it.
  painter.drawText(area.translated(1, 1), TextFlags(), text_);
  painter.setPen(SystemColourOf(*this, SystemColour::kButtonShadow));
  painter.drawText(area, TextFlags(), text_);
}

void DialogStatic::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // The release must fall inside the control, so dragging off before letting go cancels the click.
  if (clicked_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked_();
}

DialogPicture::DialogPicture(QImage bitmap, QWidget* parent) : QWidget(parent), bitmap_(std::move(bitmap)) {}

void DialogPicture::paintEvent(QPaintEvent*) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), bitmap_);
}

void DialogPicture::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (clicked_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked_();
}

}  // namespace gem
