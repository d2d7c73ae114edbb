// "体積": the enclosed volume of a picked closed model.
#pragma once

#include "geometry/ui/DialogAnalysis.h"

class CDialogCalcVolume : public CDialogAnalysis {
  Q_OBJECT

public:
  static constexpr int kPickMode = 42;
  CDialogCalcVolume(CDialogHost* host, QWidget* parent);
  void OnCalculate() override;
};
