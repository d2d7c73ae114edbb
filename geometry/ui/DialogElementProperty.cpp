/*
 * Reports one property of a single pick, chosen by the mode list. Report requires exactly one
 * pick, then asks the pick or its rendering object for a point, an edge, a facet or information
 * text, and passes the measurement result to ShowResult. For a tool-path line, ToolPathMoveLines
 * adds the NC move's feedrate, length and arc data.
 */
#include "geometry/ui/DialogElementProperty.h"

#include <cmath>
#include <numbers>

#include "app/base/TextFormat.h"
#include "nc/ZtNcCode.h"
#include "render/ManagerPickObject.h"
#include "render/RenderingObject.h"

namespace {

// Listed in the order of the Mode values kPoint to kObject, which the entries select.
QStringList Entries() {
  return {QStringLiteral("点"), QStringLiteral("線分"), QStringLiteral("面分"),
          QStringLiteral("描画オブジェクト")};
}

}  // namespace

CDialogElementProperty::CDialogElementProperty(CDialogHost* host, QWidget* parent)
    : CDialogPickReport(host, parent, QStringLiteral("要素特性"), QStringLiteral("要素特性モード"), Entries(),
                        kPoint) {}

std::vector<std::wstring> CDialogElementProperty::ToolPathMoveLines(const CPickObject& pick) {
  const CPickInformation& hit = pick.information;
  const CZtNcCodePtrArray* codes = pick.renderingObject ? pick.renderingObject->NcCodes() : nullptr;
  // A move pick has at least four names: the third must equal 2 and the fourth must be an index
  // into the object's NC codes. Anything else yields no lines.
  if (!codes || hit.nameCount < 4 || hit.names[2] != 2 || hit.names[3] >= codes->codes.size()) return {};
  const size_t index = hit.names[3];
  const CZtNcCode& code = *codes->codes[index];
  std::vector<std::wstring> lines = {
      FormatText(L"送り速度[mm/min] : %9.4lf", double(code.feedrate)),
      FormatText(L"長さ   : %9.4lf", double(code.GetLength(codes->GetPreviousPoint(index)))),
  };
  if (code.GetCodeType() != NC_CODE_TYPE_ARC) return lines;
  const auto& arc = static_cast<const CZtNcCodeArc&>(code);
  const CZtNcPoint& c = arc.centre;
  // The end's distance from the centre within the arc's plane.
  const CZtNcPoint d = arc.end - c;
  // arc.radius is shown as the start radius. The end radius is recomputed from the end point's
  // offset within the arc's plane; for example, centre (0,0,0) and end (3,4,0) in XY give 5.
  double u = d.x, v = d.y;
  switch (NcPlaneOf(arc.modalFlags)) {
    case ENcPlane::kZX:
      v = d.z;
      break;
    case ENcPlane::kYZ:
      u = d.z;
      break;
    case ENcPlane::kXY:
      break;
  }
  lines.push_back(FormatText(L"中心   : %9.4lf %9.4lf %9.4lf", double(c.x), double(c.y), double(c.z)));
  lines.push_back(
      FormatText(L"半径   : %9.4lf(始点)／%9.4lf(終点)", double(arc.radius), std::sqrt(u * u + v * v)));
  // sweepAngle is converted from radians, so π/2 shows as 90.
  lines.push_back(FormatText(L"角度   : %9.4lf", double(arc.sweepAngle) * 180.0 / std::numbers::pi));
  return lines;
}

void CDialogElementProperty::Report(int mode) {
  CManagerPickObject* manager = CManagerPickObject::GetInstance();
  if (!manager || mode < kPoint || mode > kObject) return;
  // Any other pick count clears the result and the annotation through HasPickCount.
  if (!HasPickCount(*manager, 1)) return;

  const CPickObject& pick = *manager->picks[0];
  switch (mode) {
    case kPoint: {
      TZtVector3<float> point;
      // When the pick yields no point, the earlier result stays shown.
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
