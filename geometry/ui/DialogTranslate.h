// "平行移動": moves the model by (moveX, moveY, moveZ) mm.
#pragma once

#include "geometry/ui/DialogModelEdit.h"

class QLineEdit;

class CDialogTranslate : public CDialogModelEdit {
  Q_OBJECT

public:
  static constexpr int kPickMode = 14;
  CDialogTranslate(CDialogHost* host, QWidget* parent);
  void OnAction() override;

private:
  QLineEdit* m_move[3] = {};
};
