// What the tool dialogs need of the view they work on: a redraw, the news
// of picks and of the middle button, and the settings of the analyses.  The
// view provides it; a dialog below the application's layer knows only this.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "geometry/ProjectionArea.h"

class CDialogHost : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Draws the view again (after a pick, a result, an annotation).
  virtual void Redraw() = 0;
  // How the projection area is rasterised (the view's settings).
  virtual CProjectionAreaSettings ProjectionAreaSettings() const = 0;
  // Reads the model file of a tool part through the import plug-ins, with
  // the progress window.  An empty path gives true and no model; false when
  // the file is not read (a failure has shown its message).
  virtual bool LoadPartModel(const std::wstring& /*path*/, std::unique_ptr<CZtModel>& model) {
    model.reset();
    return false;
  }
  // The import file dialog's filter text ("text|pattern|...|") without the
  // NC programs' entries.
  virtual std::wstring ModelFilterText() const { return {}; }

signals:
  // A pick changed in a mode whose consumer is a dialog (measurement,
  // element property, cross section, tool model).
  void picksChanged(int pickMode);
  // A middle click in the view while picks exist in pickMode: the dialog of
  // that mode runs its OK.  Emitted from the event loop after the click's
  // own handling, so that the OK (which may show a message box) never runs
  // inside the mouse handler.
  void middleClickOk(int pickMode);
};
