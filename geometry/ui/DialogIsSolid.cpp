/*
 * Checks whether a picked model's surface is closed. OnCalculate asks FindBoundaryEdges for the
 * edges that leave it open, draws them as temporary lines and shows the report listing them.
 */
#include "geometry/ui/DialogIsSolid.h"

#include "app/base/WaitCursor.h"
#include "geometry/AnalysisReport.h"
#include "geometry/ZtMeshAdjacency.h"
#include "render/DisplayObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectModel.h"

CDialogIsSolid::CDialogIsSolid(CDialogHost* host, QWidget* parent)
    : CDialogAnalysis(host, parent, QStringLiteral("ソリッド判定"), kPickMode, true) {
  // Wide enough from the start for a gap line whose numbers fill their
  // nine columns; longer numbers widen the box when they come.
  const std::vector<TZtVector3<float>> corners{{-999.9999f, -999.9999f, -999.9999f},
                                               {-999.9999f, -999.9999f, -999.9999f}};
  // The third report line is the one measured; value(2) yields an empty string if the report is
  // shorter.
  const QString report = QString::fromStdWString(SolidCheckReportText(false, {CZtEdge{0, 1}}, corners));
  FitResultWidth(report.split(QStringLiteral("\r\n")).value(2));
}

void CDialogIsSolid::OnCalculate() {
  CRenderingObjectModel* object = TakePickedModel();
  if (!object) return;
  CWaitCursor wait;
  CZtModel& model = *object->model;
  std::vector<CZtEdge> edges;
  const bool closed = FindBoundaryEdges(&model, edges);
  // The temporary objects are replaced only when open edges exist; a closed model leaves them as
  // they were.
  if (!closed && !edges.empty()) {
    CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
    temporary->Clear();
    // Each edge holds two vertex indices into the model's vertex list.
    for (const CZtEdge& edge : edges)
      temporary->Add(CDisplayObject::MakeLine(model.vertices[static_cast<size_t>(edge.first)],
                                              model.vertices[static_cast<size_t>(edge.second)]));
    temporary->Describe(object);
  }
  SetText(SolidCheckReportText(closed, edges, model.vertices));
  Describe({object});
  Redraw();
}
