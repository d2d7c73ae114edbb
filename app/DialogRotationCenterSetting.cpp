#include "app/DialogRotationCenterSetting.h"

#include "app/Pilvo3DView.h"

CDialogRotationCenterSetting::CDialogRotationCenterSetting(CPilvo3DView* view, QWidget* parent)
    : CDialogCenterSetting(view, parent, QStringLiteral("回転中心"), kPickMode,
                           QStringLiteral("頂点をピックしてください。")) {}

void CDialogRotationCenterSetting::SetCenter(CPilvo3DView& view, const TZtVector3<float>& point) {
  // Only the fixed point of later turns moves; nothing on the screen does.
  view.rotationCenter = point;
}
