/*
 * Edits one corner text field of the view: its colour, its font size, and whether it shows the
 * program's own caption or a user text. The constructor builds the widgets and then calls Load.
 * Load copies the view's stored state in. Validate reads the font size into m_readFontSize, and
 * Commit writes everything back from that value, so Commit must follow a successful Validate.
 */
#include "options/FormviewOptionTextField.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"
#include "view/OpenGLUtilView.h"

namespace {

// What each corner shows when the user has not put a text there.
const char16_t* const kSystemCaptions[4] = {
    u"システムデフォルト（ショートカットキー説明）", u"システムデフォルト（マウス操作説明）",
    u"システムデフォルト（画面情報）", u"システムデフォルト（バージョン番号）"};

}  // namespace

CFormviewOptionTextField::CFormviewOptionTextField(const COptionTargets& targets, int position,
                                                   QWidget* parent)
    : CFormviewOption(targets, parent), m_position(position) {
  auto* grid = new QGridLayout;
  m_color = MakeSwatch("textColor");
  grid->addWidget(new QLabel(QStringLiteral("文字の色："), this), 0, 0);
  grid->addWidget(m_color, 0, 1, Qt::AlignLeft);
  m_fontSize = AddEdit(grid, 1, QStringLiteral("文字の大きさ："), "fontSize");
  grid->setColumnStretch(2, 1);

  m_system = new QRadioButton(QStringLiteral("システム定義（？？？？）"), this);
  m_system->setObjectName(QStringLiteral("systemText"));
  // The placeholder caption gives way to what this corner shows by itself.
  if (position >= 0 && position < 4) m_system->setText(QString::fromUtf16(kSystemCaptions[position]));
  m_user = new QRadioButton(QStringLiteral("ユーザー定義"), this);
  m_user->setObjectName(QStringLiteral("userText"));
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("text"));
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(m_user, &QRadioButton::toggled, m_text, &QWidget::setEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_system);
  layout->addWidget(m_user);
  layout->addWidget(m_text, 1);
  Load();
}

void CFormviewOptionTextField::Load() {
  const COpenGLUtilView* view = m_targets.view;
  const COGLJTextField* field = view ? view->TextField(m_position) : nullptr;
  // With no view, or no field at this position, the widgets keep whatever they showed before.
  if (!field) return;
  const uint8_t* c = view->textFieldColor[m_position];
  m_color->SetColor(MakeColorRef(c[0], c[1], c[2]));
  m_fontSize->setText(dialogdata::FormatFloat(field->GetFontSize()));
  const bool user = view->userDefinedTextField[m_position] != 0;
  m_system->setChecked(!user);
  m_user->setChecked(user);
  // This is set directly because toggled fires only on a change. When the user text is off, m_user
  // stays unchecked and no signal comes, so the edit, enabled since construction, would otherwise
  // stay editable.
  m_text->setEnabled(user);
  m_text->setPlainText(QString::fromStdWString(view->userDefinedText[m_position]));
}

bool CFormviewOptionTextField::Validate() {
  // The size must lie between the smallest and largest font sizes of COGLJText. The value read
  // here is what Commit applies; before any Validate, m_readFontSize still holds 0.
  return dialogdata::ReadFloatInRange(m_fontSize, COGLJText::kSmallestFontSize, COGLJText::kLargestFontSize,
                                      m_readFontSize);
}

void CFormviewOptionTextField::Commit() {
  COpenGLUtilView* view = m_targets.view;
  COGLJTextField* field = view ? view->TextField(m_position) : nullptr;
  if (!field) return;
  uint8_t* c = view->textFieldColor[m_position];
  const COLORREF color = m_color->Color();
  // Only red, green and blue are stored, one byte each.
  c[0] = RedOf(color);
  c[1] = GreenOf(color);
  c[2] = BlueOf(color);
  // A new size drops the field's display list, rasterised again at the next draw.
  if (m_readFontSize != field->GetFontSize()) field->SetFontSize(m_readFontSize);
  // The text first, so that switching to it shows the new one.
  view->SetUserText(m_position, m_text->toPlainText().toStdWString().c_str());
  view->SetUseUserText(m_position, m_user->isChecked());
}
