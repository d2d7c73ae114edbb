// "ミニマックス": the common bounding box of picked models and tool paths,
// printed and drawn with its edge lengths.
#pragma once

#include "geometry/ZtVector3.h"
#include "geometry/ui/DialogAnalysis.h"

class CDialogCalcMinMax : public CDialogAnalysis {
  Q_OBJECT

public:
  static constexpr int kPickMode = 41;
  CDialogCalcMinMax(CDialogHost* host, QWidget* parent);
  void OnCalculate() override;
  // Also sets the text back to "(未計算)".
  void OnPickReset() override;

  // The box as temporary display objects: bottom and top outlines, the four
  // vertical edges and the twelve edge-length labels.
  static void AddBoxAnnotation(const TZtVector3<float>& min, const TZtVector3<float>& max);
};
