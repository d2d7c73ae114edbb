// "頂点法線平均化": averages the vertex normals across the edges whose
// facets meet at less than the maximum angle (degrees).  With flat shading
// it first asks whether to switch to smooth shading.
#pragma once

#include "geometry/ui/DialogModelEdit.h"

class QLineEdit;

class CDialogAverageVertexNormal : public CDialogModelEdit {
  Q_OBJECT

public:
  static constexpr int kPickMode = 18;
  CDialogAverageVertexNormal(CDialogHost* host, QWidget* parent);
  void OnAction() override;

private:
  QLineEdit* m_maxAngle = nullptr;
};
