/*
 * Saves and loads the annotation colour, records which object ids the annotations describe, and
 * draws the annotations in two walks: geometry first, texts later.
 */
#include "render/ManagerTemporaryObject.h"

#include <GL/gl.h>

#include "app/base/SettingsStore.h"
#include "render/RenderingObjectModel.h"

void CManagerTemporaryObject::Profile(bool save) {
  CProfileSection profile(save, QStringLiteral("ManagerTemporaryObject"));
  for (int i = 0; i < 3; ++i)
    profile.Byte(QStringLiteral("DisplayObjectColor[%1]").arg(i), displayObjectColor[i]);
}

void CManagerTemporaryObject::Describe(const CRenderingObject* object) {
  const std::set<int32_t> ids = DescribedIds(object);
  // Inserting into the set merges ids, so describing the same object twice keeps one entry per id.
  describedObjects.insert(ids.begin(), ids.end());
}

void CManagerTemporaryObject::Render() const {
  // An empty list returns before any GL state is touched.
  if (displayObjects.empty()) return;
  glColor3ubv(displayObjectColor);
  glPointSize(pointSize);
  glLineWidth(lineWidth);
  for (const CDisplayObject* object : displayObjects)
    if (object->type != CDisplayObject::kText) object->Render();
}

void CManagerTemporaryObject::RenderTexts() const {
  if (displayObjects.empty()) return;
  glColor3ubv(displayObjectColor);
  for (const CDisplayObject* object : displayObjects)
    if (object->type == CDisplayObject::kText) object->Render();
}
