#include "app/DialogRenderingCenterSetting.h"

#include "app/Pilvo3DView.h"

CDialogRenderingCenterSetting::CDialogRenderingCenterSetting(CPilvo3DView* view, QWidget* parent)
    : CDialogCenterSetting(view, parent, QStringLiteral("描画中心"), kPickMode,
                           QStringLiteral("点をピックしてください。")) {}

void CDialogRenderingCenterSetting::SetCenter(CPilvo3DView& view, const TZtVector3<float>& point) {
  // The rendering centre lives in view space, after the model's orientation.
  view.SetRenderingCenter(view.ToViewSpace(point));
}
