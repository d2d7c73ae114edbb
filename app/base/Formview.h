// A page of settings shown inside a dialog: the pages of the face colour
// dialog and of the options dialog.  A page reads the live values into its
// controls when it is made (and on Load), and writes them back in Apply.
//
// Apply is all or nothing per page: Validate reads every control, showing
// the dialog framework's message and giving the offending control the focus
// on the first bad one, and Commit then changes the targets.  A page changes
// a target only where the value differs, so that applying an untouched page
// drops no display list.
#pragma once

#include <QWidget>

class CFormview : public QWidget {
  Q_OBJECT

public:
  using QWidget::QWidget;

  // Puts the live values into the controls.
  virtual void Load() = 0;
  // Reads the controls; false (after the message) when one is not acceptable.
  virtual bool Validate() = 0;
  // Writes what Validate read into the targets.
  virtual void Commit() = 0;

  bool Apply() {
    if (!Validate()) return false;
    Commit();
    return true;
  }

signals:
  // The page changed its target by itself (a material chosen from the
  // library): the view should be drawn again.
  void targetChanged();
};
