// "工具モデル": shows the current tool in the view while it is open.  Each
// point picked while it is active places the tool there (its lowest point
// Z move above the point); its check boxes show or hide the holder, the
// shank and the tip; "工具ﾗｲﾌﾞﾗﾘ..." chooses another tool.  Closing it
// takes the tool away.
#pragma once

#include "render/DialogPickDriven.h"

class QCheckBox;
class QLineEdit;

class CDialogToolModel : public CDialogPickDriven {
  Q_OBJECT

public:
  static constexpr int kPickMode = 46;
  CDialogToolModel(CDialogHost* host, QWidget* parent);
  ~CDialogToolModel() override;

  // The tool model command: the library first, then this dialog when the
  // library ended with "作成"; null otherwise.
  static CZtDialogModeless* OpenAfterLibrary(CDialogHost* host, QWidget* parent);

  void OnLibrary();

private:
  void OnPicksChanged(int mode);
  void OnShowParts();

  QLineEdit* m_name;
  QCheckBox* m_holder;
  QCheckBox* m_shank;
  QCheckBox* m_tip;
};
