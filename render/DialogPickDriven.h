// Base of the modeless dialogs that work on picks (measurement, element
// property, the analyses, the centre settings, export).
//
// Such a dialog wants a pick mode (PickMode) while it is the active window:
// it sets the mode when it opens or becomes active and whenever what it
// wants changes (ApplyPickMode), and sets mode 0 when it goes.  Its
// "ピックリセット" drops the picks; a middle click in the view while picks
// exist in its mode is its OK (OnMiddleClickOk).  Every change redraws the
// view through the dialog host.
#pragma once

#include <QPointer>
#include <functional>

#include "app/base/DialogHost.h"
#include "app/base/ZtDialogModeless.h"

class QPushButton;

class CDialogPickDriven : public CZtDialogModeless {
  Q_OBJECT

public:
  ~CDialogPickDriven() override;

  // The pick mode the dialog wants now (0: none).
  virtual int PickMode() const { return m_pickMode; }
  // "ピックリセット": the picks go and the view redraws.
  virtual void OnPickReset();

protected:
  CDialogPickDriven(CDialogHost* host, QWidget* parent, int pickMode);

  // Sets the pick mode the dialog wants and redraws.
  void ApplyPickMode();
  // A middle click in the view while picks exist in PickMode().
  virtual void OnMiddleClickOk() {}
  void OnActivated() override { ApplyPickMode(); }

  // "ピックリセット" (named "pickReset", calls OnPickReset) and "閉じる"
  // (named "close", closes the dialog), for the caller to place.
  struct PickButtons {
    QPushButton* reset;
    QPushButton* close;
  };
  PickButtons MakePickButtons();

  void Redraw();
  // The host, or null once the view is gone.
  CDialogHost* Host() const { return m_host; }

private:
  QPointer<CDialogHost> m_host;
  const int m_pickMode;
};
