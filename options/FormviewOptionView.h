// "表示": which distance scales and which corner text fields the view shows.
#pragma once

#include "options/FormviewOption.h"

class CFormviewOptionView : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionView(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override { return true; }
  void Commit() override;

private:
  QCheckBox* m_scales[4];  // top, bottom, left, right
  QCheckBox* m_fields[4];  // by field position: top left, top right, bottom left, bottom right
};
