/*
 * Applies vertex-normal averaging to a picked model, up to a maximum angle read from the one
 * field. OnAction checks the angle and takes the single picked model through
 * CDialogAnalysis::TakePickedModel, which also resets the picks. With flat shading it asks whether
 * to switch to smooth shading, then hands the averaging to RunEdit.
 */
#include "geometry/ui/DialogAverageVertexNormal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "geometry/ui/DialogAnalysis.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectModel.h"

namespace {

// Values of the rendering manager's geometricModelShadingMode that this dialog compares against
// and sets.
constexpr int kFlatShading = 1, kSmoothShading = 2;

}  // namespace

CDialogAverageVertexNormal::CDialogAverageVertexNormal(CDialogHost* host, QWidget* parent)
    : CDialogModelEdit(host, parent, QStringLiteral("頂点法線平均化"), kPickMode, QStringLiteral("適用")) {
  m_maxAngle = MakeEdit("maxAngle", QStringLiteral("30"));
  Values()->addWidget(new QLabel(QStringLiteral("平均化最大角度"), this), 0, 0);
  Values()->addWidget(m_maxAngle, 0, 1);
}

void CDialogAverageVertexNormal::OnAction() {
  float maxAngle = 0.0f;
  if (!dialogdata::ReadFloat(m_maxAngle, maxAngle)) return;
  // Zero passes; only a negative angle is refused.
  if (maxAngle < 0.0f) {
    ShowMessage(QStringLiteral("平均化最大角度を指定してください。"));
    return;
  }
  CRenderingObjectModel* object = CDialogAnalysis::TakePickedModel();
  if (!object) return;
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (manager && manager->geometricModelShadingMode == kFlatShading) {
    const QMessageBox::StandardButton answer =
        ShowMessage(QStringLiteral("シェーディングモードがフラットシェーディングになっています。\n"
                                   "スムースシェーディングに変更しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) {  // cancelled, or the box closed
      Redraw();                                                     // the picks are gone
      return;
    }
    // Yes switches to smooth shading with the view's context current; both Yes and No then run the
    // edit.
    if (answer == QMessageBox::Yes) {
      if (Host()) Host()->MakeDrawingCurrent();
      manager->SetShadingMode(kSmoothShading);
    }
  }
  RunEdit(*object, [maxAngle](CRenderingObjectModel& model) { return model.AverageNormals(maxAngle); });
}
