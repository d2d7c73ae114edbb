/*
 * Provides the export dialog, which runs in pick mode 11. OnOK accepts only one pick whose
 * rendering object reports kKindModel; in any other case it shows a message and stops. Once it has
 * a model, it clears the picks, passes the model to the view pipeline's ExportCommand and
 * repaints.
 */
#include "app/DialogExport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Pilvo3DView.h"
#include "app/base/MessageBox.h"
#include "render/ManagerPickObject.h"
#include "render/RenderingObjectModel.h"

namespace {
constexpr int kExportPickMode = 11;
}

CDialogExport::CDialogExport(CPilvo3DView* view, QWidget* parent)
    : CDialogPickDriven(view ? view->DialogHost() : nullptr, parent, kExportPickMode), m_view(view) {
  setWindowTitle(QStringLiteral("エクスポート"));
  auto* note = new QLabel(QStringLiteral("エクスポートするモデルをピックしてください。"), this);
  auto* exportButton = new QPushButton(QStringLiteral("エクスポート"), this);
  exportButton->setObjectName(QStringLiteral("ok"));
  exportButton->setDefault(true);
  connect(exportButton, &QPushButton::clicked, this, &CDialogExport::OnOK);
  const auto [reset, close] = MakePickButtons();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(exportButton);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addLayout(buttons);
}

void CDialogExport::OnOK() {
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  CRenderingObjectModel* model = nullptr;
  // The kind check is what makes the static_cast below valid: only objects that report kKindModel
  // are cast.
  if (picks && picks->picks.size() == 1 && picks->picks[0]->renderingObject &&
      picks->picks[0]->renderingObject->GetKind() == kKindModel)
    model = static_cast<CRenderingObjectModel*>(picks->picks[0]->renderingObject);
  if (!model) {
    ShowMessage(QStringLiteral("モデルをピックしてください。"));
    return;
  }
  // The model pointer was taken before the picks are cleared.
  picks->ResetPicks();
  m_view->Pipeline().ExportCommand(this, model);
  m_view->update();
}
