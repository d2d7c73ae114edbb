/*
 * Builds three offset fields under one heading on the grid of CDialogModelEdit. On the action it
 * reads them and hands a translation by that offset to EditPickedModel.
 */
#include "geometry/ui/DialogTranslate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "render/RenderingObjectModel.h"

CDialogTranslate::CDialogTranslate(CDialogHost* host, QWidget* parent)
    : CDialogModelEdit(host, parent, QStringLiteral("平行移動"), kPickMode, QStringLiteral("平行移動")) {
  const char* const names[3] = {"moveX", "moveY", "moveZ"};
  const char* const labels[3] = {"X :", "Y :", "Z :"};
  Values()->addWidget(new QLabel(QStringLiteral("移動量"), this), 0, 0, 1, 2);
  for (int i = 0; i < 3; ++i) {
    m_move[i] = MakeEdit(names[i], QStringLiteral("0"));
    // Row i + 1 leaves row 0 to the heading; labels go in column 0, edits in column 1.
    Values()->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i + 1, 0);
    Values()->addWidget(m_move[i], i + 1, 1);
  }
}

void CDialogTranslate::OnAction() {
  float move[3] = {};
  for (int i = 0; i < 3; ++i)
    if (!dialogdata::ReadFloat(m_move[i], move[i])) return;
  // The test is exact, so an offset such as (0.0001, 0, 0) passes.
  if (move[0] == 0.0f && move[1] == 0.0f && move[2] == 0.0f) {
    ShowMessage(QStringLiteral("移動量を指定してください。"));
    return;
  }
  const TZtVector3<float> offset{move[0], move[1], move[2]};
  EditPickedModel([offset](CRenderingObjectModel& object) { return object.Translate(offset); });
}
