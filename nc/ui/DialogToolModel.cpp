/*
 * Runs the modeless tool model dialog for the tool shown in the view. The constructor builds a
 * read-only name field, a library button, three part check boxes and a close button. It also turns
 * on every part of the current tool and listens for the host's pick changes. Picks in kPickMode
 * move the tool to the last picked point, and the check boxes copy their states into the tool's
 * show flags. The library dialog replaces the tool, and the old position is kept. Each change ends
 * with Redraw, and the destructor clears the tool and redraws once more.
 */
#include "nc/ui/DialogToolModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "nc/ui/DialogToolLibrary.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "render/ManagerPickObject.h"
#include "render/PickObject.h"

CDialogToolModel::CDialogToolModel(CDialogHost* host, QWidget* parent)
    : CDialogPickDriven(host, parent, kPickMode) {
  setWindowTitle(QStringLiteral("工具モデル"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("toolName"));
  m_name->setReadOnly(true);
  auto* library = new QPushButton(QStringLiteral("工具ﾗｲﾌﾞﾗﾘ..."), this);
  library->setObjectName(QStringLiteral("library"));
  library->setAutoDefault(false);
  auto* shown = new QGroupBox(QStringLiteral("描画"), this);
  m_holder = new QCheckBox(QStringLiteral("ホルダ"), shown);
  m_shank = new QCheckBox(QStringLiteral("シャンク"), shown);
  m_tip = new QCheckBox(QStringLiteral("工具先端"), shown);
  auto* checks = new QVBoxLayout(shown);
  for (QCheckBox* box : {m_holder, m_shank, m_tip}) {
    // setChecked runs before connect, so checking the boxes here does not call OnShowParts; the
    // flags are set directly below instead.
    box->setChecked(true);
    checks->addWidget(box);
    connect(box, &QCheckBox::toggled, this, &CDialogToolModel::OnShowParts);
  }
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(library, &QPushButton::clicked, this, &CDialogToolModel::OnLibrary);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_name);
  layout->addWidget(library);
  layout->addWidget(shown);
  layout->addWidget(close);

  // Opening shows every part again.
  if (CToolModelRenderingObject* tool = ToolModelObject()) {
    tool->showTip = tool->showShank = tool->showHolder = true;
    m_name->setText(QString::fromStdWString(tool->toolName));
  }
  if (host) connect(host, &CDialogHost::picksChanged, this, &CDialogToolModel::OnPicksChanged);
}

CDialogToolModel::~CDialogToolModel() {
  if (CToolModelRenderingObject* tool = ToolModelObject()) tool->Clear();
  Redraw();
}

CZtDialogModeless* CDialogToolModel::OpenAfterLibrary(CDialogHost* host, QWidget* parent) {
  // The library dialog is modal and lives on the stack. The tool model dialog is built only after
  // it was accepted, and the empty name means no tool is preselected.
  CDialogToolLibrary library(host, std::wstring(), parent);
  if (library.exec() != QDialog::Accepted) return nullptr;
  return new CDialogToolModel(host, parent);
}

void CDialogToolModel::OnLibrary() {
  CToolModelRenderingObject* tool = ToolModelObject();
  if (!tool) return;
  // The position is copied before exec, because accepting the library hands a new tool to the same
  // rendering object.
  const TZtVector3<float> at = tool->position;
  CDialogToolLibrary library(Host(), tool->toolName, this);
  if (library.exec() != QDialog::Accepted) return;
  // A new tool starts at the origin: put it where the old one stood.
  tool->SetPosition(at.x, at.y, at.z);
  m_name->setText(QString::fromStdWString(tool->toolName));
  Redraw();
}

void CDialogToolModel::OnPicksChanged(int mode) {
  if (mode != kPickMode) return;
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  CToolModelRenderingObject* tool = ToolModelObject();
  // Only the latest pick counts; a pick that yields no point leaves the tool where it is.
  if (!picks || !tool || picks->picks.empty()) return;
  TZtVector3<float> point;
  if (!picks->picks.back()->GetPoint(point)) return;
  tool->SetPosition(point.x, point.y, point.z);
  Redraw();
}

void CDialogToolModel::OnShowParts() {
  if (CToolModelRenderingObject* tool = ToolModelObject()) {
    tool->showHolder = m_holder->isChecked();
    tool->showShank = m_shank->isChecked();
    tool->showTip = m_tip->isChecked();
  }
  Redraw();
}
