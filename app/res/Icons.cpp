/*
 * Draws the program's icons from shapes in code instead of loading image files. A table ties
 * command numbers to drawing functions; CommandPixmap and CommandIcon look the function up and
 * pass it to Render, which prepares a transparent pixmap and scales the painter so that the
 * function can work in grid units. ApplicationIcon goes to Render directly with the gem. Drawing
 * functions leave their last pen and brush behind, so a function that follows another on the same
 * painter sets its own. As with other pixmaps in Qt, the application object must exist first.
 */
#include "app/res/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

#include "app/CommandIds.h"

namespace gem {
namespace {

// Every image is drawn on a grid of kGrid x kGrid units, scaled to the size
// asked for.
constexpr double kGrid = 24.0;

// Colours shared by several drawings; a change here shows in all the stones, and kOutline also
// edges the swatches and discs.
const QColor kOutline(40, 52, 72);
const QColor kCrown(170, 224, 250);
const QColor kPavilion(96, 160, 220);
const QColor kBulb(255, 214, 64);
const QColor kBulbEdge(196, 128, 0);

using Painter = void (*)(QPainter&);

// Draws the stone upright or mirrored top to bottom. Pen widths here are grid units too and grow
// with the image: an outline of 1.0 is two pixels wide at 48 x 48. The state is saved and
// restored, so neither the mirroring nor the pens reach what the caller draws next.
void DrawGemProfile(QPainter& p, bool tableUp) {
  // A brilliant from the side: crown above the girdle, pavilion to the culet.
  QPolygonF crown({{8, 5}, {16, 5}, {21, 10}, {3, 10}});
  QPolygonF pavilion({{3, 10}, {21, 10}, {12, 20}});
  p.save();
  if (!tableUp) {
    // Qt applies the later transformation to the points first, so y becomes -y and then 24 - y:
    // the table goes from 5 to 19 and the culet from 20 to 4. In the other order the stone would
    // land above the image.
    p.translate(0, kGrid);
    p.scale(1, -1);
  }
  p.setPen(QPen(kOutline, 1.0));
  p.setBrush(kCrown);
  p.drawPolygon(crown);
  p.setBrush(kPavilion);
  p.drawPolygon(pavilion);
  p.setPen(QPen(kOutline, 0.6));
  p.drawLine(QPointF(8, 5), QPointF(6.5, 10));
  p.drawLine(QPointF(16, 5), QPointF(17.5, 10));
  p.drawLine(QPointF(12, 5), QPointF(12, 10));
  p.drawLine(QPointF(7.5, 10), QPointF(12, 20));
  p.drawLine(QPointF(16.5, 10), QPointF(12, 20));
  p.drawLine(QPointF(12, 10), QPointF(12, 20));
  p.restore();
}

// The half step puts the first corner at 22.5 degrees, so that flat sides, not corners, face up,
// down, left and right. With r = 9.5 around 12 the figure reaches from about 3.2 to 20.8.
QPolygonF Octagon(double cx, double cy, double r) {
  QPolygonF poly;
  for (int i = 0; i < 8; ++i) {
    const double a = (i + 0.5) * std::numbers::pi / 4;
    poly << QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return poly;
}

void DrawTopView(QPainter& p) {
  const QPolygonF girdle = Octagon(12, 12, 9.5);
  const QPolygonF table = Octagon(12, 12, 5);
  p.setPen(QPen(kOutline, 1.0));
  p.setBrush(kCrown);
  p.drawPolygon(girdle);
  p.setPen(QPen(kOutline, 0.6));
  // Both octagons start at the same angle, so corners of equal index lie on one ray from the
  // centre.
  for (int i = 0; i < 8; ++i) p.drawLine(table[i], girdle[i]);
  p.setBrush(QColor(220, 244, 255));
  p.drawPolygon(table);
}

void DrawBottomView(QPainter& p) {
  const QPolygonF girdle = Octagon(12, 12, 9.5);
  p.setPen(QPen(kOutline, 1.0));
  p.setBrush(kPavilion);
  p.drawPolygon(girdle);
  p.setPen(QPen(kOutline, 0.6));
  for (const QPointF& corner : girdle) p.drawLine(corner, QPointF(12, 12));
}

void DrawGem(QPainter& p) { DrawGemProfile(p, true); }
void DrawGemUpsideDown(QPainter& p) { DrawGemProfile(p, false); }

void DrawFolder(QPainter& p) {
  p.setPen(QPen(QColor(120, 84, 16), 1.0));
  p.setBrush(QColor(222, 176, 72));
  p.drawPolygon(QPolygonF({{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}}));
  p.setBrush(QColor(250, 212, 112));
  p.drawPolygon(QPolygonF({{6, 11}, {23, 11}, {20, 19}, {3, 19}}));
}

// Three bars rise from a common foot at y = 20, with tops at 14, 10 and 5. The base line is drawn
// last, over their lower edges.
void DrawQualityBars(QPainter& p) {
  p.setPen(QPen(QColor(20, 80, 20), 0.8));
  p.setBrush(QColor(120, 200, 90));
  p.drawRect(QRectF(4, 14, 4, 6));
  p.setBrush(QColor(70, 170, 60));
  p.drawRect(QRectF(10, 10, 4, 10));
  p.setBrush(QColor(20, 140, 40));
  p.drawRect(QRectF(16, 5, 4, 15));
  p.setPen(QPen(kOutline, 1.2));
  p.drawLine(QPointF(2, 20.5), QPointF(22, 20.5));
}

void DrawReportPage(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 90), 1.0));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}}));
  p.drawPolyline(QPolygonF({{15, 3}, {15, 7}, {19, 7}}));
  p.setPen(QPen(QColor(60, 90, 160), 1.2));
  for (double y : {10.0, 13.0, 16.0, 19.0}) p.drawLine(QPointF(7.5, y), QPointF(16.5, y));
}

// The sizes of the socket follow the radius, so the bulb keeps its shape at 5.5 and at 4. The
// socket starts at 0.85 r below the centre, inside the glass, and is drawn after it to cover its
// lower end.
void DrawBulbAt(QPainter& p, double cx, double cy, double r) {
  p.setPen(QPen(kBulbEdge, 0.9));
  p.setBrush(kBulb);
  p.drawEllipse(QPointF(cx, cy), r, r);
  p.setBrush(QColor(150, 150, 150));
  p.setPen(QPen(QColor(80, 80, 80), 0.8));
  p.drawRect(QRectF(cx - r * 0.5, cy + r * 0.85, r, r * 0.75));
}

void DrawLightBulb(QPainter& p) {
  p.setPen(QPen(kBulbEdge, 1.0));
  for (int i = 0; i < 5; ++i) {
    // Runs from 180 to 360 degrees in steps of 45, which is the upper half because y grows
    // downwards. The first ray goes from (4, 10) to (1.5, 10).
    const double a = std::numbers::pi * (1.0 + i / 4.0);
    p.drawLine(QPointF(12 + 8 * std::cos(a), 10 + 8 * std::sin(a)),
               QPointF(12 + 10.5 * std::cos(a), 10 + 10.5 * std::sin(a)));
  }
  DrawBulbAt(p, 12, 11, 5.5);
}

void DrawRotation(QPainter& p) {
  p.setPen(QPen(QColor(30, 110, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF ring(3, 3, 18, 18);
  // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc runs from
  // 100 to 380 degrees and leaves a gap at the upper right; the arrowhead below sits on its start.
  p.drawArc(ring, 100 * 16, 280 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 110, 60));
  p.drawPolygon(QPolygonF({{9.5, 0.5}, {14.5, 3.2}, {9.5, 6.5}}));
  p.save();
  // At half size the stone spans 7.5 to 16.5 across and 9 to 16.5 down, which fits inside the
  // ring.
  p.translate(6, 6.5);
  p.scale(0.5, 0.5);
  DrawGemProfile(p, true);
  p.restore();
}

void DrawBackgrounds(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 3, 9, 9));
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(QRectF(12, 3, 9, 9));
  p.setBrush(QColor(96, 96, 96));
  p.drawRect(QRectF(3, 12, 9, 9));
  p.setBrush(Qt::black);
  p.drawRect(QRectF(12, 12, 9, 9));
  p.setPen(QPen(kOutline, 1.0));
  // Without this the frame would be filled with the black of the last square and hide all four.
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(3, 3, 18, 18));
}

void DrawSaveImage(QPainter& p) {
  p.setPen(QPen(QColor(20, 30, 70), 1.0));
  p.setBrush(QColor(60, 90, 170));
  p.drawPolygon(QPolygonF({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 3, 11, 7));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(7, 14, 10, 7));
  p.setBrush(QColor(20, 30, 70));
  p.drawRect(QRectF(13, 4.5, 2.5, 4));
}

void DrawPlay(QPainter& p) {
  p.setPen(QPen(QColor(10, 90, 20), 1.0));
  p.setBrush(QColor(40, 170, 60));
  p.drawPolygon(QPolygonF({{7, 4}, {20, 12}, {7, 20}}));
}

void DrawStop(QPainter& p) {
  p.setPen(QPen(QColor(110, 10, 10), 1.0));
  p.setBrush(QColor(210, 40, 40));
  p.drawRect(QRectF(6, 6, 12, 12));
}

void DrawDots(QPainter& p, const QColor& ground) {
  p.setPen(Qt::NoPen);
  p.setBrush(ground);
  p.drawEllipse(QPointF(12, 12), 10, 10);
  const QColor colours[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, QColor(80, 120, 255), Qt::magenta};
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3;
    p.setBrush(colours[i]);
    // The centres lie 6 units from the middle and so 6 from each other; with a radius of 2.2
    // neighbouring dots stay 1.6 apart. The first is at (18, 12), the rest follow clockwise.
    p.drawEllipse(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)), 2.2, 2.2);
  }
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
}

void DrawDisco(QPainter& p) { DrawDots(p, QColor(30, 30, 40)); }

void DrawOriginal(QPainter& p) {
  DrawReportPage(p);
  DrawBulbAt(p, 12, 12, 4);
}

void DrawIdealScope(QPainter& p) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(QColor(210, 30, 30));
  p.drawEllipse(QPointF(12, 12), 10, 10);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 12), 4, 4);
}

// The two points must differ, because the direction is divided by their distance. The head reaches
// 1.5 beyond the end point and starts 2 before it: from (0, 10) to (3, 10) its tip is (4.5, 10)
// and its base runs from (1, 8) to (1, 12).
void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 1.4));
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF n(-d.y(), d.x());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({to + d * 1.5, to - d * 2 + n * 2, to - d * 2 - n * 2}));
}

void DrawLeakage(QPainter& p) {
  DrawGemProfile(p, true);
  DrawArrow(p, {8, 16}, {4, 21}, QColor(0, 90, 200));
  DrawArrow(p, {16, 16}, {20, 21}, QColor(0, 90, 200));
}

void DrawLightReturn(QPainter& p) {
  DrawGemProfile(p, true);
  DrawArrow(p, {9, 6}, {7, 1}, kBulbEdge);
  DrawArrow(p, {15, 6}, {17, 1}, kBulbEdge);
}

void DrawFromGirdle(QPainter& p) {
  DrawGemProfile(p, true);
  DrawArrow(p, {0, 10}, {3, 10}, kBulbEdge);
  DrawArrow(p, {24, 10}, {21, 10}, kBulbEdge);
}

// Four curves lead from the point at (12, 20) up the left side, through the notch at (12, 8) and
// back. The right half mirrors the left with x as 24 - x, so a control point changed on one side
// needs its partner changed too.
void DrawHeart(QPainter& p) {
  QPainterPath heart;
  heart.moveTo(12, 20);
  heart.cubicTo(2, 13, 3, 4, 8, 4);
  heart.cubicTo(10.5, 4, 12, 6, 12, 8);
  heart.cubicTo(12, 6, 13.5, 4, 16, 4);
  heart.cubicTo(21, 4, 22, 13, 12, 20);
  p.setPen(QPen(QColor(120, 0, 20), 0.9));
  p.setBrush(QColor(220, 30, 60));
  p.drawPath(heart);
}

void DrawAngularSpectrum(QPainter& p) {
  p.setPen(QPen(kOutline, 0.6));
  p.setBrush(QColor(220, 30, 30));
  p.drawEllipse(QPointF(12, 12), 10, 10);
  p.setBrush(QColor(40, 170, 60));
  p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
  p.setBrush(QColor(40, 80, 220));
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void DrawTolvaneWhite(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 120, 210));
  // From 90 degrees through 180 more is the left half, from -90 the right one. Both are filled
  // without a pen, so that no line divides them; the outline follows on its own.
  p.drawPie(QRectF(2, 2, 20, 20), 90 * 16, 180 * 16);
  p.setBrush(Qt::white);
  p.drawPie(QRectF(2, 2, 20, 20), -90 * 16, 180 * 16);
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 10, 10);
}

void DrawHdrText(QPainter& p, const QColor& ground, const QColor& text) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(ground);
  p.drawRoundedRect(QRectF(1, 5, 22, 14), 3, 3);
  QFont font;
  // A pixel here is a grid unit, since the painter is scaled, so the text grows with its frame. A
  // size in points would also depend on the resolution of the device.
  font.setPixelSize(9);
  font.setBold(true);
  p.setFont(font);
  p.setPen(text);
  p.drawText(QRectF(1, 5, 22, 14), Qt::AlignCenter, "HDR");
}

void DrawHdrDefault(QPainter& p) { DrawHdrText(p, QColor(230, 230, 230), QColor(30, 30, 30)); }

void DrawHdrDisco(QPainter& p) {
  DrawHdrText(p, QColor(30, 30, 40), QColor(255, 214, 64));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::red);
  p.drawEllipse(QPointF(4, 5), 2, 2);
  p.setBrush(Qt::cyan);
  p.drawEllipse(QPointF(20, 19), 2, 2);
}

void DrawSwatch(QPainter& p, const QColor& colour) {
  p.setPen(QPen(kOutline, 1.0));
  p.setBrush(colour);
  // With a pen one unit wide, the half units make the outline cover 3 to 4 and 20 to 21, which is
  // whole pixels, and so sharp, at 24 x 24.
  p.drawRect(QRectF(3.5, 3.5, 17, 17));
}

void DrawWhite(QPainter& p) { DrawSwatch(p, QColor(255, 255, 255)); }
void DrawLightGrey(QPainter& p) { DrawSwatch(p, QColor(192, 192, 192)); }
void DrawGrey(QPainter& p) { DrawSwatch(p, QColor(128, 128, 128)); }
void DrawDarkGrey(QPainter& p) { DrawSwatch(p, QColor(64, 64, 64)); }
void DrawBlack(QPainter& p) { DrawSwatch(p, QColor(0, 0, 0)); }

struct CommandImage {
  int id;
  Painter paint;
};

// A command gets its image by a row here. Several commands may share a drawing, as the lighting
// menu and the office lighting do; for a number entered twice the first row would count.
constexpr CommandImage kImages[] = {
    {kCommandFileOpen, DrawFolder},
    {kCommandViewPicture, DrawGem},
    {kCommandViewQuality, DrawQualityBars},
    {kCommandViewReport, DrawReportPage},
    {kCommandLightingMenu, DrawLightBulb},
    {kCommandRotationMenu, DrawRotation},
    {kCommandBackgroundMenu, DrawBackgrounds},
    {kCommandSaveImage, DrawSaveImage},
    {kCommandMoviePlay, DrawPlay},
    {kCommandMovieStop, DrawStop},
    {kCommandLightingOffice, DrawLightBulb},
    {kCommandLightingDisco, DrawDisco},
    {kCommandLightingOriginal, DrawOriginal},
    {kCommandLightingIdealScope, DrawIdealScope},
    {kCommandLightingLeakage, DrawLeakage},
    {kCommandLightingLightReturn, DrawLightReturn},
    {kCommandLightingHeartsAndArrows, DrawHeart},
    {kCommandLightingAngularSpectrum, DrawAngularSpectrum},
    {kCommandLightingFromGirdle, DrawFromGirdle},
    {kCommandLightingTolvaneWhite, DrawTolvaneWhite},
    {kCommandLightingHdrDefault, DrawHdrDefault},
    {kCommandLightingHdrDisco, DrawHdrDisco},
    {kCommandSideViewTableUp, DrawGem},
    {kCommandSideViewTableDown, DrawGemUpsideDown},
    {kCommandTopView, DrawTopView},
    {kCommandBottomView, DrawBottomView},
    {kCommandBackgroundWhite, DrawWhite},
    {kCommandBackgroundLightGrey, DrawLightGrey},
    {kCommandBackgroundGrey, DrawGrey},
    {kCommandBackgroundDarkGrey, DrawDarkGrey},
    {kCommandBackgroundBlack, DrawBlack},
};

Painter FindPainter(int id) {
  for (const CommandImage& image : kImages) {
    if (image.id == id) return image.paint;
  }
  return nullptr;
}

// The size is in logical pixels and scale says how many real ones each has: 24 x 24 at 2.0 gives
// 48 x 48 real pixels that still count as 24 x 24 when shown.
QPixmap Render(Painter paint, QSize size, double scale) {
  QPixmap pixmap(size * scale);
  // Set before the painter is opened, so that the painter works in logical pixels and the
  // arithmetic below needs no scale.
  pixmap.setDevicePixelRatio(scale);
  // A new pixmap's contents are undefined; the drawings cover just part of it.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Keep the grid square inside a rectangle that is not.
  const double unit = std::min(size.width(), size.height()) / kGrid;
  // Moves before scaling, so the offset is in logical pixels. For 32 x 24 the unit is 1 and the
  // drawing is shifted 4 to the right, with equal margins on both sides.
  p.translate((size.width() - unit * kGrid) / 2, (size.height() - unit * kGrid) / 2);
  p.scale(unit, unit);
  paint(p);
  return pixmap;
}

}  // namespace

// A command without a row in the table gives a null pixmap, which the caller can test for.
QPixmap CommandPixmap(int commandId, QSize size) {
  const Painter paint = FindPainter(commandId);
  return paint ? Render(paint, size, 1.0) : QPixmap();
}

// Holds each image at single and double density, so that Qt can pick the finer one on a
// high-resolution screen instead of enlarging the other. An unknown command gives a null icon.
QIcon CommandIcon(int commandId, QSize size) {
  const Painter paint = FindPainter(commandId);
  if (!paint) return QIcon();
  QIcon icon;
  icon.addPixmap(Render(paint, size, 1.0));
  icon.addPixmap(Render(paint, size, 2.0));
  return icon;
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Each size is drawn anew from the shapes, so the small ones are not shrunken copies of a large
  // one.
  for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(Render(DrawGem, QSize(side, side), 1.0));
  return icon;
}

}  // namespace gem
