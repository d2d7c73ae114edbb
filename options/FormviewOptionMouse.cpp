/*
 * The "マウス" page has one combo box per mouse button, and each combo's index is the tracking mode
 * itself (0 none, 1 rotate, 2 pan, 3 zoom). So Load and Commit copy between the combos and the
 * three-element trackingModeOfButton array without translation; with a null target neither does
 * anything.
 */
#include "options/FormviewOptionMouse.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

CFormviewOptionMouse::CFormviewOptionMouse(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  auto* grid = new QGridLayout;
  const char16_t* const labels[3] = {u"左ボタンドラッグ：", u"中ボタンドラッグ：", u"右ボタンドラッグ："};
  const char* const names[3] = {"leftButton", "middleButton", "rightButton"};
  for (int i = 0; i < 3; ++i) {
    m_modes[i] = new QComboBox(this);
    m_modes[i]->setObjectName(QString::fromLatin1(names[i]));
    // Items in the order of the tracking modes 0 none, 1 rotate, 2 pan, 3 zoom.
    m_modes[i]->addItems(
        {QStringLiteral("なし"), QStringLiteral("回転"), QStringLiteral("パン"), QStringLiteral("ズーム")});
    grid->addWidget(new QLabel(QString::fromUtf16(labels[i]), this), i, 0);
    grid->addWidget(m_modes[i], i, 1);
  }
  grid->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  Load();
}

void CFormviewOptionMouse::Load() {
  if (!m_targets.trackingModeOfButton) return;
  for (int i = 0; i < 3; ++i) {
    const int mode = m_targets.trackingModeOfButton[i];
    // A stored mode outside 0 to 3, for example 5, shows なし, and Commit then writes 0 for that
    // button.
    m_modes[i]->setCurrentIndex(mode >= 0 && mode <= 3 ? mode : 0);
  }
}

void CFormviewOptionMouse::Commit() {
  if (!m_targets.trackingModeOfButton) return;
  // All three buttons are written, changed or not.
  for (int i = 0; i < 3; ++i) m_targets.trackingModeOfButton[i] = m_modes[i]->currentIndex();
}
