// "断面表示" through a picked point: one clipping plane (the view's plane 0)
// through the point of the single pick, with the normal as typed (not
// normalised).  By default the side the normal points away from stays
// visible; "可視領域反転" keeps the other side.  Nothing is cut out of the
// models: the drawing is clipped.
//
// Pick mode 45 (one point).  The plane follows every pick, every change of
// the three normal fields and every click of the check box; a field that
// does not hold a number stops that update.  While the dialog exists the
// plane clips; "ピックリセット" removes the cut and the picks; closing the
// dialog stops the clipping but keeps the plane for the next opening.
#pragma once

#include "render/DialogPickDriven.h"

class QCheckBox;
class QLineEdit;

class CDialogCrossSection : public CDialogPickDriven {
  Q_OBJECT

public:
  static constexpr int kPickMode = 45;

  CDialogCrossSection(CDialogHost* host, QWidget* parent);
  ~CDialogCrossSection() override;

  // Places the plane from the fields and the single pick, if there is one,
  // and redraws.
  void UpdatePlane();
  void OnPickReset() override;

private:
  QLineEdit* m_normal[3] = {};
  QCheckBox* m_invertVisible = nullptr;
};
