/*
 * Implements stored view states, selection-buffer parsing and right-click picking.
 * CViewingCondition copies the four camera values of a track view in and out and reads or writes
 * them in one settings section per slot. Pick makes the context current and switches OpenGL to
 * selection mode. It narrows the projection to the pick region around the click, lets
 * RenderForPick draw with names, then parses the records and hands them to ProcessHits. Save and
 * restore go through the storage ViewingConditionSlot returns; a restore also rebuilds the
 * matrices and repaints.
 */
#include "view/OpenGLPickView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QMouseEvent>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/base/SettingsStore.h"

// ---------------------------------------------------------------------------
// CViewingCondition

CViewingCondition::CViewingCondition() {
  // Identity in OpenGL order: elements 0, 5, 10 and 15 form the diagonal.
  std::fill(objectXform, objectXform + 16, 0.0f);
  objectXform[0] = objectXform[5] = objectXform[10] = objectXform[15] = 1.0f;
}

void CViewingCondition::Capture(const COpenGLTrackView& view) {
  std::copy(view.objectXform, view.objectXform + 16, objectXform);
  rotationCenter = view.rotationCenter;
  renderingCenter = view.renderingCenter;
  renderingRate = view.renderingRate;
}

void CViewingCondition::Apply(COpenGLTrackView& view) const {
  std::copy(objectXform, objectXform + 16, view.objectXform);
  view.rotationCenter = rotationCenter;
  view.renderingCenter = renderingCenter;
  view.renderingRate = renderingRate;
}

void CViewingCondition::Profile(bool save, int slot) {
  CProfileSection section(save, QString::asprintf("ViewingCondition-%02d", slot));
  // Key [i][j] holds element 4i + j of the OpenGL storage order.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      section.Float(QString::asprintf("OBJECTXFORM[%d][%d]", i, j), objectXform[4 * i + j]);
  section.Float(QStringLiteral("ROTATIONCENTERX"), rotationCenter.x);
  section.Float(QStringLiteral("ROTATIONCENTERY"), rotationCenter.y);
  section.Float(QStringLiteral("ROTATIONCENTERZ"), rotationCenter.z);
  section.Float(QStringLiteral("RENDERINGCENTERX"), renderingCenter.x);
  section.Float(QStringLiteral("RENDERINGCENTERY"), renderingCenter.y);
  section.Float(QStringLiteral("RENDERINGCENTERZ"), renderingCenter.z);
  // Bounds from the smallest positive float to the largest; the projection divides by this rate.
  section.Float(QStringLiteral("RENDERINGRATE"), renderingRate, std::numeric_limits<float>::min(),
                std::numeric_limits<float>::max());
}

// ---------------------------------------------------------------------------
// Selection buffer

std::vector<CPickInformation> ParseSelectionBuffer(const uint32_t* buffer, size_t size, int hitCount) {
  std::vector<CPickInformation> hits;
  // A null buffer or a count of zero or less (an overflow) gives no hits.
  if (!buffer || hitCount <= 0) return hits;
  hits.reserve(static_cast<size_t>(hitCount));
  constexpr double kDepthScale = 1.0 / 2147483648.0;  // 2^-31
  size_t at = 0;
  for (int h = 0; h < hitCount; ++h) {
    // Each record needs at least its three header words in what is left.
    if (size - at < 3) break;
    const uint32_t nameCount = buffer[at];
    if (nameCount > size - at - 3) break;  // names would run past the buffer
    CPickInformation hit;
    hit.depthMin = static_cast<float>(buffer[at + 1] * kDepthScale);
    hit.depthMax = static_cast<float>(buffer[at + 2] * kDepthScale);
    hit.nameCount = std::min<uint32_t>(nameCount, CPickInformation::kMaxNames);
    std::copy(buffer + at + 3, buffer + at + 3 + hit.nameCount, hit.names);
    hits.push_back(hit);
    // Advances by the full name count, not the stored one, so names cut at kMaxNames are skipped;
    // a record with 2 names at offset 0 puts the next record at 5.
    at += 3 + static_cast<size_t>(nameCount);
  }
  return hits;
}

// ---------------------------------------------------------------------------
// COpenGLPickView

COpenGLPickView::COpenGLPickView(QWidget* parent) : COpenGLLightView(parent) {}

void COpenGLPickView::Profile(bool save) {
  COpenGLLightView::Profile(save);
  CProfileSection section(save, QStringLiteral("OpenGLPickView"));
  // Saved as a double but loaded through a float with bounds 1 and 1000.
  if (save) {
    section.Double(QStringLiteral("PickRegionSize"), pickRegionSize);
  } else {
    // Kept with single precision, as it always was.
    float size = static_cast<float>(pickRegionSize);
    section.Float(QStringLiteral("PickRegionSize"), size, kPickRegionLowest, kPickRegionHighest);
    pickRegionSize = size;
  }
}

int COpenGLPickView::Pick(int x, int y) {
  // Without a context nothing is drawn and 0 is returned, the same as no hits.
  if (!MakeContextCurrent()) return 0;

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);

  // A fresh buffer for each pick; its size goes to glSelectBuffer so OpenGL writes no further.
  std::vector<GLuint> buffer(kSelectionBufferSize);
  glSelectBuffer(kSelectionBufferSize, buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);  // the scene walk replaces it with each object's id

  // The clicked pixel in window coordinates, whose rows count from the
  // bottom; the region is centred on the middle of that pixel, where the
  // point routines also look.
  const int windowY = viewHeight - 1 - y;
  // Worked: with viewHeight 600, a click at y 0 is window row 599, the top row, and y 599 is row
  // 0.
  const WindowPoint centre = PixelCentre(x, windowY);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The pick matrix comes before the normal projection, so the region is cut out of the same view
  // the user sees.
  gluPickMatrix(centre.x, centre.y, pickRegionSize, pickRegionSize, viewport);
  SetupProjection();
  glMatrixMode(GL_MODELVIEW);

  RenderForPick();

  // The projection is restored before leaving selection mode, so later drawing uses the normal
  // projection again.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glFlush();
  glMatrixMode(GL_MODELVIEW);

  // Leaving selection mode returns the hit count, or a negative value on overflow, which skips
  // ProcessHits.
  const int hitCount = glRenderMode(GL_RENDER);
  if (hitCount >= 0) ProcessHits(ParseSelectionBuffer(buffer.data(), buffer.size(), hitCount), x, windowY);
  return hitCount;
}

void COpenGLPickView::SaveViewState(int slot) {
  if (slot < 0 || slot >= kViewStateSlots) return;
  // When ViewingConditionSlot returns null, as it does in this class, saving does nothing.
  if (CViewingCondition* condition = ViewingConditionSlot(slot)) condition->Capture(*this);
}

void COpenGLPickView::RestoreViewState(int slot) {
  if (slot < 0 || slot >= kViewStateSlots) return;
  CViewingCondition* condition = ViewingConditionSlot(slot);
  if (!condition) return;
  condition->Apply(*this);
  // The matrices are rebuilt only when a context exists; the repaint is requested either way.
  if (MakeContextCurrent()) {
    RebuildProjection();
    SetupModelView();
  }
  update();
}

void COpenGLPickView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    COpenGLLightView::mouseReleaseEvent(event);
    return;
  }
  // Qt gives logical coordinates; Pick works in device pixels, like viewHeight.
  const int hits = Pick(ToDevicePixels(event->position().x()), ToDevicePixels(event->position().y()));
  // No hits and an overflow (negative) both count as a click on nothing.
  if (hits <= 0) {
    event->ignore();  // Qt's default handling
    return;
  }
  event->accept();
  update();
}
