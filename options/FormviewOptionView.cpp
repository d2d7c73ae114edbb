/*
 * Shows which of the four distance scales and four corner text fields the view draws, as check
 * boxes loaded from and written back to the view's renderScale and renderTextField arrays. Nothing
 * needs validating, and Commit touches only the entries whose box changed.
 */
#include "options/FormviewOptionView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "view/OpenGLUtilView.h"

CFormviewOptionView::CFormviewOptionView(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  auto* scales = new QGroupBox(QStringLiteral("スケール"), this);
  auto* scaleGrid = new QGridLayout(scales);
  const char16_t* const scaleTexts[4] = {u"上", u"下", u"左", u"右"};
  const char* const scaleNames[4] = {"scaleTop", "scaleBottom", "scaleLeft", "scaleRight"};
  for (int i = 0; i < 4; ++i) {
    m_scales[i] = MakeCheck(QString::fromUtf16(scaleTexts[i]), scaleNames[i]);
    // Two boxes per row: top at row 0, column 0; bottom at row 0, column 1; left and right in row
    // 1.
    scaleGrid->addWidget(m_scales[i], i / 2, i % 2);
  }
  // Shown as the corners lie: 左上, 右上 in the first row, 左下, 右下 below.
  auto* fields = new QGroupBox(QStringLiteral("テキスト領域"), this);
  auto* fieldGrid = new QGridLayout(fields);
  const char16_t* const fieldTexts[4] = {u"左上", u"右上", u"左下", u"右下"};
  const char* const fieldNames[4] = {"fieldLeftTop", "fieldRightTop", "fieldLeftBottom", "fieldRightBottom"};
  // The index is the field position, as in CFormviewOptionTextField: 0 top left through 3 bottom
  // right.
  for (int i = 0; i < 4; ++i) {
    m_fields[i] = MakeCheck(QString::fromUtf16(fieldTexts[i]), fieldNames[i]);
    fieldGrid->addWidget(m_fields[i], i / 2, i % 2);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scales);
  layout->addWidget(fields);
  layout->addStretch();
  Load();
}

void CFormviewOptionView::Load() {
  // Without a view, the boxes keep their current state.
  if (!m_targets.view) return;
  // Any nonzero stored value shows as checked.
  for (int i = 0; i < 4; ++i) m_scales[i]->setChecked(m_targets.view->renderScale[i] != 0);
  for (int i = 0; i < 4; ++i) m_fields[i]->setChecked(m_targets.view->renderTextField[i] != 0);
}

void CFormviewOptionView::Commit() {
  COpenGLUtilView* view = m_targets.view;
  if (!view) return;
  // A value the store held other than 0 or 1 stays while its box is untouched.
  for (int i = 0; i < 4; ++i)
    if (m_scales[i]->isChecked() != (view->renderScale[i] != 0))
      view->renderScale[i] = m_scales[i]->isChecked();
  for (int i = 0; i < 4; ++i)
    if (m_fields[i]->isChecked() != (view->renderTextField[i] != 0))
      view->renderTextField[i] = m_fields[i]->isChecked();
}
