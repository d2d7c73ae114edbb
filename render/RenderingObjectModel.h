// The rendering object of one imported model file: owns the mesh and knows
// the geometric-model objects made from its groups (which the object tree
// owns).  It draws nothing itself.
#pragma once

#include <set>

#include "geometry/ZtModel.h"
#include "render/RenderingObject.h"

class CRenderingObjectGeometricModel;

// The ids a result about object describes: its own, and those of a model's
// groups, so that closing a group also drops what describes its model.
std::set<int32_t> DescribedIds(const CRenderingObject* object);

class CRenderingObjectModel : public CRenderingObject {
public:
  explicit CRenderingObjectModel(CZtModel* model);  // takes ownership
  ~CRenderingObjectModel() override;

  void SetHighlight(int state) override;
  int GetKind() const override { return kKindModel; }
  // The union of the children's extents; true even without children.
  bool GetExtents(TZtVector3<float>& min, TZtVector3<float>& max) override;

  // Model edits.  Each drops every geometric model's display lists.
  bool Translate(const TZtVector3<float>& offset);
  bool Rotate(const TZtVector3<float>& axisStart, const TZtVector3<float>& axisEnd, float angleDegrees);
  bool Scale(float factor);

  CZtModel* model;                                     // owned
  std::set<CRenderingObjectGeometricModel*> children;  // owned by the object tree

private:
  void AfterEdit();
};
