#include "app/res/Bitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace gem {
namespace {

// The sixteen colours of the system palette that the pictures use; the
// silver of the palette is the key colour and is never drawn.
const QColor kKey(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
[[maybe_unused]] const QColor kMaroon(128, 0, 0);  // in the palette, in no picture
const QColor kGreen(0, 128, 0);
const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kPurple(128, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kAqua(0, 255, 255);

// The colours of a button's picture: dull while the mouse is elsewhere,
// lit while it is over the button.
struct Shades {
  QColor stone, edge, light, dark;
};
Shades ButtonShades(bool lit) {
  return lit ? Shades{kAqua, kNavy, kYellow, kBlack} : Shades{kTeal, kBlack, kOlive, kGrey};
}

QPolygon Octagon(int cx, int cy, int r) {
  QPolygon polygon;
  for (int i = 0; i < 8; ++i) {
    const double a = (i + 0.5) * std::numbers::pi / 4;
    polygon << QPoint(cx + static_cast<int>(std::lround(r * std::cos(a))),
                      cy + static_cast<int>(std::lround(r * std::sin(a))));
  }
  return polygon;
}

// A brilliant from above, its table an octagon of half the girdle's size.
void StoneFromAbove(QPainter& p, int cx, int cy, int r, const QColor& stone, const QColor& edge) {
  p.setPen(edge);
  p.setBrush(stone);
  const QPolygon girdle = Octagon(cx, cy, r);
  p.drawPolygon(girdle);
  const QPolygon table = Octagon(cx, cy, r / 2);
  p.drawPolygon(table);
  for (int i = 0; i < 8; ++i) p.drawLine(girdle[i], table[i]);
}

// A brilliant from the side in the rectangle r: crown above, pavilion
// below down to the culet.
void StoneFromSide(QPainter& p, const QRect& r, const QColor& crown, const QColor& pavilion) {
  const int girdleY = r.top() + r.height() * 3 / 10;
  const int tableInset = r.width() / 4;
  p.setPen(kBlack);
  p.setBrush(crown);
  p.drawPolygon(QPolygon({QPoint(r.left() + tableInset, r.top()), QPoint(r.right() - tableInset, r.top()),
                          QPoint(r.right(), girdleY), QPoint(r.left(), girdleY)}));
  p.setBrush(pavilion);
  p.drawPolygon(
      QPolygon({QPoint(r.left(), girdleY), QPoint(r.right(), girdleY), QPoint(r.center().x(), r.bottom())}));
  p.drawLine(QPoint(r.center().x(), girdleY), QPoint(r.center().x(), r.bottom()));
}

void Arrow(QPainter& p, QPoint from, QPoint to, const QColor& colour) {
  p.setPen(QPen(colour, 2));
  p.drawLine(from, to);
  p.setPen(colour);
  p.setBrush(colour);
  p.drawPolygon(QPolygon({to + QPoint(-2, 2), to + QPoint(2, 2), to + QPoint(0, -2)}));
}

// --- the buttons' pictures, 23 x 20 (the fish eye's 23 x 15) ---

void LightReturnMono(QPainter& p, bool lit) {
  const Shades s = ButtonShades(lit);
  StoneFromAbove(p, 11, 12, 7, s.stone, s.edge);
  Arrow(p, QPoint(11, 10), QPoint(11, 2), s.light);
}

void LightReturnStereo(QPainter& p, bool lit) {
  const Shades s = ButtonShades(lit);
  StoneFromAbove(p, 11, 12, 7, s.stone, s.edge);
  Arrow(p, QPoint(8, 10), QPoint(5, 2), s.light);
  Arrow(p, QPoint(14, 10), QPoint(17, 2), s.light);
}

void DarkZone(QPainter& p, bool lit) {
  const Shades s = ButtonShades(lit);
  StoneFromAbove(p, 11, 10, 8, s.stone, s.edge);
  p.setPen(s.dark);
  p.setBrush(s.dark);
  p.drawPolygon(Octagon(11, 10, 3));
}

void Contrast(QPainter& p, bool lit) {
  const Shades s = ButtonShades(lit);
  StoneFromAbove(p, 11, 10, 8, s.stone, s.edge);
  p.setPen(Qt::NoPen);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      p.setBrush((x + y) % 2 ? kWhite : kBlack);
      p.drawRect(7 + 2 * x, 6 + 2 * y, 2, 2);
    }
}

void FishEyeButton(QPainter& p, bool lit) {
  const Shades s = ButtonShades(lit);
  StoneFromAbove(p, 11, 7, 6, s.stone, s.edge);
  p.setPen(lit ? kWhite : kGrey);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPoint(11, 7), 3, 3);
}

// --- the form's pictures ---

void Logo(QPainter& p) { StoneFromSide(p, QRect(2, 6, 26, 20), kAqua, kTeal); }

void GradeDiamonds(QPainter& p) {
  const QColor colours[] = {kRed, kGreen, kTeal, kBlue, kPurple};
  int x = 8;
  for (const QColor& c : colours) {
    p.setPen(kBlack);
    p.setBrush(c);
    p.drawPolygon(QPolygon({QPoint(x, 10), QPoint(x + 7, 3), QPoint(x + 14, 10), QPoint(x + 7, 17)}));
    x += 20;
  }
}

void Bullet(QPainter& p) {
  p.setPen(kNavy);
  p.setBrush(kNavy);
  p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 5), QPoint(3, 9)}));
}

// The dotted lines that tie the result lines together, as a tree.
void DottedLine(QPainter& p, QPoint from, QPoint to) {
  const QPoint step = to.x() == from.x() ? QPoint(0, 2) : QPoint(2, 0);
  for (QPoint at = from; at.x() <= to.x() && at.y() <= to.y(); at += step) p.drawPoint(at);
}

void TreeBranch(QPainter& p, int height) {
  p.setPen(kGrey);
  DottedLine(p, QPoint(3, 0), QPoint(3, height - 1));
  DottedLine(p, QPoint(5, height / 2), QPoint(10, height / 2));
}

void TreeEnd(QPainter& p) {
  p.setPen(kGrey);
  DottedLine(p, QPoint(3, 0), QPoint(3, 5));
  DottedLine(p, QPoint(5, 5), QPoint(10, 5));
}

void NailHead(QPainter& p) {
  StoneFromAbove(p, 11, 10, 8, kWhite, kNavy);
  p.setPen(kBlack);
  p.setBrush(kBlack);
  p.drawPolygon(Octagon(11, 10, 4));
}

void Fire(QPainter& p) {
  StoneFromAbove(p, 11, 10, 8, kWhite, kNavy);
  p.setPen(Qt::NoPen);
  const std::pair<QPoint, QColor> flashes[] = {
      {{7, 7}, kRed}, {{14, 6}, kYellow}, {{15, 12}, kLime}, {{8, 13}, kBlue}, {{11, 10}, kPurple}};
  for (const auto& [at, colour] : flashes) {
    p.setBrush(colour);
    p.drawRect(QRect(at, QSize(3, 3)));
  }
}

void Sparkle(QPainter& p, QPoint at, int r) {
  p.drawLine(at - QPoint(r, 0), at + QPoint(r, 0));
  p.drawLine(at - QPoint(0, r), at + QPoint(0, r));
}

void Scintillation(QPainter& p) {
  StoneFromAbove(p, 11, 10, 8, kNavy, kBlack);
  p.setPen(kWhite);
  Sparkle(p, QPoint(8, 8), 3);
  Sparkle(p, QPoint(15, 12), 2);
  Sparkle(p, QPoint(12, 4), 1);
}

void Help(QPainter& p) {
  p.setPen(kNavy);
  p.setBrush(kBlue);
  p.drawEllipse(QRect(2, 1, 20, 20));
  // A question mark of strokes: the hook, the stem, the dot.
  p.setPen(QPen(kWhite, 2));
  p.drawArc(QRect(8, 5, 8, 7), 180 * 16, -270 * 16);
  p.drawLine(QPoint(12, 12), QPoint(12, 14));
  p.drawPoint(QPoint(12, 17));
}

// The grade scale beside the results: the band colours from the best at
// the top to the worst at the bottom, with a tick between bands.
void GradeScale(QPainter& p, const QSize& size) {
  const QColor colours[] = {kRed, kGreen, kTeal, kBlue, kPurple};
  const int band = (size.height() - 2) / 5;
  for (int i = 0; i < 5; ++i) {
    p.setPen(kBlack);
    p.setBrush(colours[i]);
    p.drawRect(QRect(8, 1 + i * band, 12, band - 1));
    p.drawLine(QPoint(2, 1 + i * band), QPoint(7, 1 + i * band));
  }
  p.drawLine(QPoint(2, 1 + 5 * band - 1), QPoint(7, 1 + 5 * band - 1));
}

// --- the dialogs' pictures ---

void MeasureStone(QPainter& p) { StoneFromAbove(p, 16, 16, 14, kAqua, kNavy); }

// The girdle seen through the table: a ray from the eye enters the table,
// meets the pavilion and goes across to the girdle on the other side.
void GirdleReflection(QPainter& p, const QSize& size) {
  const QRect stone(8, 6, size.width() - 16, size.height() - 12);
  StoneFromSide(p, stone, kAqua, kTeal);
  const int girdleY = stone.top() + stone.height() * 3 / 10;
  p.setPen(QPen(kRed, 1));
  const QPoint eye(stone.center().x() - 6, 0), entry(stone.center().x() - 6, stone.top());
  const QPoint pavilion(stone.center().x() - 6, stone.top() + stone.height() * 7 / 10);
  p.drawLine(eye, entry);
  p.drawLine(entry, pavilion);
  p.drawLine(pavilion, QPoint(stone.right(), girdleY));
}

// A stone from above with the girdle's reflection as a grey ring in the
// table.
void FishEyeRing(QPainter& p, const QSize& size) {
  const int c = size.width() / 2, r = size.width() / 2 - 3;
  StoneFromAbove(p, c, size.height() / 2, r, kAqua, kNavy);
  p.setPen(QPen(kGrey, 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPoint(c, size.height() / 2), r / 3, r / 3);
}

using Painter = void (*)(QPainter&, const QSize&);

struct BitmapEntry {
  int id;
  QSize size;
  Painter paint;
};

#define BUTTON(f, lit) [](QPainter& p, const QSize&) { f(p, lit); }
#define PICTURE(f) [](QPainter& p, const QSize&) { f(p); }

const BitmapEntry kBitmaps[] = {
    {143, {64, 64}, FishEyeRing},
    {144, {23, 15}, BUTTON(FishEyeButton, false)},
    {145, {23, 15}, BUTTON(FishEyeButton, true)},
    {146, {23, 20}, BUTTON(DarkZone, true)},
    {149, {14, 11}, PICTURE(Bullet)},
    {150, {11, 24}, [](QPainter& p, const QSize& s) { TreeBranch(p, s.height()); }},
    {151, {23, 20}, BUTTON(LightReturnMono, true)},
    {152, {23, 20}, BUTTON(LightReturnStereo, true)},
    {153, {11, 11}, PICTURE(TreeEnd)},
    {154, {23, 20}, BUTTON(Contrast, false)},
    {155, {23, 20}, PICTURE(Fire)},
    {156, {23, 20}, PICTURE(Scintillation)},
    {157, {23, 20}, PICTURE(NailHead)},
    {158, {23, 20}, BUTTON(DarkZone, false)},
    {174, {23, 20}, BUTTON(LightReturnStereo, false)},
    {175, {23, 20}, BUTTON(LightReturnMono, false)},
    {176, {32, 32}, PICTURE(MeasureStone)},
    {178, {24, 23}, PICTURE(Help)},
    {181, {24, 145}, GradeScale},
    {184, {30, 33}, PICTURE(Logo)},
    {187, {96, 64}, GirdleReflection},
    {189, {110, 20}, PICTURE(GradeDiamonds)},
    {190, {23, 20}, BUTTON(Contrast, true)},
};

#undef BUTTON
#undef PICTURE

}  // namespace

QImage LoadBitmapResource(int id) {
  for (const BitmapEntry& entry : kBitmaps) {
    if (entry.id != id) continue;
    QImage image(entry.size, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter painter(&image);
    // Sixteen colours and no smoothing: the key colour stays exactly where
    // nothing is drawn.
    painter.setRenderHint(QPainter::Antialiasing, false);
    entry.paint(painter, entry.size);
    return image;
  }
  return {};
}

}  // namespace gem
