/*
 * Paints the toolbar icons with QPainter calls on a 24-unit grid, so no image files are loaded.
 * File-local helpers draw each picture. The axis, mesh and tool-path helpers take an Emphasis that
 * chooses which element is drawn strong while the rest stays thin and faint. The wrappers in
 * commandicons turn each helper and emphasis into a plain function of the CommandIconPainter type,
 * and PaintedIcon renders such a function into the 24- and 48-pixel pixmaps of one QIcon. Helpers
 * leave their pen, brush and font on the painter, so each step sets what it depends on or relies
 * on its caller to.
 */
#include "app/CommandIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// One colour per axis, shared by the axis strokes, their end dots and the X and Y letters; kFaint
// is the stroke colour of any element that a variant does not stress.
const QColor kAxisX(220, 40, 40);
const QColor kAxisY(30, 160, 50);
const QColor kAxisZ(40, 80, 220);
const QColor kMesh(60, 90, 150);
const QColor kMeshFill(150, 175, 215);
const QColor kPath(230, 120, 20);
const QColor kFaint(170, 170, 170);

// Which part a variant stresses: points get dots, lines thick coloured strokes, faces a gradient
// fill, labels a text tag.
enum class Emphasis { kPoint, kLine, kFace, kLabel };

// Leaves the pen off and the brush set to color, so a caller that strokes afterwards must set its
// pen again.
void DrawDot(QPainter& p, QPointF at, const QColor& color, double radius = 2.2) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(at, radius, radius);
}

// Sets a bold font of pixelSize and a pen of color, both left on the painter; the brush is
// untouched, so a box drawn just before keeps its fill under the centred text.
void DrawText(QPainter& p, const QRectF& box, const QString& text, const QColor& color, int pixelSize) {
  QFont font = p.font();
  font.setPixelSize(pixelSize);
  font.setBold(true);
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

// Axes run from one origin to the x, y and z ends. kLine draws them 2.4 wide in their own colours,
// every other emphasis 1.2 wide and faint. kPoint adds a black origin dot and coloured end dots,
// and kLabel adds letters by the X and Y ends.
void DrawAxisIcon(QPainter& p, Emphasis emphasis) {
  const QPointF origin(8, 16), x(21, 16), y(8, 3), z(2, 22);
  const bool lines = emphasis == Emphasis::kLine;
  const auto axis = [&](QPointF end, const QColor& color) {
    p.setPen(QPen(lines ? color : kFaint, lines ? 2.4 : 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(origin, end);
  };
  axis(x, kAxisX);
  axis(y, kAxisY);
  axis(z, kAxisZ);
  if (emphasis == Emphasis::kPoint) {
    DrawDot(p, origin, Qt::black, 2.4);
    DrawDot(p, x, kAxisX, 2.6);
    DrawDot(p, y, kAxisY, 2.6);
    DrawDot(p, z, kAxisZ, 2.6);
  } else if (emphasis == Emphasis::kLabel) {
    DrawText(p, QRectF(15, 6, 9, 9), QStringLiteral("X"), kAxisX, 10);
    DrawText(p, QRectF(0, 0, 7, 9), QStringLiteral("Y"), kAxisY, 10);
  }
}

// A quadrilateral a-b-c-d. kFace fills it with a gradient from the light fill at corner d to the
// mesh colour at corner b, and returns before the a-c diagonal that the other emphases draw.
void DrawMeshIcon(QPainter& p, Emphasis emphasis) {
  const QPointF a(3, 20), b(20, 21), c(18, 6), d(6, 4);
  QPainterPath outline;
  outline.moveTo(a);
  outline.lineTo(b);
  outline.lineTo(c);
  outline.lineTo(d);
  outline.closeSubpath();
  if (emphasis == Emphasis::kFace) {
    QLinearGradient gradient(d, b);
    gradient.setColorAt(0, kMeshFill.lighter(120));
    gradient.setColorAt(1, kMesh);
    p.setPen(QPen(kMesh.darker(130), 1));
    p.setBrush(gradient);
    p.drawPath(outline);
    return;
  }
  const bool lines = emphasis == Emphasis::kLine;
  p.setBrush(emphasis == Emphasis::kLabel ? kMeshFill : QColor(Qt::transparent));
  p.setPen(QPen(lines ? kMesh : kFaint, lines ? 2.0 : 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(outline);
  p.drawLine(a, c);
  if (emphasis == Emphasis::kPoint) {
    for (const QPointF& corner : {a, b, c, d}) DrawDot(p, corner, kMesh, 2.6);
  } else if (emphasis == Emphasis::kLabel) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 210));
    p.drawRect(QRectF(9.5, 8.5, 13, 9));
    DrawText(p, QRectF(9.5, 8.5, 13, 9), QStringLiteral("A"), Qt::black, 8);
  }
}

void DrawToolPathIcon(QPainter& p, Emphasis emphasis) {
  // Five points make a four-stroke zigzag: x steps by 4.5 from 3 to 21 while y alternates between
  // the bottom and 5.
  const QPointF points[] = {{3, 20}, {7.5, 5}, {12, 19}, {16.5, 5}, {21, 19}};
  const bool lines = emphasis == Emphasis::kLine;
  p.setPen(QPen(lines ? kPath : kFaint, lines ? 2.2 : 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(points, 5);
  if (emphasis == Emphasis::kPoint) {
    for (const QPointF& point : points) DrawDot(p, point, kPath.darker(120), 2.4);
  } else if (emphasis == Emphasis::kLabel) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 210));
    p.drawRect(QRectF(8.5, 8.5, 12, 9));
    DrawText(p, QRectF(8.5, 8.5, 12, 9), QStringLiteral("G"), Qt::black, 8);
  }
}

void DrawImportIcon(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 30), 1));
  p.setBrush(QColor(245, 200, 90));
  QPainterPath folder;
  folder.moveTo(2, 9);
  folder.lineTo(8, 9);
  folder.lineTo(10, 11);
  folder.lineTo(21, 11);
  folder.lineTo(21, 21);
  folder.lineTo(2, 21);
  folder.closeSubpath();
  p.drawPath(folder);
  // arrow into the folder
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 150, 60));
  QPainterPath arrow;
  arrow.moveTo(14, 2);
  arrow.lineTo(18, 2);
  arrow.lineTo(18, 9);
  arrow.lineTo(21, 9);
  arrow.lineTo(16, 15);
  arrow.lineTo(11, 9);
  arrow.lineTo(14, 9);
  arrow.closeSubpath();
  p.drawPath(arrow);
}

void DrawPickIcon(QPainter& p) {
  p.setPen(QPen(kMesh, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 20), QPointF(21, 5));
  const QPointF at(11.5, 13);
  p.setPen(QPen(QColor(220, 30, 30), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(at, 5, 5);
  // Each crosshair tick runs from 3 to 8 units out from the centre, crossing the radius-5 circle
  // and leaving a gap round the centre dot.
  p.drawLine(QPointF(at.x() - 8, at.y()), QPointF(at.x() - 3, at.y()));
  p.drawLine(QPointF(at.x() + 3, at.y()), QPointF(at.x() + 8, at.y()));
  p.drawLine(QPointF(at.x(), at.y() - 8), QPointF(at.x(), at.y() - 3));
  p.drawLine(QPointF(at.x(), at.y() + 3), QPointF(at.x(), at.y() + 8));
  DrawDot(p, at, QColor(220, 30, 30), 1.6);
}

// direction is taken as a unit vector: the base lies 4 units back from tip, with the side corners
// 2.2 either way along the normal. For tip (20, 16) and direction (1, 0): normal (0, 1), base (16,
// 16), corners (16, 18.2) and (16, 13.8). It fills with the caller's brush.
void DrawArrowHead(QPainter& p, QPointF tip, QPointF direction) {
  const QPointF normal(-direction.y(), direction.x());
  const QPointF base = tip - direction * 4;
  const QPointF head[] = {tip, base + normal * 2.2, base - normal * 2.2};
  p.setPen(Qt::NoPen);
  p.drawPolygon(head, 3);
}

void DrawMeasureIcon(QPainter& p) {
  const QPointF a(4, 16), b(20, 16);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(QPointF(4, 8), QPointF(4, 21));
  p.drawLine(QPointF(20, 8), QPointF(20, 21));
  p.setPen(QPen(QColor(30, 90, 200), 1.4));
  p.drawLine(a, b);
  p.setBrush(QColor(30, 90, 200));
  DrawArrowHead(p, a, QPointF(-1, 0));
  DrawArrowHead(p, b, QPointF(1, 0));
  DrawDot(p, QPointF(4, 5), QColor(220, 30, 30), 2.2);
  DrawDot(p, QPointF(20, 5), QColor(220, 30, 30), 2.2);
}

void DrawElementPropertyIcon(QPainter& p) {
  const QPointF triangle[] = {{2, 21}, {15, 21}, {6, 6}};
  p.setPen(QPen(kMesh, 1.2));
  p.setBrush(kMeshFill);
  p.drawPolygon(triangle, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 90, 200));
  p.drawEllipse(QPointF(17, 8), 6, 6);
  DrawText(p, QRectF(11, 2, 12, 12), QStringLiteral("i"), Qt::white, 10);
}

// Front square from (3, 8) to (15, 20), with the back face offset by (6, -5). Only the back top
// and right edges and three joining edges are drawn, so the hidden edges are left out.
void DrawCubeOutline(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(3, 8, 12, 12));
  p.drawLine(QPointF(3, 8), QPointF(9, 3));
  p.drawLine(QPointF(15, 8), QPointF(21, 3));
  p.drawLine(QPointF(15, 20), QPointF(21, 15));
  p.drawLine(QPointF(9, 3), QPointF(21, 3));
  p.drawLine(QPointF(21, 3), QPointF(21, 15));
}

void DrawSectionPlane(QPainter& p) {
  const QPointF plane[] = {{1, 16}, {15, 16}, {23, 10}, {9, 10}};
  p.setPen(QPen(QColor(200, 30, 30), 1.2));
  p.setBrush(QColor(240, 90, 90, 150));
  p.drawPolygon(plane, 4);
}

void DrawSectionPickIcon(QPainter& p) {
  DrawCubeOutline(p);
  DrawSectionPlane(p);
  // mouse pointer
  const QPointF pointer[] = {{14, 12}, {14, 23}, {16.5, 20.5}, {18.5, 24}, {20, 23}, {18, 19.5}, {21, 19.5}};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(pointer, 7);
}

void DrawSectionEquationIcon(QPainter& p) {
  DrawCubeOutline(p);
  DrawSectionPlane(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 210));
  p.drawRect(QRectF(10, 15, 14, 9));
  DrawText(p, QRectF(10, 15, 14, 9), QStringLiteral("ax"), Qt::black, 8);
}

void DrawToolModelIcon(QPainter& p) {
  // holder, shank, fluted cutter
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(110, 110, 120));
  const QPointF holder[] = {{5, 1}, {19, 1}, {16, 7}, {8, 7}};
  p.drawPolygon(holder, 4);
  p.setBrush(QColor(200, 200, 205));
  p.drawRect(QRectF(9, 7, 6, 6));
  p.setBrush(QColor(120, 150, 190));
  p.drawRect(QRectF(9, 13, 6, 9));
  p.setPen(QPen(QColor(40, 60, 100), 1));
  // Three flute lines, each rising 2.5 across the 6-unit cutter: i = 0 runs from (9, 15.5) to (15,
  // 13), and i = 2 from (9, 21.5) to (15, 19), all inside the cutter's y range of 13 to 22.
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(9, 15.5 + 3 * i), QPointF(15, 13 + 3 * i));
}

}  // namespace

// The same function paints both sizes. Scaling by size / 24 keeps every painter in 24-unit
// coordinates, so at 48 pixels the scale is 2 and a point at (12, 12) lands on (24, 24).
QIcon PaintedIcon(CommandIconPainter paint) {
  QIcon icon;
  for (const int size : {24, 48}) {
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are not initialised, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    paint(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

namespace commandicons {

// Each wrapper binds a helper and, where it needs one, an Emphasis into a function with the
// CommandIconPainter signature that a row's icon field can hold.
void Import(QPainter& p) { DrawImportIcon(p); }
void AxisPoints(QPainter& p) { DrawAxisIcon(p, Emphasis::kPoint); }
void AxisLines(QPainter& p) { DrawAxisIcon(p, Emphasis::kLine); }
void AxisLabels(QPainter& p) { DrawAxisIcon(p, Emphasis::kLabel); }
void ModelPoints(QPainter& p) { DrawMeshIcon(p, Emphasis::kPoint); }
void ModelLines(QPainter& p) { DrawMeshIcon(p, Emphasis::kLine); }
void ModelFaces(QPainter& p) { DrawMeshIcon(p, Emphasis::kFace); }
void ModelLabels(QPainter& p) { DrawMeshIcon(p, Emphasis::kLabel); }
void ToolPathPoints(QPainter& p) { DrawToolPathIcon(p, Emphasis::kPoint); }
void ToolPathLines(QPainter& p) { DrawToolPathIcon(p, Emphasis::kLine); }
void ToolPathLabels(QPainter& p) { DrawToolPathIcon(p, Emphasis::kLabel); }
void PickPoint(QPainter& p) { DrawPickIcon(p); }
void Measure(QPainter& p) { DrawMeasureIcon(p); }
void ElementProperty(QPainter& p) { DrawElementPropertyIcon(p); }
void SectionPick(QPainter& p) { DrawSectionPickIcon(p); }
void SectionEquation(QPainter& p) { DrawSectionEquationIcon(p); }
void ToolModel(QPainter& p) { DrawToolModelIcon(p); }

}  // namespace commandicons
