// "ソリッド判定": whether a picked model's surface is closed, with the gap
// edges listed and drawn.
#pragma once

#include "geometry/ui/DialogAnalysis.h"

class CDialogIsSolid : public CDialogAnalysis {
  Q_OBJECT

public:
  static constexpr int kPickMode = 44;
  CDialogIsSolid(CDialogHost* host, QWidget* parent);
  void OnCalculate() override;
};
