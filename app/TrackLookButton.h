#pragma once
// CTrackLookButton: a flat push button with a bitmap beside its text that
// rises while the mouse is over it (showing its second bitmap), sinks while
// it is pressed (its content one pixel down and right) and is flat again
// once the mouse has left. Disabled, it shows its text embossed and its
// disabled bitmap, if any. The cut-quality form's result lines are such
// buttons.

#include <QAbstractButton>
#include <QImage>

#include <cstdint>

#include "platform/WindowsColour.h"

namespace gem {

class CTrackLookButton : public QAbstractButton {
public:
  // How the button looks: no frame, sunken, raised.
  enum Look : int { kFlat = 0, kPressed = 1, kRaised = 2 };
  // Where the bitmap stands: right of the text, left of it, above it (text
  // at the bottom), below it (text at the top).
  enum Layout : std::uint32_t { kBitmapRight = 0, kBitmapLeft = 1, kBitmapTop = 2, kBitmapBelow = 3 };
  // The gap between the bitmap and the text, and the content's inset.
  static constexpr int kBitmapGap = 5;
  static constexpr int kInsetX = 5;
  static constexpr int kInsetY = 2;

  explicit CTrackLookButton(QWidget* parent = nullptr);

  // LoadBitmaps, then on success the key colour of the normal and the
  // hover bitmap becomes the face colour (the disabled one keeps its own).
  bool SetBitmaps(std::uint16_t normalId, std::uint16_t hoverId, std::uint16_t disabledId);
  // Empties the three bitmaps, then loads them: the normal one must load;
  // a hover or disabled id of 0 leaves that one empty, another must load.
  // False at the first that fails (those loaded before it stay).
  bool LoadBitmaps(std::uint16_t normalId, std::uint16_t hoverId, std::uint16_t disabledId);
  void SetLayout(std::uint32_t layout);
  // The text, with the button widened to it (FitText).
  void SetText(const QString& text);
  // Widens the button, to the right and as far as its window allows, when
  // its text and bitmap need more room than it has: the substitute faces
  // are a little wider than the one the form was laid out for, and a result
  // line is never cut short.
  void FitText();

  // The text's colour; its owner writes it, the next drawing shows it.
  WindowsColour textColour;

  // What the drawing goes by, for the owner and for tests.
  int GetLook() const { return look_; }
  bool IsHovered() const { return hovered_; }
  const QImage& NormalBitmap() const { return normal_; }
  const QImage& HoverBitmap() const { return hover_; }
  const QImage& DisabledBitmap() const { return disabledBitmap_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void OnMouseEnter(Qt::MouseButtons buttons);
  void OnMouseLeave();
  void Redraw();
  void DrawFrame(QPainter& painter) const;
  // Copies the part of bitmap that fits b: centred across (flags & 1) by
  // showing its middle when wider, by moving right when narrower; centred
  // down (flags & 2) likewise.
  static void DrawBitmap(QPainter& painter, const QRect& b, int flags, const QImage& bitmap);
  const QImage& ChosenBitmap(bool disabled) const;

  WindowsColour keyColour_;
  bool hovered_ = false;
  QImage normal_;
  QImage hover_;
  QImage disabledBitmap_;
  std::uint32_t layout_ = kBitmapRight;
  bool disabled_ = false;
  bool mouseDown_ = false;
  int look_ = kFlat;
  bool tracking_ = false;
};

}  // namespace gem
