#include "render/RenderingObjectModel.h"

#include <cmath>
#include <limits>

#include "geometry/ZtModelEdit.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"

CRenderingObjectModel::CRenderingObjectModel(CZtModel* model_)
    : CRenderingObject(L"", 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0), model(model_) {}

CRenderingObjectModel::~CRenderingObjectModel() { delete model; }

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

bool CRenderingObjectModel::AfterEdit(ModelEditResult result) {
  if (result != ModelEditResult::kChanged) return result == ModelEditResult::kUnchanged;
  for (CRenderingObjectGeometricModel* child : children) child->ClearExtents();
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance())
    manager->InvalidateGeometricModelDisplayLists(kListAll);
  return true;
}

bool CRenderingObjectModel::Translate(const TZtVector3<float>& offset) {
  return AfterEdit(TranslateModel(model, offset));
}

bool CRenderingObjectModel::Rotate(const TZtVector3<float>& axisStart, const TZtVector3<float>& axisEnd,
                                   float angleDegrees) {
  return AfterEdit(RotateModel(model, axisStart, axisEnd, angleDegrees));
}

bool CRenderingObjectModel::Scale(float factor) { return AfterEdit(ScaleModel(model, factor)); }

bool CRenderingObjectModel::AverageNormals(float maxAngleDegrees) {
  if (!AverageVertexNormals(model, maxAngleDegrees)) return false;
  // Only the shading changes: the faces are compiled again.
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance())
    manager->InvalidateGeometricModelDisplayLists(kListFace);
  return true;
}
