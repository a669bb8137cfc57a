/*
 * Turns a table of control descriptions into child widgets of a window and later answers questions
 * about them by number and group. BuildDialogControls measures the window's font, converts dialog
 * units to pixels, makes each widget and records it in a ControlTable attached to the window.
 * DialogControlId, FindDialogItem and NextDialogGroupItem find that table again through the
 * window, so they have results only for windows built here.
 */
#include "app/DialogTemplate.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

#include "app/DialogControls.h"
#include "app/TrackLookButton.h"
#include "app/res/Bitmaps.h"

namespace gem {
namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The window's controls in table order with their numbers and group marks.
// The order is kept here, not taken from the window's children, whose order
// follows the stacking (a control raised above another moves).
class ControlTable : public QObject {
public:
  struct Entry {
    // Becomes null when the widget is destroyed, so the table holds no dangling pointers.
    QPointer<QWidget> widget;
    int id;
    bool groupStart;
  };
  // As a child object of the window, the table is deleted along with it and can be found by its
  // name.
  explicit ControlTable(QWidget* window) : QObject(window) { setObjectName(QString::fromLatin1(kName)); }
  static constexpr char kName[] = "gem dialog controls";
  std::vector<Entry> entries;

  int IndexOf(const QWidget* control) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].widget == control) return static_cast<int>(i);
    return -1;
  }
};

const ControlTable* TableOf(const QWidget& window) {
  // By name: the table has no meta-object of its own to be cast by.
  return dynamic_cast<const ControlTable*>(
      window.findChild<QObject*>(QString::fromLatin1(ControlTable::kName), Qt::FindDirectChildrenOnly));
}

// Scales and rounds to the nearest whole number, halves upwards, for values that are not negative:
// 7 units at base 6 and divisor 4 give (42 + 2) / 4 = 11.
int Round(int value, int base, int divisor) { return (value * base + divisor / 2) / divisor; }

QWidget* MakeStatic(const DialogControl& c, QWidget& window) {
  const Qt::Alignment alignment =
      (c.style & kStyleCentred) ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
  auto* text = new DialogStatic(QString::fromUtf8(c.text), alignment, &window);
  if (c.style & kStyleSunken) {
    text->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    text->setLineWidth(2);
  }
  if (c.style & kStyleTransparent) text->setAttribute(Qt::WA_TranslucentBackground);
  return text;
}

// Each widget is made with the window as its parent, which then owns it. A new ControlKind needs
// its case here, because BuildDialogControls expects a widget for every row.
QWidget* MakeControl(const DialogControl& c, QWidget& window) {
  switch (c.kind) {
    case ControlKind::kStaticText: return MakeStatic(c, window);
    case ControlKind::kPicture: return new DialogPicture(LoadBitmapResource(c.bitmap), &window);
    case ControlKind::kTrackButton: {
      auto* button = new CTrackLookButton(&window);
      button->setText(QString::fromUtf8(c.text));
      return button;
    }
    case ControlKind::kPushButton: return new QPushButton(QString::fromUtf8(c.text), &window);
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(&window);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::kGroupBox: {
      auto* box = new QGroupBox(QString::fromUtf8(c.text), &window);
      // A group box's title asks for its colour as a static text does.
      QPalette colours = box->palette();
      colours.setColor(QPalette::WindowText, NearBlackOfRequest(kStaticColourRequest));
      box->setPalette(colours);
      return box;
    }
  }
  return nullptr;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QString::fromLatin1(kLetters));
  // The average letter width, rounded: 52 letters measuring 312 pixels give 312 / 26 = 12, then
  // (12 + 1) / 2 = 6.
  baseWidth_ = (letters / 26 + 1) / 2;
  baseHeight_ = metrics.height();
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a base of 6 by 13, a control of 50 by 14 units becomes 75 by 23 pixels.
QRect DialogUnits::ToPixels(const DluRect& r) const {
  return QRect(Round(r.x, baseWidth_, 4), Round(r.y, baseHeight_, 8), Round(r.width, baseWidth_, 4),
               Round(r.height, baseHeight_, 8));
}

QSize DialogUnits::ToPixels(int width, int height) const {
  return QSize(Round(width, baseWidth_, 4), Round(height, baseHeight_, 8));
}

void BuildDialogControls(QWidget& window, std::span<const DialogControl> controls, int widthDlu, int heightDlu) {
  // The font is measured once, here, so the window must have its final font before this call.
  const DialogUnits units(window.font());
  window.setFixedSize(units.ToPixels(widthDlu, heightDlu));
  auto* table = new ControlTable(&window);
  for (const DialogControl& c : controls) {
    QWidget* widget = MakeControl(c, window);
    widget->setGeometry(units.ToPixels(c.rect));
    widget->setEnabled(!(c.style & kStyleDisabled));
    widget->setVisible(!(c.style & kStyleHidden));
    // Fitting comes after setGeometry because it starts from the control's height, width and
    // position.
    if (auto* text = dynamic_cast<DialogStatic*>(widget)) text->FitText();
    if (auto* button = dynamic_cast<CTrackLookButton*>(widget)) button->FitText();
    table->entries.push_back({widget, c.id, (c.style & kStyleGroup) != 0});
  }
}

int DialogControlId(const QWidget* control) {
  // The table is looked for on the direct parent only, so a widget nested inside a control has no
  // number.
  const ControlTable* table = control && control->parentWidget() ? TableOf(*control->parentWidget()) : nullptr;
  const int index = table ? table->IndexOf(control) : -1;
  return index < 0 ? kNoControlId : table->entries[static_cast<std::size_t>(index)].id;
}

QWidget* FindDialogItem(const QWidget& window, int id) {
  const ControlTable* table = TableOf(window);
  // kNoControlId is what controls without a number report, so it cannot be searched for. If a
  // number occurs twice, the first entry in table order is returned.
  if (!table || id == kNoControlId) return nullptr;
  for (const ControlTable::Entry& entry : table->entries)
    if (entry.id == id) return entry.widget;
  return nullptr;
}

QWidget* NextDialogGroupItem(const QWidget& window, const QWidget* control) {
  const ControlTable* table = TableOf(window);
  const int index = table ? table->IndexOf(control) : -1;
  if (index < 0) return nullptr;
  const auto& entries = table->entries;
  // Steps back to the entry that opens the group; the start of the table counts as one even
  // without a mark.
  int first = index;
  while (first > 0 && !entries[static_cast<std::size_t>(first)].groupStart) --first;
  const std::size_t next = static_cast<std::size_t>(index) + 1;
  // With five entries and group marks on 0 and 3, the entry after 1 is 2. From 2 the next one
  // opens another group, so the walk returns to 0; from 4 the table ends, so it returns to 3.
  if (next < entries.size() && !entries[next].groupStart) return entries[next].widget;
  return entries[static_cast<std::size_t>(first)].widget;
}

}  // namespace gem
