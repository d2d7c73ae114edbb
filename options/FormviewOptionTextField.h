// "左上テキスト領域" .. "右下テキスト領域": the colour, the font size and the
// content (the program's own text or the user's) of one corner text field.
#pragma once

#include "geometry/ZtColor.h"
#include "options/FormviewOption.h"

class QPlainTextEdit;
class QRadioButton;

class CFormviewOptionTextField : public CFormviewOption {
  Q_OBJECT

public:
  // position: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  CFormviewOptionTextField(const COptionTargets& targets, int position, QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

  QRadioButton* SystemText() const { return m_system; }
  QRadioButton* UserText() const { return m_user; }

private:
  const int m_position;
  CColorSwatch* m_color;
  QLineEdit* m_fontSize;
  QRadioButton* m_system;
  QRadioButton* m_user;
  QPlainTextEdit* m_text;
  float m_readFontSize = 0.0f;
};
