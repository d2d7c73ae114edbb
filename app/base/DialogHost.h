// What the tool dialogs need of the view they work on: a redraw, its
// drawing context, the news of picks and of the middle button, the settings
// of the analyses and the clipping planes of the cross sections.  The
// view provides it; a dialog below the application's layer knows only this.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "geometry/ClipPlane.h"
#include "geometry/ProjectionArea.h"

class CDialogHost : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Draws the view again (after a pick, a result, an annotation).
  virtual void Redraw() = 0;
  // How the projection area is rasterised (the view's settings).
  virtual CProjectionAreaSettings ProjectionAreaSettings() const = 0;
  // Makes the view's OpenGL context current, as dropping display lists
  // needs; false while the view has none.
  virtual bool MakeDrawingCurrent() = 0;

  // The clipping planes: 0 the cross section's, 1..5 the user planes.  A
  // plane cuts the drawing while it is set and its group is active (the
  // group's dialog exists).  The planes outlive the dialogs.
  enum class ClipGroup { kCrossSection, kUserPlanes };
  virtual void SetClippingActive(ClipGroup group, bool active) = 0;
  virtual void SetClipPlane(int index, bool set, const CZtClipPlane& plane) = 0;
  // Leaves the coefficients as they are.
  virtual void SetClipPlaneSet(int index, bool set) = 0;
  // Whether plane index is set; plane gets its coefficients either way.
  virtual bool GetClipPlane(int index, CZtClipPlane& plane) const = 0;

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
