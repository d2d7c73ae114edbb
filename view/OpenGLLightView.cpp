/*
 * Adds three fixed-function lights to the track view. The constructor gives the defaults and the
 * settings load the light-model values and enable flags. The light model is sent once per context,
 * and the lights are sent again on every model-view setup, between the camera and the object
 * matrix.
 */
#include "view/OpenGLLightView.h"

#include <GL/gl.h>

#include "app/base/SettingsStore.h"

namespace {

void Set4(float (&target)[4], float a, float b, float c, float d) {
  target[0] = a;
  target[1] = b;
  target[2] = c;
  target[3] = d;
}

}  // namespace

// Only light 0 is switched on here; lights 1 and 2 get positions and dim diffuse colours for when
// their enable flags are loaded on.
COpenGLLightView::COpenGLLightView(QWidget* parent) : COpenGLTrackView(parent) {
  lights[0].enable = true;
  Set4(lights[0].diffuse, 1.0f, 1.0f, 1.0f, 1.0f);
  Set4(lights[0].specular, 0.2f, 0.2f, 0.2f, 1.0f);

  Set4(lights[1].position, -1.0f, 0.0f, 1.0f, 0.0f);
  Set4(lights[1].diffuse, 0.2f, 0.2f, 0.2f, 1.0f);

  Set4(lights[2].position, 0.0f, 1.0f, 1.0f, 0.0f);
  Set4(lights[2].diffuse, 0.1f, 0.1f, 0.1f, 1.0f);
}

void COpenGLLightView::Profile(bool save) {
  COpenGLTrackView::Profile(save);
  // Only the light-model values and the enable flags are stored; colours and positions are not.
  CProfileSection section(save, QStringLiteral("OpenGLLightView"));
  for (int i = 0; i < 4; ++i)
    section.Float(QStringLiteral("LightModelAmbient[%1]").arg(i), lightModelAmbient[i]);
  section.Float(QStringLiteral("LightModelReflectionAngle"), lightModelReflectionAngle);
  section.Bool(QStringLiteral("LightModelTwoSide"), lightModelTwoSide);
  for (int i = 0; i < kLightCount; ++i)
    section.Bool(QStringLiteral("Light%1Enable").arg(i), lights[i].enable);
}

bool COpenGLLightView::InitializeOpenGL() {
  // The light model is sent only when the base initialisation succeeded, so at most once per
  // context.
  if (!COpenGLTrackView::InitializeOpenGL()) return false;
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, lightModelAmbient);
  glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, lightModelReflectionAngle);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, lightModelTwoSide ? 1 : 0);
  return true;
}

void COpenGLLightView::SetupModelView() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  SetupCamera();
  // Lights are set after the camera but before objectXform, so their positions are taken in camera
  // space and do not turn with the model.
  ApplyLights();
  glMultMatrixf(objectXform);
}

void COpenGLLightView::ApplyLights() {
  for (int i = 0; i < kLightCount; ++i) {
    const GLenum id = GL_LIGHT0 + i;
    const Light& light = lights[i];
    // A disabled light sends nothing; the values it had in OpenGL stay there.
    if (!light.enable) {
      glDisable(id);
      continue;
    }
    glEnable(id);
    glLightfv(id, GL_POSITION, light.position);
    glLightfv(id, GL_AMBIENT, light.ambient);
    glLightfv(id, GL_DIFFUSE, light.diffuse);
    glLightfv(id, GL_SPECULAR, light.specular);
    glLightfv(id, GL_SPOT_DIRECTION, light.spotDirection);
    glLightf(id, GL_SPOT_EXPONENT, light.spotExponent);
    glLightf(id, GL_SPOT_CUTOFF, light.spotCutoff);
    glLightf(id, GL_CONSTANT_ATTENUATION, light.constantAttenuation);
    glLightf(id, GL_LINEAR_ATTENUATION, light.linearAttenuation);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.quadraticAttenuation);
  }
}
