/*
 * Scales a picked model by a factor read from the one field. It refuses non-positive factors and a
 * factor of exactly 1, then runs Scale through EditPickedModel, which takes the single picked
 * model and reports failure.
 */
#include "geometry/ui/DialogEnlarge.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "render/RenderingObjectModel.h"

CDialogEnlarge::CDialogEnlarge(CDialogHost* host, QWidget* parent)
    : CDialogModelEdit(host, parent, QStringLiteral("拡大縮小"), kPickMode, QStringLiteral("拡大縮小")) {
  m_factor = MakeEdit("scaleFactor", QStringLiteral("1"));
  Values()->addWidget(new QLabel(QStringLiteral("倍率"), this), 0, 0);
  Values()->addWidget(m_factor, 0, 1);
}

void CDialogEnlarge::OnAction() {
  float factor = 1.0f;
  if (!dialogdata::ReadFloat(m_factor, factor)) return;
  if (factor <= 0.0f) {
    ShowMessage(QStringLiteral("倍率は正の数を指定してください。"));
    return;
  }
  // A factor of 1 would leave the model unchanged, so it is treated as no value given.
  if (factor == 1.0f) {
    ShowMessage(QStringLiteral("倍率を指定してください。"));
    return;
  }
  EditPickedModel([factor](CRenderingObjectModel& object) { return object.Scale(factor); });
}
