/*
 * Makes a windowless OpenGL context from Mesa's EGL surfaceless platform with a pbuffer surface,
 * and reads that surface back into a QImage. Create first calls Destroy, so any earlier context is
 * released before a new one is made. It then checks the size and the platform, initialises the
 * display, picks a configuration, creates the surface and the context, and makes them current. Any
 * failure after the display is initialised calls Destroy, which leaves the object empty again.
 * ReadPixels needs a successful Create and a current context.
 */
#include "view/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>

namespace {

// Accepts name only as a whole space-separated word of list. For example, searching "EGL_A" in
// "EGL_AB EGL_A" rejects the first hit, because '_' is not followed by a space or the end, and
// accepts the second. A null list gives false.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    const bool startsWord = at == list || at[-1] == ' ';
    const bool endsWord = at[length] == '\0' || at[length] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Combines the step with eglGetError as four zero-padded hex digits, e.g. "eglMakeCurrent (EGL
// 0x3009)".
QString EglErrorText(const char* step) {
  return QStringLiteral("%1 (EGL 0x%2)").arg(QLatin1String(step)).arg(eglGetError(), 4, 16, QLatin1Char('0'));
}

}  // namespace

COffscreenContext::~COffscreenContext() { Destroy(); }

// Does nothing when there is no display. It unbinds the context first so the context and surface
// can be destroyed, then terminates the display and zeroes the size.
void COffscreenContext::Destroy() {
  if (!m_display) return;
  const EGLDisplay display = m_display;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_context) eglDestroyContext(display, m_context);
  if (m_surface) eglDestroySurface(display, m_surface);
  eglTerminate(display);
  m_display = m_surface = m_context = nullptr;
  m_width = m_height = 0;
}

bool COffscreenContext::Create(int w, int h, QString& error) {
  Destroy();
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
    error = QStringLiteral("size %1x%2 outside 1..%3").arg(w).arg(h).arg(kMaxSide);
    return false;
  }
  // The surfaceless platform needs no X server, no Wayland and no device
  // node; Mesa draws with llvmpipe where there is no GPU.
  if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
    error = QStringLiteral("EGL has no surfaceless platform (Mesa's libegl-mesa0 is missing)");
    return false;
  }
  const EGLDisplay display =
      eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    error = EglErrorText("eglInitialize");
    return false;
  }
  // Stored at this point so that every later failure path's Destroy terminates the display.
  m_display = display;
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
    error = EglErrorText("no pbuffer configuration with RGB and a 24-bit depth buffer");
    Destroy();
    return false;
  }
  EGLint maxWidth = 0, maxHeight = 0;
  eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_WIDTH, &maxWidth);
  eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_HEIGHT, &maxHeight);
  // If eglGetConfigAttrib fails, the maxima stay 0 and every size is rejected.
  if (w > maxWidth || h > maxHeight) {
    error = QStringLiteral("size %1x%2 above the implementation's %3x%4")
                .arg(w)
                .arg(h)
                .arg(maxWidth)
                .arg(maxHeight);
    Destroy();
    return false;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
  m_surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (m_surface == EGL_NO_SURFACE) {
    // Stored as nullptr so that Destroy's check skips destroying it.
    m_surface = nullptr;
    error = EglErrorText("eglCreatePbufferSurface");
    Destroy();
    return false;
  }
  // Desktop OpenGL with no version asked: the compatibility profile, with
  // the fixed-function pipeline, display lists and the selection buffer.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
    Destroy();
    return false;
  }
  m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (m_context == EGL_NO_CONTEXT) {
    m_context = nullptr;
    error = EglErrorText("eglCreateContext");
    Destroy();
    return false;
  }
  if (!eglMakeCurrent(display, m_surface, m_surface, m_context)) {
    error = EglErrorText("eglMakeCurrent");
    Destroy();
    return false;
  }
  // The size is recorded only on success; ReadPixels sizes its image from it.
  m_width = w;
  m_height = h;
  return true;
}

QImage COffscreenContext::ReadPixels() const {
  if (!m_context) return {};
  QImage image(m_width, m_height, QImage::Format_RGBX8888);
  if (image.isNull()) return {};
  // RGBA bytes match Format_RGBX8888, and four-byte pixels at alignment 4 need no row padding, so
  // each row lands directly in the image's scan line.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // OpenGL's rows run bottom up.
  for (int row = 0; row < m_height; ++row)
    glReadPixels(0, m_height - 1 - row, m_width, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.scanLine(row));
  // RGBX8888 stores bytes R, G, B, X, while RGB32 is a native 0xffRRGGBB word per pixel.
  return image.convertToFormat(QImage::Format_RGB32);
}
