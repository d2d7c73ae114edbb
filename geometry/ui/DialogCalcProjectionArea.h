// "投影面積": the area of the shadow that picked models cast on the x-y
// plane, with its outline drawn below the models.
#pragma once

#include "geometry/ui/DialogAnalysis.h"

class CDialogCalcProjectionArea : public CDialogAnalysis {
  Q_OBJECT

public:
  static constexpr int kPickMode = 43;
  CDialogCalcProjectionArea(CDialogHost* host, QWidget* parent);
  void OnCalculate() override;

private:
  void Fail();
};
