#include "geometry/ui/DialogElementProperty.h"

#include "render/ManagerPickObject.h"
#include "render/RenderingObject.h"

namespace {

QStringList Entries() {
  return {QStringLiteral("点"), QStringLiteral("線分"), QStringLiteral("面分"),
          QStringLiteral("描画オブジェクト")};
}

}  // namespace

CDialogElementProperty::CDialogElementProperty(CDialogHost* host, QWidget* parent)
    : CDialogPickReport(host, parent, QStringLiteral("要素特性"), QStringLiteral("要素特性モード"), Entries(),
                        kPoint) {}

std::vector<std::wstring> CDialogElementProperty::ToolPathMoveLines(const CPickObject& /*pick*/) {
  return {};
}

void CDialogElementProperty::Report(int mode) {
  CManagerPickObject* manager = CManagerPickObject::GetInstance();
  if (!manager || mode < kPoint || mode > kObject) return;
  if (!HasPickCount(*manager, 1)) return;

  const CPickObject& pick = *manager->picks[0];
  switch (mode) {
    case kPoint: {
      TZtVector3<float> point;
      if (pick.GetPoint(point)) ShowResult(measurement::Coordinates(point));
      return;
    }
    case kLine: {
      std::vector<TZtVector3<float>> points;
      if (pick.renderingObject && pick.renderingObject->GetPickedEdge(pick.information, points))
        ShowResult(measurement::LineElement(points, ToolPathMoveLines(pick)));
      return;
    }
    case kFacet: {
      TZtVector3<float> corners[3];
      if (GetFacet(pick, corners)) ShowResult(measurement::FacetElement(corners));
      return;
    }
    case kObject:
      if (pick.renderingObject) {
        measurement::Result result;
        result.ok = true;
        result.text = pick.renderingObject->GetInformationText();
        ShowResult(result);
      }
      return;
    default:
      return;
  }
}
