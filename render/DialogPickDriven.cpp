/*
 * Keeps the pick manager's mode in step with the dialog. ApplyPickMode sets the wanted mode
 * whenever the dialog is activated, the destructor clears it, and the host's middle-click signal
 * is filtered down to this dialog's mode. Every change ends in Redraw, which does nothing once the
 * QPointer host is destroyed.
 */
#include "render/DialogPickDriven.h"

#include <QPushButton>

#include "render/ManagerPickObject.h"

CDialogPickDriven::CDialogPickDriven(CDialogHost* host, QWidget* parent, int pickMode)
    : CZtDialogModeless(parent), m_host(host), m_pickMode(pickMode) {
  if (host)
    connect(host, &CDialogHost::middleClickOk, this, [this](int mode) {
      // Mode 0 never matches here, so a middle click while no pick mode is active triggers
      // nothing.
      if (mode != 0 && mode == PickMode()) OnMiddleClickOk();
    });
}

CDialogPickDriven::~CDialogPickDriven() {
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  // Tests the mode given at construction, because a PickMode override no longer dispatches during
  // destruction.
  if (picks && m_pickMode != kNoPickMode) picks->SetPickMode(0);
  Redraw();
}

void CDialogPickDriven::ApplyPickMode() {
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  if (picks && PickMode() != kNoPickMode) picks->SetPickMode(PickMode());
  Redraw();
}

void CDialogPickDriven::OnPickReset() {
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->ResetPicks();
  Redraw();
}

CDialogPickDriven::PickButtons CDialogPickDriven::MakePickButtons() {
  auto* reset = new QPushButton(QStringLiteral("ピックリセット"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  reset->setObjectName(QStringLiteral("pickReset"));
  close->setObjectName(QStringLiteral("close"));
  connect(reset, &QPushButton::clicked, this, [this] { OnPickReset(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  return {reset, close};
}

void CDialogPickDriven::Redraw() {
  if (m_host) m_host->Redraw();
}
