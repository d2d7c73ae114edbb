// "回転移動": turns the model by an angle (degrees) about the axis from the
// axis start to the axis end; a positive angle turns counter-clockwise seen
// from the end towards the start.  The axis is shown as a line in the view
// while the dialog is active and follows every change of its six fields.
#pragma once

#include "geometry/ui/DialogModelEdit.h"

class QLineEdit;

class CDialogRotate : public CDialogModelEdit {
  Q_OBJECT

public:
  static constexpr int kPickMode = 15;
  CDialogRotate(CDialogHost* host, QWidget* parent);
  void OnAction() override;
  // Replaces the temporary display objects by the axis line, when the six
  // fields hold numbers, and redraws.
  void ShowAxis();

protected:
  void OnActivated() override;

private:
  QLineEdit* m_axis[6] = {};  // start x, y, z, end x, y, z
  QLineEdit* m_angle = nullptr;
};
