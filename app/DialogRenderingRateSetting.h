// "描画倍率": sets the view's rendering rate (pixels per mm), either fitted
// to the shown objects ("全体描画") or typed ("数値指定", clamped to the
// view's limits).  With the zoom centre on the rotation centre, the rotation
// centre keeps its place on the screen across the change, as it does when
// zooming with the mouse.
#pragma once

#include <QPointer>

#include "app/base/ZtDialogModeless.h"

class QLineEdit;
class QRadioButton;
class CPilvo3DView;

class CDialogRenderingRateSetting : public CZtDialogModeless {
  Q_OBJECT

public:
  enum Choice { kWholeView = 0, kValue = 1 };

  CDialogRenderingRateSetting(CPilvo3DView* view, QWidget* parent);

  Choice Selected() const;
  void Select(Choice choice);
  // "適用".
  void OnApply();

private:
  void OnChoiceToggled(bool checked);
  // Runs change (which alters the rate, or returns false when it cannot),
  // then moves the rendering centre so that the rotation centre stays put on
  // the screen when the zoom centre mode asks for it.
  template <typename Change>
  bool ChangeRate(Change&& change);

  QPointer<CPilvo3DView> m_view;
  QRadioButton* m_choices[2] = {};
  QLineEdit* m_rate = nullptr;
};
