/*
 * Computes the enclosed volume of the one picked model. TakePickedModel has already shown the pick
 * message or reset the picks. A failed computation is reported through the result text, not a
 * message box.
 */
#include "geometry/ui/DialogCalcVolume.h"

#include "app/base/WaitCursor.h"
#include "geometry/AnalysisReport.h"
#include "geometry/ZtVolume.h"
#include "render/RenderingObjectModel.h"

CDialogCalcVolume::CDialogCalcVolume(CDialogHost* host, QWidget* parent)
    : CDialogAnalysis(host, parent, QStringLiteral("体積"), kPickMode, false) {}

void CDialogCalcVolume::OnCalculate() {
  CRenderingObjectModel* object = TakePickedModel();
  if (!object) return;
  CWaitCursor wait;
  float volume = 0.0f;
  const bool computed = ComputeModelVolume(object->model, &volume);
  SetText(VolumeReportText(computed, volume));
  Describe({object});
  Redraw();
}
