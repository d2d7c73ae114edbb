// "軸": point size, line width and length of the main axis and of the
// orientation indicator, and the corner the indicator stands in.
#pragma once

#include "options/FormviewOption.h"

class QRadioButton;
class CRenderingObjectAxis;

class CFormviewOptionAxis : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionAxis(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  // Point size, line width, length of one axis.
  struct Fields {
    QLineEdit* edits[3] = {};
    float read[3] = {};
  };
  bool ValidateAxis(Fields& fields);
  static void CommitAxis(CRenderingObjectAxis* axis, const Fields& fields);

  Fields m_main;
  Fields m_sub;
  QRadioButton* m_corners[5];  // なし, 左上, 左下, 右上, 右下
};
