// The modal dialog "物質ライブラリ": choose one of the material presets by
// name.
#pragma once

#include <QDialog>

class QComboBox;

class CDialogMaterialLibrary : public QDialog {
  Q_OBJECT

public:
  explicit CDialogMaterialLibrary(QWidget* parent = nullptr);

  // Runs the dialog; the index of the preset chosen with "OK", or -1 after
  // "ｷｬﾝｾﾙ" or when the library is empty.
  int exec() override;

private:
  QComboBox* m_presets = nullptr;
};
