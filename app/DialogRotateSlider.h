// "回転スライダー": turns the view (not the model) about the rotation centre
// in steps of stepAngle degrees, with a horizontal and a vertical pair of
// arrow buttons.  A child of the view, created once and only shown and
// hidden; closing it hides it.
//
// Each arrow steps like an up-down control in its default range, whose up
// and right arrows count down (delta -1) and down and left arrows count up
// (+1).  The horizontal pair turns by -delta x step about the view's y
// axis, the vertical pair by delta x step about its x axis, so every arrow
// turns the model the same way as the arrow key of its direction.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QToolButton;
class CPilvo3DView;

class CDialogRotateSlider : public QDialog {
  Q_OBJECT

public:
  static constexpr float kMinStep = 0.001f;
  static constexpr float kMaxStep = 359.999f;

  explicit CDialogRotateSlider(CPilvo3DView* view);

  // One click of the horizontal or vertical arrows with delta +1 or -1.
  // The step is read first; a step that is not a number in
  // [kMinStep, kMaxStep] shows a message and nothing turns.
  void OnHorizontalStep(int delta);
  void OnVerticalStep(int delta);

private:
  bool ReadStep(float& step);

  QPointer<CPilvo3DView> m_view;
  QLineEdit* m_step = nullptr;
};
