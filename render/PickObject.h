// One chosen pick: the hit it came from, its object and its marker.
#pragma once

#include <cstdint>

#include "geometry/ZtVector3.h"
#include "view/PickInformation.h"

class CRenderingObject;
class CDisplayObject;

class CPickObject {
public:
  CPickObject() = default;
  virtual ~CPickObject();
  CPickObject(const CPickObject&) = delete;
  CPickObject& operator=(const CPickObject&) = delete;

  // Orders by name count, then names, then object, then marker; two picks
  // are equal when neither comes first.
  bool operator<(const CPickObject& other) const;
  bool SameAs(const CPickObject& other) const { return !(*this < other) && !(other < *this); }

  // The marker's point, else the object's picked point.  False when neither
  // gives one.
  bool GetPoint(TZtVector3<float>& point) const;
  bool HasPointMarker() const;
  // Replaces the marker by a point marker at p.
  void SetPointMarker(const TZtVector3<float>& p);

  CRenderingObject* renderingObject = nullptr;  // not owned
  CPickInformation information;
  CDisplayObject* pointMarker = nullptr;  // owned
};
