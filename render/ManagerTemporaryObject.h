// The annotations that analyses leave in the view, and the colour and sizes
// they are drawn with.
#pragma once

#include <cstdint>
#include <set>

#include "render/DisplayObject.h"
#include "render/RenderingObject.h"
#include "render/ZtSingleton.h"

class CManagerTemporaryObject : public CZtSingleton<CManagerTemporaryObject>, public CRenderingObjectWatcher {
public:
  CManagerTemporaryObject() = default;

  // Takes ownership.
  void Add(CDisplayObject* object) {
    if (object) displayObjects.push_back(object);
  }
  // The annotations describe object (and a model's groups): closing it
  // clears them.
  void Describe(const CRenderingObject* object);
  void Clear() {
    displayObjects.DeleteAll();
    describedObjects.clear();
  }
  void OnObjectClosing(int32_t id) override {
    if (describedObjects.count(id)) Clear();
  }
  bool IsEmpty() const { return displayObjects.empty(); }

  // Section "ManagerTemporaryObject": the colour, one integer per channel.
  void Profile(bool save);
  // Draws the points, polylines and triangles in list order with the
  // manager's colour and sizes.
  void Render() const;
  // Draws the texts in list order in the manager's colour, over everything
  // drawn before; the view calls it after all geometry.
  void RenderTexts() const;

  CDisplayObjectPtrArray displayObjects;
  std::set<int32_t> describedObjects;
  uint8_t displayObjectColor[3] = {255, 128, 0};
  float pointSize = 5.0f;
  float lineWidth = 3.0f;
};
