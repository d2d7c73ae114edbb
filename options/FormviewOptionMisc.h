// "その他": background, pick and annotation colours, the pick region, the
// zoom limits, the depth function and antialiasing.
#pragma once

#include "options/FormviewOption.h"

class CFormviewOptionMisc : public CFormviewOption {
  Q_OBJECT

public:
  // Rendering rates (pixels per mm) the limits may take.
  static constexpr float kLowestRate = 0.000001f;
  static constexpr float kHighestRate = 1000000000.0f;

  CFormviewOptionMisc(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  CColorSwatch* m_background;
  CColorSwatch* m_selected;
  CColorSwatch* m_highlighted;
  CColorSwatch* m_annotation;
  QLineEdit* m_pickRegion;
  QLineEdit* m_rateMin;
  QLineEdit* m_rateMax;
  QCheckBox* m_lessOrEqual;
  QCheckBox* m_antialias;
  bool m_loadedLessOrEqual = false;
  float m_readPickRegion = 0.0f;
  float m_readRateMin = 0.0f;
  float m_readRateMax = 0.0f;
};
