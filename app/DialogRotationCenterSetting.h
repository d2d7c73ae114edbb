// "回転中心": sets the point the view turns about (model coordinates).
#pragma once

#include "app/DialogCenterSetting.h"

class CDialogRotationCenterSetting : public CDialogCenterSetting {
  Q_OBJECT

public:
  static constexpr int kPickMode = 12;

  CDialogRotationCenterSetting(CPilvo3DView* view, QWidget* parent);

protected:
  void SetCenter(CPilvo3DView& view, const TZtVector3<float>& point) override;
};
