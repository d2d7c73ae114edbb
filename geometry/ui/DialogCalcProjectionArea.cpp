/*
 * Computes the projected area of the picked models and draws its outline. OnCalculate accepts only
 * model picks and gathers each model with its lowest and highest z. It computes with the host's
 * settings. On success it resets the picks, shows the area and replaces the temporary objects with
 * the outline polylines. Fail handles every refusal after the empty-pick check.
 */
#include "geometry/ui/DialogCalcProjectionArea.h"

#include <limits>

#include "app/base/MessageBox.h"
#include "app/base/WaitCursor.h"
#include "geometry/AnalysisReport.h"
#include "geometry/ProjectionArea.h"
#include "render/DisplayObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectModel.h"

CDialogCalcProjectionArea::CDialogCalcProjectionArea(CDialogHost* host, QWidget* parent)
    : CDialogAnalysis(host, parent, QStringLiteral("投影面積"), kPickMode, false) {}

// Shows the failure text, drops every pick and redraws.
void CDialogCalcProjectionArea::Fail() {
  SetText(kCalculationFailed);
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->ResetPicks();
  Redraw();
}

void CDialogCalcProjectionArea::OnCalculate() {
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  if (!picks || picks->picks.empty()) {
    ShowMessage(std::wstring(kPickAModel));
    return;
  }
  CWaitCursor wait;
  std::vector<CProjectionAreaModel> models;
  std::vector<const CRenderingObject*> objects;
  for (const CPickObject* pick : picks->picks) {
    CRenderingObject* object = pick->renderingObject;
    const CPickInformation& hit = pick->information;
    // A model pick has exactly two names, the second being the model kind, and its object must
    // report that kind too.
    if (!object || hit.nameCount != 2 || hit.names[1] != static_cast<uint32_t>(kKindModel) ||
        object->GetKind() != kKindModel)
      return Fail();
    auto* model = static_cast<CRenderingObjectModel*>(object);
    TZtVector3<float> min, max;
    model->GetExtents(min, max);
    models.push_back({model->model, min.z, max.z});
    objects.push_back(model);
  }

  // Without a host, default-constructed settings are used.
  const CProjectionAreaSettings settings =
      Host() ? Host()->ProjectionAreaSettings() : CProjectionAreaSettings{};
  CProjectionAreaResult result;
  if (!CalcProjectionArea(models, settings, result)) return Fail();
  picks->ResetPicks();
  SetText(FormatReportNumber(result.area));
  Describe(objects);
  CManagerTemporaryObject& temporary = *CManagerTemporaryObject::GetInstance();
  temporary.Clear();
  // Each outline is moved into its polyline, since the returned vector is a temporary.
  for (std::vector<TZtVector3<float>>& outline : ProjectionOutline(result.polygons, result.outlineZ))
    temporary.Add(CDisplayObject::MakePolyline(std::move(outline)));
  for (const CRenderingObject* object : objects) temporary.Describe(object);
  Redraw();
}
