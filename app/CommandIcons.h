// The toolbar icons, painted at start-up on a 24 x 24 grid (and twice that
// for high-density screens), so the program needs no image files.  Axis
// icons use the axis colours, geometric-model icons a grey-blue mesh,
// tool-path icons an orange zigzag; the variants point, line, face and label
// emphasise that element.
//
// A command names its painter in the command table; PaintedIcon makes the
// icon of it.
#pragma once

#include <QIcon>

class QPainter;

// Paints one icon on the 24 x 24 grid.
using CommandIconPainter = void (*)(QPainter&);

// The icon that paint draws, at 24 and 48 pixels.
QIcon PaintedIcon(CommandIconPainter paint);

namespace commandicons {

void Import(QPainter& p);
void AxisPoints(QPainter& p);
void AxisLines(QPainter& p);
void AxisLabels(QPainter& p);
void ModelPoints(QPainter& p);
void ModelLines(QPainter& p);
void ModelFaces(QPainter& p);
void ModelLabels(QPainter& p);
void ToolPathPoints(QPainter& p);
void ToolPathLines(QPainter& p);
void ToolPathLabels(QPainter& p);
void PickPoint(QPainter& p);
void Measure(QPainter& p);
void ElementProperty(QPainter& p);
void SectionPick(QPainter& p);
void SectionEquation(QPainter& p);
void ToolModel(QPainter& p);

}  // namespace commandicons
