/*
 * Turns the stored plane equations into OpenGL clip-plane state: Clips decides each plane, Enable
 * loads and switches all six, and DisableAll turns them off.
 */
#include "view/OpenGLClipPlanes.h"

#include <GL/gl.h>

bool COpenGLClipPlanes::Clips(int index) const {
  if (index < 0 || index >= kPlaneCount || !clipPlaneSet[index]) return false;
  // Plane 0 follows the cross-section flag and planes 1..5 the user flag; a plane whose equation
  // was never set does not clip.
  return index == 0 ? crossSectionActive : userClippingActive;
}

void COpenGLClipPlanes::Enable() const {
  for (int index = 0; index < kPlaneCount; ++index) {
    const GLenum plane = GL_CLIP_PLANE0 + static_cast<GLenum>(index);
    if (Clips(index)) {
      glClipPlane(plane, clipPlanes[index].data());
      glEnable(plane);
    } else {
      glDisable(plane);
    }
  }
}

void COpenGLClipPlanes::DisableAll() {
  for (int index = 0; index < kPlaneCount; ++index) glDisable(GL_CLIP_PLANE0 + static_cast<GLenum>(index));
}
