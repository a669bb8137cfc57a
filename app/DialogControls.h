#pragma once
// The static controls of the program's forms and dialogs: a text and a
// picture. Both can report clicks (a link or a button drawn as a picture).
// The text expands tabs to stops of eight widths of an "x" and, when
// disabled, is drawn embossed, as the system draws disabled static text.
// The substitute faces are a little wider than the ones the templates were
// laid out for, and a text is never cut short: a text control one line high
// keeps its text on that line and grows to the right, as far as its window
// allows, when the text is wider; a taller one wraps its text and grows
// downwards when it needs more lines (its window makes room).

#include <QFrame>
#include <QImage>

#include <functional>

namespace gem {

class DialogStatic : public QFrame {
public:
  DialogStatic(const QString& text, Qt::Alignment alignment, QWidget* parent);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  QColor TextColour() const { return textColour_; }
  void SetTextColour(const QColor& colour);
  // Widens a one-line control to its text, or lengthens a taller one
  // (see above).
  void FitText();
  // Called when the control is clicked; none: clicks are not reported.
  void SetClicked(std::function<void()> clicked) { clicked_ = std::move(clicked); }
  // How the text is drawn in the control's contents: its alignment, tabs
  // expanded, on one line or wrapped.
  int TextFlags() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool IsOneLine() const;

  QString text_;
  Qt::Alignment alignment_;
  QColor textColour_;
  std::function<void()> clicked_;
};

class DialogPicture : public QWidget {
public:
  explicit DialogPicture(QImage bitmap, QWidget* parent);

  // The bitmap shown at the control's top left; the recolouring helpers
  // change it in place (BitmapColours.h).
  QImage& Bitmap() { return bitmap_; }
  const QImage& Bitmap() const { return bitmap_; }
  void SetClicked(std::function<void()> clicked) { clicked_ = std::move(clicked); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QImage bitmap_;
  std::function<void()> clicked_;
};

// Widens control to neededWidth when it is narrower, keeping its left edge
// and as far as its window allows: the fit of one-line texts of the
// templates' controls.
void WidenWithinWindow(QWidget& control, int neededWidth);

// The text colour a static control of a dialog gets when its owner names
// none: the colour value equal to the kind of control-colour request a
// static makes (6), a near black.
inline constexpr int kStaticColourRequest = 6;
QColor NearBlackOfRequest(int request);

}  // namespace gem
