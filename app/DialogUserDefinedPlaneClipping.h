// "断面表示" by equations: five clipping planes, one per tab page "1" to
// "5", each the view's plane 1..5.  A page holds the equation
// a x + b y + c z = d, "有効" (the plane clips) and "可視領域反転": without
// it the side a x + b y + c z <= d stays visible, with it the side >= d.
//
// A page applies its plane whenever one of its four fields changes, a check
// box is clicked or the arrows beside d step d by one (up adds one, down
// takes one away); a field that does not hold a number stops that update.
// The planes clip while the dialog exists and stay in the view when it
// closes: on opening, each page shows its stored plane again, in a form
// that applied unchanged gives the same plane back.  The dialog picks
// nothing.
#pragma once

#include <QPointer>
#include <QWidget>

#include "render/DialogPickDriven.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;

// One tab page: plane planeIndex (1..5) of the view.
class CFormviewUserDefinedPlaneClipping : public QWidget {
  Q_OBJECT

public:
  // Shows the view's stored plane planeIndex.
  CFormviewUserDefinedPlaneClipping(CDialogHost* host, int planeIndex, QWidget* parent);

  int PlaneIndex() const { return m_planeIndex; }
  // Reads the page and stores its plane in the view, then redraws.
  void Apply();
  // One click of the arrows beside d with delta +1 (down) or -1 (up): d
  // becomes d - delta, then the page applies.
  void OnSpin(int delta);

private:
  QPointer<CDialogHost> m_host;
  const int m_planeIndex;
  QCheckBox* m_enabled = nullptr;
  QCheckBox* m_invertVisible = nullptr;
  QLineEdit* m_coefficients[4] = {};  // a, b, c, d
};

class CDialogUserDefinedPlaneClipping : public CDialogPickDriven {
  Q_OBJECT

public:
  static constexpr int kPageCount = 5;

  CDialogUserDefinedPlaneClipping(CDialogHost* host, QWidget* parent);
  ~CDialogUserDefinedPlaneClipping() override;

  QTabWidget* Tabs() const { return m_tabs; }
  // The page of plane planeIndex (1..5).
  CFormviewUserDefinedPlaneClipping* Page(int planeIndex) const;

private:
  QTabWidget* m_tabs = nullptr;
};
