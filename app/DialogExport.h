// The modeless export dialog: pick a model, then "エクスポート" asks for a
// file and hands the model to an export plug-in.
#pragma once

#include "render/DialogPickDriven.h"

class CPilvo3DView;

class CDialogExport : public CDialogPickDriven {
  Q_OBJECT

public:
  CDialogExport(CPilvo3DView* view, QWidget* parent);

  // The "エクスポート" button.
  void OnOK();

private:
  CPilvo3DView* m_view;
};
