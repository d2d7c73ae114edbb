// An OpenGL context with its own frame buffer and no window and no display
// server: Mesa's EGL on its surfaceless platform, with a pbuffer surface.
//
// Why EGL and not a context library of its own: the program's OpenGL calls
// go through libGL, whose entry points dispatch to whatever context the
// vendor-neutral dispatcher has made current.  An EGL context is made current
// through that same dispatcher, so the view chain, the rendering objects and
// GLU draw into it unchanged, from the same executable that opens windows.
// (A context library with a dispatch of its own would only receive calls
// linked against it, which the program's libGL calls are not.)
#pragma once

#include <QImage>
#include <QString>

class COffscreenContext {
public:
  // The largest width and height handed out, in pixels.
  static constexpr int kMaxSide = 8192;

  COffscreenContext() = default;
  ~COffscreenContext();
  COffscreenContext(const COffscreenContext&) = delete;
  COffscreenContext& operator=(const COffscreenContext&) = delete;

  // A compatibility-profile context drawing into a w x h surface with RGB
  // and a 24-bit depth buffer, made current on this thread.  False with a
  // reason in error when there is none (no EGL, no such platform, a size
  // outside 1..kMaxSide or larger than the implementation allows).
  bool Create(int w, int h, QString& error);
  // The surface's pixels, top row first, as RGB32.  Context current.
  QImage ReadPixels() const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }

private:
  void Destroy();

  void* m_display = nullptr;  // EGLDisplay
  void* m_surface = nullptr;  // EGLSurface
  void* m_context = nullptr;  // EGLContext
  int m_width = 0;
  int m_height = 0;
};
