// "マウス": what dragging with each mouse button does.
#pragma once

#include "options/FormviewOption.h"

class QComboBox;

class CFormviewOptionMouse : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionMouse(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override { return true; }
  void Commit() override;

private:
  QComboBox* m_modes[3];  // left, middle, right
};
