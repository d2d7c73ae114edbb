// "拡大縮小": multiplies every coordinate by the factor, about the origin.
#pragma once

#include "geometry/ui/DialogModelEdit.h"

class QLineEdit;

class CDialogEnlarge : public CDialogModelEdit {
  Q_OBJECT

public:
  static constexpr int kPickMode = 16;
  CDialogEnlarge(CDialogHost* host, QWidget* parent);
  void OnAction() override;

private:
  QLineEdit* m_factor = nullptr;
};
