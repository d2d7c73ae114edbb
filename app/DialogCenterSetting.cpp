/*
 * Provides the shared centre-setting dialog, with three exclusive choices of where the point comes
 * from (picked point, scene centre, typed coordinates), three coordinate fields and reset, apply
 * and close buttons. A change of choice goes through OnChoiceToggled, which enables the fields
 * only for typed coordinates and calls the base's ApplyPickMode, whose mode follows PickMode().
 * OnApply, run by the apply button or by a middle click, works out the point for the current
 * choice and hands it to the derived SetCenter, then repaints the view. Pick data comes from the
 * CManagerPickObject singleton.
 */
#include "app/DialogCenterSetting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "render/ManagerPickObject.h"

namespace {

// May return null, so each caller checks the result before reading picks.
CManagerPickObject* Picks() { return CManagerPickObject::GetInstance(); }

}  // namespace

// view may be null: the base then gets no host, and OnApply returns at once. m_view is a QPointer,
// so it also turns null if the view is destroyed later.
CDialogCenterSetting::CDialogCenterSetting(CPilvo3DView* view, QWidget* parent, const QString& caption,
                                           int pickMode, const QString& noPickMessage)
    : CDialogPickDriven(view ? view->DialogHost() : nullptr, parent, pickMode),
      m_view(view),
      m_ownPickMode(pickMode),
      m_noPickMessage(noPickMessage) {
  setWindowTitle(caption);

  const char* const choiceTexts[3] = {"ピック点", "存在中心", "座標指定"};
  // The object names stay fixed whatever the displayed text is, so findChild can locate each
  // button.
  const char* const choiceNames[3] = {"pickedPoint", "sceneCenter", "coordinates"};
  auto* choices = new QVBoxLayout;
  // Index i must match the Choice values 0..2: Selected() casts the checked index back to Choice,
  // and Select() indexes m_choices by Choice.
  for (int i = 0; i < 3; ++i) {
    m_choices[i] = new QRadioButton(QString::fromUtf8(choiceTexts[i]), this);
    m_choices[i]->setObjectName(QString::fromLatin1(choiceNames[i]));
    choices->addWidget(m_choices[i]);
  }
  // The fields below start disabled to match this choice, and because toggled is not connected
  // yet, this neither enables them nor touches the pick mode.
  m_choices[kPickedPoint]->setChecked(true);

  const char* const axes[3] = {"X", "Y", "Z"};
  const char* const editNames[3] = {"x", "y", "z"};
  auto* coordinates = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    m_coordinates[i] = new QLineEdit(QStringLiteral("0"), this);
    m_coordinates[i]->setObjectName(QString::fromLatin1(editNames[i]));
    m_coordinates[i]->setEnabled(false);
    coordinates->addWidget(new QLabel(QString::fromLatin1(axes[i]), this), i, 0);
    coordinates->addWidget(m_coordinates[i], i, 1);
  }

  auto* apply = new QPushButton(QStringLiteral("適用"), this);
  apply->setObjectName(QStringLiteral("apply"));
  apply->setDefault(true);
  connect(apply, &QPushButton::clicked, this, &CDialogCenterSetting::OnApply);
  // The base builds the reset and close buttons; apply sits between them in the button row.
  const auto [reset, close] = MakePickButtons();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(close);
  auto* top = new QHBoxLayout;
  top->addLayout(choices);
  top->addLayout(coordinates);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  // Connected after the initial choice, so that building the dialog does not
  // touch the pick mode: becoming active does.
  for (QRadioButton* choice : m_choices)
    connect(choice, &QRadioButton::toggled, this, &CDialogCenterSetting::OnChoiceToggled);
}

// Returns the index of the first checked button, or kPickedPoint if none is checked.
CDialogCenterSetting::Choice CDialogCenterSetting::Selected() const {
  for (int i = 0; i < 3; ++i)
    if (m_choices[i]->isChecked()) return static_cast<Choice>(i);
  return kPickedPoint;
}

// setChecked emits toggled only when the state changes, so selecting the current choice does
// nothing.
void CDialogCenterSetting::Select(Choice choice) { m_choices[choice]->setChecked(true); }

// For example, the rotation-centre dialog (mode 12) reports 12 while "ピック点" is chosen and 0 for
// the other two choices.
int CDialogCenterSetting::PickMode() const { return Selected() == kPickedPoint ? m_ownPickMode : 0; }

void CDialogCenterSetting::OnChoiceToggled(bool checked) {
  // Each change toggles two buttons; act once, for the one switched on.
  if (!checked) return;
  // Selected() already reports the button just switched on.
  for (QLineEdit* edit : m_coordinates) edit->setEnabled(Selected() == kCoordinates);
  ApplyPickMode();
}

// Returns false when there is no manager, when the pick count is anything but one, or when that
// pick gives no point.
bool CDialogCenterSetting::PickedPoint(TZtVector3<float>& point) const {
  const CManagerPickObject* picks = Picks();
  return picks && picks->picks.size() == 1 && picks->picks.front()->GetPoint(point);
}

// Values are gathered first, so point is left untouched if any field fails to read.
bool CDialogCenterSetting::EditedPoint(TZtVector3<float>& point) {
  float values[3] = {};
  for (int i = 0; i < 3; ++i)
    if (!dialogdata::ReadFloat(m_coordinates[i], values[i])) return false;
  point = {values[0], values[1], values[2]};
  return true;
}

void CDialogCenterSetting::OnApply() {
  // The view is absent or already destroyed.
  if (!m_view) return;
  TZtVector3<float> point{0.0f, 0.0f, 0.0f};
  switch (Selected()) {
    case kPickedPoint:
      if (!PickedPoint(point)) {
        ShowMessage(m_noPickMessage);
        return;
      }
      break;
    case kSceneCenter: {
      CTreeCtrlRenderingObject* tree = m_view->Tree();
      TZtVector3<float> min, max;
      if (!tree || !tree->GetSceneExtents(min, max)) {
        ShowMessage(QStringLiteral("オブジェクトが存在しません。"));
        return;
      }
      // Midpoint of the scene box: min (0,0,0) and max (10,4,2) give (5,2,1).
      point = (min + max) * 0.5f;
      break;
    }
    case kCoordinates:
      // A field that does not read as a float ends the apply without changing the centre.
      if (!EditedPoint(point)) return;
      break;
  }
  // The derived class decides the meaning: either the rotation centre, stored as is, or the
  // rendering centre, converted to view space first.
  SetCenter(*m_view, point);
  m_view->update();
}
