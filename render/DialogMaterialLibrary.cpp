/*
 * Builds a modal picker that lists the material library's preset names in library order, so a
 * combo-box index is also a library index. exec turns the user's choice into that index, or into
 * -1.
 */
#include "render/DialogMaterialLibrary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/ManagerMaterialLibrary.h"

CDialogMaterialLibrary::CDialogMaterialLibrary(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("物質ライブラリ"));
  setModal(true);
  m_presets = new QComboBox(this);
  m_presets->setObjectName(QStringLiteral("presets"));
  // Without a library instance the combo stays empty, so even an accepted dialog returns -1.
  if (const CManagerMaterialLibrary* library = CManagerMaterialLibrary::GetInstance())
    for (unsigned i = 0; i < library->GetCount(); ++i)
      m_presets->addItem(QString::fromStdWString(library->GetName(i)));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_presets);
  layout->addLayout(buttons);
}

int CDialogMaterialLibrary::exec() {
  // Cancel, Escape and closing the window all end in Rejected, and each of them maps to -1, the
  // same as an empty list.
  if (QDialog::exec() != QDialog::Accepted) return -1;
  return m_presets->currentIndex();  // -1 for an empty library
}
