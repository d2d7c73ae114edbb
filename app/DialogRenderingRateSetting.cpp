/*
 * Provides the rendering-rate dialog: two choices, a rate field enabled only for "数値指定", and apply
 * and close buttons. OnApply reads the typed rate when needed, then passes either SetRenderingRate
 * or FitZoom to ChangeRate as a callable. ChangeRate records where the rotation centre sits in the
 * window before the change and shifts the rendering centre afterwards to undo that movement. On
 * success, the field is refreshed with the view's actual rate and the view repaints.
 */
#include "app/DialogRenderingRateSetting.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Pilvo3DView.h"
#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"

CDialogRenderingRateSetting::CDialogRenderingRateSetting(CPilvo3DView* view, QWidget* parent)
    : CZtDialogModeless(parent), m_view(view) {
  setWindowTitle(QStringLiteral("描画倍率"));
  m_choices[kWholeView] = new QRadioButton(QStringLiteral("全体描画"), this);
  m_choices[kValue] = new QRadioButton(QStringLiteral("数値指定"), this);
  m_choices[kWholeView]->setObjectName(QStringLiteral("wholeView"));
  m_choices[kValue]->setObjectName(QStringLiteral("value"));
  // toggled is connected only later, so this initial choice runs no handler; the rate field is
  // disabled by hand to match.
  m_choices[kWholeView]->setChecked(true);
  m_rate = new QLineEdit(QStringLiteral("1"), this);
  m_rate->setObjectName(QStringLiteral("rate"));
  m_rate->setEnabled(false);

  auto* apply = new QPushButton(QStringLiteral("適用"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  apply->setObjectName(QStringLiteral("apply"));
  close->setObjectName(QStringLiteral("close"));
  apply->setDefault(true);
  connect(apply, &QPushButton::clicked, this, &CDialogRenderingRateSetting::OnApply);
  // Closing goes through the dialog's reject.
  connect(close, &QPushButton::clicked, this, &CDialogRenderingRateSetting::reject);
  for (QRadioButton* choice : m_choices)
    connect(choice, &QRadioButton::toggled, this, &CDialogRenderingRateSetting::OnChoiceToggled);

  auto* value = new QHBoxLayout;
  value->addWidget(m_choices[kValue]);
  value->addWidget(m_rate);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_choices[kWholeView]);
  layout->addLayout(value);
  layout->addLayout(buttons);
}

CDialogRenderingRateSetting::Choice CDialogRenderingRateSetting::Selected() const {
  // Any state other than "数値指定" being checked counts as kWholeView.
  return m_choices[kValue]->isChecked() ? kValue : kWholeView;
}

void CDialogRenderingRateSetting::Select(Choice choice) { m_choices[choice]->setChecked(true); }

void CDialogRenderingRateSetting::OnChoiceToggled(bool checked) {
  // Each change emits toggled twice, once per button; only the button switched on acts.
  if (checked) m_rate->setEnabled(Selected() == kValue);
}

template <typename Change>
bool CDialogRenderingRateSetting::ChangeRate(Change&& change) {
  CPilvo3DView& view = *m_view;
  // Window positions need the view's matrices, which exist with its context.
  const bool track =
      view.IsOpenGLInitialized() && view.zoomCenterMode == COpenGLTrackView::kZoomRotationCenter;
  WindowPoint before{0.0f, 0.0f};
  if (track) before = view.ProjectToWindow(view.rotationCenter);
  // When the change fails, the rendering centre is left untouched.
  if (!change()) return false;
  if (track) {
    const WindowPoint after = view.ProjectToWindow(view.rotationCenter);
    const float rate = view.renderingRate;
    TZtVector3<float> center = view.renderingCenter;
    // The window shift is divided by the new rate to turn it back into view units: a 20-pixel move
    // at rate 4 adds 5 to x.
    center.x += (after.x - before.x) / rate;
    center.y += (after.y - before.y) / rate;
    view.SetRenderingCenter(center);
  }
  return true;
}

void CDialogRenderingRateSetting::OnApply() {
  if (!m_view) return;
  float rate = 0.0f;
  // Only the typed choice reads the field; an unreadable value stops the apply before anything
  // changes.
  if (Selected() == kValue && !dialogdata::ReadFloat(m_rate, rate)) return;
  const bool changed = ChangeRate([&] {
    if (Selected() == kValue) {
      m_view->SetRenderingRate(rate);
      return true;
    }
    // FitZoom returning false is treated as having no objects to fit.
    if (m_view->FitZoom()) return true;
    ShowMessage(QStringLiteral("オブジェクトが存在しません。"));
    return false;
  });
  if (!changed) return;
  // Shows the rate actually in effect, which may differ from the typed value after clamping, or
  // come from FitZoom.
  m_rate->setText(dialogdata::FormatFloat(m_view->renderingRate));
  m_view->update();
}
