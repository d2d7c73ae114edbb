/*
 * Builds the rotation dialog's axis and angle fields on the grid that CDialogModelEdit provides
 * and keeps the axis line in the view in step with them. On the action it checks the inputs before
 * handing a rotation about that axis to EditPickedModel. ShowAxis runs after construction, on
 * every axis field change and on each activation, so the line comes back whenever the dialog
 * becomes active again.
 */
#include "geometry/ui/DialogRotate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "render/DisplayObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectModel.h"

CDialogRotate::CDialogRotate(CDialogHost* host, QWidget* parent)
    : CDialogModelEdit(host, parent, QStringLiteral("回転移動"), kPickMode, QStringLiteral("回転移動")) {
  const char* const names[6] = {"startX", "startY", "startZ", "endX", "endY", "endZ"};
  const char* const defaults[6] = {"0", "0", "0", "0", "0", "10"};  // the z axis
  const char* const labels[3] = {"X :", "Y :", "Z :"};
  Values()->addWidget(new QLabel(QStringLiteral("回転軸　始点"), this), 0, 0, 1, 2);
  Values()->addWidget(new QLabel(QStringLiteral("回転軸　終点"), this), 0, 2, 1, 2);
  for (int i = 0; i < 6; ++i) {
    m_axis[i] = MakeEdit(names[i], QString::fromLatin1(defaults[i]));
    // Start fields (i 0 to 2) fill rows 1 to 3 of columns 0 and 1, end fields (i 3 to 5) the same
    // rows of columns 2 and 3; e.g. i = 4 (endY) gives row 2, label column 2, edit column 3.
    const int row = i % 3 + 1, column = i / 3 * 2;
    Values()->addWidget(new QLabel(QString::fromLatin1(labels[i % 3]), this), row, column);
    Values()->addWidget(m_axis[i], row, column + 1);
    connect(m_axis[i], &QLineEdit::textChanged, this, &CDialogRotate::ShowAxis);
  }
  m_angle = MakeEdit("angle", QStringLiteral("0"));
  Values()->addWidget(new QLabel(QStringLiteral("回転角度"), this), 4, 0, 1, 2);
  Values()->addWidget(m_angle, 4, 2, 1, 2);
  ShowAxis();
}

void CDialogRotate::OnActivated() {
  CDialogModelEdit::OnActivated();
  ShowAxis();
}

void CDialogRotate::ShowAxis() {
  float v[6] = {};
  for (int i = 0; i < 6; ++i)
    if (!dialogdata::ParseFloat(m_axis[i], v[i])) return;
  if (CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance()) {
    temporary->Clear();
    temporary->Add(CDisplayObject::MakeLine({v[0], v[1], v[2]}, {v[3], v[4], v[5]}));
  }
  Redraw();
}

void CDialogRotate::OnAction() {
  float v[6] = {}, angle = 0.0f;
  for (int i = 0; i < 6; ++i)
    if (!dialogdata::ReadFloat(m_axis[i], v[i])) return;
  if (!dialogdata::ReadFloat(m_angle, angle)) return;
  const TZtVector3<float> start{v[0], v[1], v[2]}, end{v[3], v[4], v[5]};
  // Equal points give the axis no direction; the comparison is exact, so ends differing by any
  // amount pass.
  if (start == end) {
    ShowMessage(QStringLiteral("回転軸を指定してください。"));
    return;
  }
  if (angle == 0.0f) {
    ShowMessage(QStringLiteral("回転角度を指定してください。"));
    return;
  }
  EditPickedModel(
      [start, end, angle](CRenderingObjectModel& object) { return object.Rotate(start, end, angle); });
}
