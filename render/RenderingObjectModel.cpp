/*
 * Implements the rendering object that owns one imported model's mesh and its geometric-model
 * children. Translate, Rotate and Scale each build 4×4 double matrices, with the translation in
 * elements 3, 7 and 11, and apply them to the model's point arrays through TransformPoints. After
 * every edit that changes the mesh, AfterEdit clears each child's cached extents and asks the
 * rendering manager, if one exists, to drop every geometric model's display lists. Extents and
 * highlighting are passed down to the children.
 */
#include "render/RenderingObjectModel.h"

#include <cmath>
#include <limits>

#include "geometry/ZtMatrix4.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"

CRenderingObjectModel::CRenderingObjectModel(CZtModel* model_)
    : CRenderingObject(L"", 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0), model(model_) {}

CRenderingObjectModel::~CRenderingObjectModel() { delete model; }

// A null object gives an empty set; a model also adds the ids of its children.
std::set<int32_t> DescribedIds(const CRenderingObject* object) {
  std::set<int32_t> ids;
  if (!object) return ids;
  ids.insert(object->id);
  if (object->GetKind() == kKindModel)
    for (const CRenderingObjectGeometricModel* child :
         static_cast<const CRenderingObjectModel*>(object)->children)
      ids.insert(child->id);
  return ids;
}

void CRenderingObjectModel::SetHighlight(int state) {
  CRenderingObject::SetHighlight(state);
  for (CRenderingObjectGeometricModel* child : children) child->SetHighlight(state);
}

// Starts from an inverted box so that the first child with extents sets both corners; with no
// usable child, min stays at +max float and max at -max float, yet true is still returned.
bool CRenderingObjectModel::GetExtents(TZtVector3<float>& min, TZtVector3<float>& max) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  min = {kHuge, kHuge, kHuge};
  max = {-kHuge, -kHuge, -kHuge};
  for (CRenderingObjectGeometricModel* child : children) {
    TZtVector3<float> childMin, childMax;
    if (!child->GetExtents(childMin, childMax)) continue;
    min = {std::fmin(min.x, childMin.x), std::fmin(min.y, childMin.y), std::fmin(min.z, childMin.z)};
    max = {std::fmax(max.x, childMax.x), std::fmax(max.y, childMax.y), std::fmax(max.z, childMax.z)};
  }
  return true;
}

void CRenderingObjectModel::AfterEdit() {
  for (CRenderingObjectGeometricModel* child : children) child->ClearExtents();
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance())
    manager->InvalidateGeometricModelDisplayLists(kListAll);
}

bool CRenderingObjectModel::Translate(const TZtVector3<float>& offset) {
  // A zero offset returns success without touching the model or invalidating display lists.
  if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f) return true;
  double m[16];
  MakeIdentityMatrix(m);
  m[3] = offset.x;
  m[7] = offset.y;
  m[11] = offset.z;
  if (!model || !TransformPoints(model->vertices, m)) return false;
  AfterEdit();
  return true;
}

bool CRenderingObjectModel::Rotate(const TZtVector3<float>& axisStart, const TZtVector3<float>& axisEnd,
                                   float angleDegrees) {
  // A zero-length axis fails, while a zero angle succeeds as a no-op; both checks come before the
  // model check.
  if (axisStart == axisEnd) return false;
  if (angleDegrees == 0.0f) return true;
  if (!model) return false;
  const TZtVector3<double> axis = ToDouble(axisEnd) - ToDouble(axisStart);
  double rotation[16];
  if (!MakeRotationMatrix(axis, angleDegrees * M_PI / 180.0, rotation)) return false;
  // Normals are directions, so they get only the rotation, without the shift about axisStart that
  // the vertices need.
  if (!TransformPoints(model->facetNormals, rotation) || !TransformPoints(model->vertexNormals, rotation))
    return false;
  // full = back × rotation × toOrigin: it moves axisStart to the origin, rotates, then moves back;
  // with axisStart (1,0,0), the point (1,0,0) stays where it is.
  double toOrigin[16], back[16], partial[16], full[16];
  MakeIdentityMatrix(toOrigin);
  toOrigin[3] = -axisStart.x;
  toOrigin[7] = -axisStart.y;
  toOrigin[11] = -axisStart.z;
  MakeIdentityMatrix(back);
  back[3] = axisStart.x;
  back[7] = axisStart.y;
  back[11] = axisStart.z;
  if (!MultiplyMatrix4(rotation, toOrigin, partial) || !MultiplyMatrix4(back, partial, full) ||
      !TransformPoints(model->vertices, full))
    return false;
  AfterEdit();
  return true;
}

bool CRenderingObjectModel::Scale(float factor) {
  // The negated test rejects zero, negative factors and NaN alike.
  if (!(factor > 0.0f)) return false;
  if (factor == 1.0f) return true;
  double m[16];
  MakeIdentityMatrix(m);
  // Uniform scale about the origin, so factor 2 takes (1,2,3) to (2,4,6); normals are left as they
  // are.
  m[0] = m[5] = m[10] = factor;
  if (!model || !TransformPoints(model->vertices, m)) return false;
  AfterEdit();
  return true;
}
