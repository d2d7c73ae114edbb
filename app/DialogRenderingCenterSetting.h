// "描画中心": sets the point shown at the middle of the view.
#pragma once

#include "app/DialogCenterSetting.h"

class CDialogRenderingCenterSetting : public CDialogCenterSetting {
  Q_OBJECT

public:
  static constexpr int kPickMode = 13;

  CDialogRenderingCenterSetting(CPilvo3DView* view, QWidget* parent);

protected:
  void SetCenter(CPilvo3DView& view, const TZtVector3<float>& point) override;
};
