// The view's clipping state for cross sections: six OpenGL clip planes that
// cut the drawing of the scene's objects.  Plane 0 is the cross section's
// (placed through a picked point), planes 1..5 are the user's planes given
// by their equations.  Each group counts only while its dialog is open, but
// the planes stay while the program runs, so a dialog opened again brings
// its last planes back.  None of it is saved.
#pragma once

#include "geometry/ClipPlane.h"

class COpenGLClipPlanes {
public:
  static constexpr int kPlaneCount = 6;

  // Whether plane index (0..5) cuts the drawing now.
  bool Clips(int index) const;
  // Enables the planes that clip and disables the others, with the current
  // model-view matrix (model coordinates).
  void Enable() const;
  // Disables all six, so that what follows (picks, annotations, texts) is
  // never cut.
  static void DisableAll();

  bool crossSectionActive = false;  // while the cross-section dialog exists
  bool userClippingActive = false;  // while the user plane dialog exists
  bool clipPlaneSet[kPlaneCount] = {};
  CZtClipPlane clipPlanes[kPlaneCount] = {};
};
