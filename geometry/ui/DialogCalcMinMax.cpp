/*
 * Computes one axis-aligned box around every picked model and tool path, reports its min and max,
 * and draws it. OnCalculate checks each pick, merges the extents, resets the picks, shows the text
 * and records the described objects. It then replaces the temporary display objects with the box
 * from AddBoxAnnotation, followed by each object's description.
 */
#include "geometry/ui/DialogCalcMinMax.h"

#include "app/base/MessageBox.h"
#include "app/base/WaitCursor.h"
#include "geometry/AnalysisReport.h"
#include "geometry/ZtVolume.h"
#include "render/DisplayObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObject.h"
#include "view/OGLJText.h"

namespace {

using Point = TZtVector3<float>;

// A text label showing length, anchored by its bottom-left corner at the point at.
void AddLabel(CManagerTemporaryObject& temporary, const Point& at, float length) {
  auto* text = new COGLJTextWithPos(9.0f, kDefaultFontName, COGLJText::kBottomLeft, at.x, at.y, at.z);
  text->SetPlainText(FormatReportNumber(length));
  temporary.Add(CDisplayObject::MakeText(text));
}

}  // namespace

CDialogCalcMinMax::CDialogCalcMinMax(CDialogHost* host, QWidget* parent)
    : CDialogAnalysis(host, parent, QStringLiteral("ミニマックス"), kPickMode, true) {}

void CDialogCalcMinMax::OnPickReset() {
  CDialogAnalysis::OnPickReset();
  SetText(kNotCalculated);
}

void CDialogCalcMinMax::OnCalculate() {
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  if (!picks || picks->picks.empty()) {
    ShowMessage(QStringLiteral("オブジェクトをピックしてください。"));
    return;
  }
  CWaitCursor wait;
  CZtMinMaxBox box;
  std::vector<const CRenderingObject*> objects;
  for (const CPickObject* pick : picks->picks) {
    // The second pick name gives the picked object's kind; fewer than two names yield 0, which
    // matches neither accepted kind.
    const uint32_t kind = pick->information.nameCount >= 2 ? pick->information.names[1] : 0;
    CRenderingObject* object = pick->renderingObject;
    const bool matches =
        object &&
        (kind == static_cast<uint32_t>(kKindModel) || kind == static_cast<uint32_t>(kKindToolPath)) &&
        object->GetKind() == static_cast<int>(kind);
    // One unsuitable pick abandons the whole calculation: failure text, picks reset, and no box
    // drawn.
    if (!matches) {
      SetText(kCalculationFailed);
      picks->ResetPicks();
      Redraw();
      return;
    }
    Point min, max;
    // An object without extents still counts as described but adds nothing to the box.
    if (object->GetExtents(min, max)) box.Merge(min, max);
    objects.push_back(object);
  }
  picks->ResetPicks();
  SetText(MinMaxReportText(box.min, box.max));
  Describe(objects);
  CManagerTemporaryObject& temporary = *CManagerTemporaryObject::GetInstance();
  temporary.Clear();
  AddBoxAnnotation(box.min, box.max);
  for (const CRenderingObject* object : objects) temporary.Describe(object);
  Redraw();
}

void CDialogCalcMinMax::AddBoxAnnotation(const Point& min, const Point& max) {
  CManagerTemporaryObject& temporary = *CManagerTemporaryObject::GetInstance();
  // Closed rectangles at the bottom and top heights, five corners each with the first repeated.
  for (const float z : {min.z, max.z})
    temporary.Add(CDisplayObject::MakePolyline(
        {{min.x, min.y, z}, {max.x, min.y, z}, {max.x, max.y, z}, {min.x, max.y, z}, {min.x, min.y, z}}));
  for (const float x : {min.x, max.x})
    for (const float y : {min.y, max.y})
      temporary.Add(CDisplayObject::MakeLine({x, y, min.z}, {x, y, max.z}));

  // Each label sits at the middle of its edge. For min (0,0,0) and max (10,20,5), the four edges
  // along x are labelled 10 at (5,0,0), (5,0,5), (5,20,0) and (5,20,5). The edges along y are
  // labelled 20 and those along z are labelled 5.
  const Point size = max - min;
  const Point mid = (min + max) * 0.5f;
  for (const float y : {min.y, max.y})
    for (const float z : {min.z, max.z}) AddLabel(temporary, {mid.x, y, z}, size.x);
  for (const float x : {min.x, max.x})
    for (const float z : {min.z, max.z}) AddLabel(temporary, {x, mid.y, z}, size.y);
  for (const float x : {min.x, max.x})
    for (const float y : {min.y, max.y}) AddLabel(temporary, {x, y, mid.z}, size.z);
}
