// "形状モデル": how geometric models are drawn (display lists, back faces,
// two-sided lighting); "デフォルト": the template every new model copies.
#pragma once

#include "geometry/ZtColor.h"
#include "options/FormviewOption.h"

class QComboBox;

class CFormviewOptionGeometricModel : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionGeometricModel(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override { return true; }
  void Commit() override;

private:
  QCheckBox* m_useLists[3];  // points, lines, faces
  QCheckBox* m_backFaces;
  QCheckBox* m_twoSide;
};

class CFormviewOptionGeometricModelDefault : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionGeometricModelDefault(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  CColorSwatch* m_pointColor;
  QLineEdit* m_pointSize;
  CColorSwatch* m_lineColor;
  QLineEdit* m_lineWidth;
  QComboBox* m_mode;
  QLineEdit* m_alpha;
  float m_read[3] = {};  // point size, line width, alpha
};
