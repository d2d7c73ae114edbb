// "解析": how the projected area is rasterised, by a division count or by a
// grid size.
#pragma once

#include "options/FormviewOption.h"

class QRadioButton;

class CFormviewOptionAnalysis : public CFormviewOption {
  Q_OBJECT

public:
  // The division counts and grid sizes (mm) the page accepts.
  static constexpr float kFewestDivisions = 2.0f;
  static constexpr float kMostDivisions = 100000.0f;
  static constexpr float kFinestGrid = 0.000001f;
  static constexpr float kCoarsestGrid = 10000000.0f;

  CFormviewOptionAnalysis(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  QRadioButton* m_byCount;
  QRadioButton* m_bySize;
  QLineEdit* m_count;
  QLineEdit* m_size;
  float m_readCount = 0.0f;
  float m_readSize = 0.0f;
};
