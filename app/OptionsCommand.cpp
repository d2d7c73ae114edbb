/*
 * Points the options dialog's targets at the view's and the pipeline's settings so the dialog
 * edits them in place, adds callbacks to make the view's context current and to repaint, and runs
 * the dialog modally.
 */
#include "app/OptionsCommand.h"

#include "app/Pilvo3DView.h"
#include "options/DialogOption.h"

void RunOptionDialog(CPilvo3DView& view) {
  COptionTargets targets;
  targets.view = &view;
  targets.trackingModeOfButton = view.trackingModeOfButton;
  targets.subAxisPosition = &view.subAxisPosition;
  targets.projectionGridSizeGiven = &view.projectionGridSizeGiven;
  targets.projectionDivisionCount = &view.projectionDivisionCount;
  targets.projectionGridSize = &view.projectionGridSize;
  targets.ncExtensions = &view.Pipeline().ncExtensions;
  targets.anyExtensionIsNc = &view.Pipeline().anyExtensionIsNc;
  targets.showCodeListAfterImport = &view.Pipeline().showCodeListAfterImport;
  // Returns false without touching the context until the view's OpenGL is initialised.
  targets.makeCurrent = [&view] {
    if (!view.IsOpenGLInitialized()) return false;
    view.makeCurrent();
    return true;
  };
  targets.redraw = [&view] { view.update(); };
  CDialogOption dialog(targets, view.window());
  dialog.exec();
}
