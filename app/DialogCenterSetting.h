// The two modeless dialogs that set one of the view's centres ("回転中心",
// "描画中心") from a picked point, from the centre of the shown objects, or
// from typed coordinates.  This base holds what they share; a derived dialog
// supplies its caption, its pick mode, its message for a missing pick and
// what "setting the centre" means for the view.
//
// Pick mode: while "ピック点" is chosen the dialog's mode (12 or 13) is set
// when the choice is made and each time the dialog becomes active; the other
// choices set mode 0, and so does closing the dialog.  A middle click in the
// view while a pick exists in the dialog's mode runs "適用".
#pragma once

#include <QPointer>

#include "geometry/ZtVector3.h"
#include "render/DialogPickDriven.h"

class QLineEdit;
class QRadioButton;
class CPilvo3DView;

class CDialogCenterSetting : public CDialogPickDriven {
  Q_OBJECT

public:
  enum Choice { kPickedPoint = 0, kSceneCenter = 1, kCoordinates = 2 };

  Choice Selected() const;
  // Chooses as a click on the radio button does.
  void Select(Choice choice);
  // The dialog's mode while "ピック点" is chosen, else 0.
  int PickMode() const override;

  // "適用": works out the point of the chosen way and hands it to SetCenter,
  // or shows why there is none and changes nothing.
  void OnApply();

protected:
  CDialogCenterSetting(CPilvo3DView* view, QWidget* parent, const QString& caption, int pickMode,
                       const QString& noPickMessage);

  void OnMiddleClickOk() override { OnApply(); }
  // Makes point, in model coordinates, the view's centre of this dialog.
  virtual void SetCenter(CPilvo3DView& view, const TZtVector3<float>& point) = 0;

private:
  void OnChoiceToggled(bool checked);
  // The single pick's point; false when there is not exactly one pick or it
  // yields no point.
  bool PickedPoint(TZtVector3<float>& point) const;
  bool EditedPoint(TZtVector3<float>& point);

  QPointer<CPilvo3DView> m_view;
  const int m_ownPickMode;
  const QString m_noPickMessage;
  QRadioButton* m_choices[3] = {};
  QLineEdit* m_coordinates[3] = {};
};
