/*
 * Shows the scene's objects as a checkable tree. Each item holds a CRenderingObject pointer in
 * column 0's user data, and the tree owns those objects. Drawing, extents and lookups all walk the
 * items in post-order; drawing and extents skip unchecked items. Model objects sit at the top
 * level and list their geometric children in a set, which DeleteItem keeps in step before deleting
 * anything.
 */
#include "app/TreeCtrlRenderingObject.h"

#include <GL/gl.h>

#include <cmath>

#include "render/PickObject.h"
#include "render/RenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"

// Registers the pointer type so it can be stored in and read back from a QVariant.
Q_DECLARE_METATYPE(CRenderingObject*)

CTreeCtrlRenderingObject::CTreeCtrlRenderingObject(QWidget* parent)
    : CTreeCtrlMultiSelectMoveBranch(parent) {}

// Deleting every item also deletes every object the tree holds.
CTreeCtrlRenderingObject::~CTreeCtrlRenderingObject() { DeleteAll(); }

CTreeCtrlRenderingObject* CTreeCtrlRenderingObject::OfScene() {
  const CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  return manager ? dynamic_cast<CTreeCtrlRenderingObject*>(manager->objectTree) : nullptr;
}

CRenderingObject* CTreeCtrlRenderingObject::ObjectOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, Qt::UserRole).value<CRenderingObject*>() : nullptr;
}

// The new item starts checked, so it is drawn and counted in extents, and both it and its parent
// are expanded so it shows at once.
QTreeWidgetItem* CTreeCtrlRenderingObject::AddObject(CRenderingObject* object, QTreeWidgetItem* parent) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdWString(object->name));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Checked);
  item->setData(0, Qt::UserRole, QVariant::fromValue(object));
  if (parent)
    parent->addChild(item);
  else
    addTopLevelItem(item);
  item->setExpanded(true);
  if (parent) parent->setExpanded(true);
  return item;
}

// Child items go first; child(0) always names a remaining child because each deletion removes one.
// The pointer is cleared from the item before the object is deleted.
void CTreeCtrlRenderingObject::DeleteItem(QTreeWidgetItem* item) {
  if (!item) return;
  while (item->childCount() > 0) DeleteItem(item->child(0));
  CRenderingObject* object = ObjectOf(item);
  item->setData(0, Qt::UserRole, QVariant());
  if (object) {
    // A model's children are gone already; forget them before the model goes.
    if (object->GetKind() == kKindModel) static_cast<CRenderingObjectModel*>(object)->children.clear();
    // FindModelOfChild only searches top-level models, so the set entry is removed only for
    // children of those.
    if (object->GetKind() == kKindGeometricModel)
      if (CRenderingObjectModel* model = FindModelOfChild(object))
        model->children.erase(static_cast<CRenderingObjectGeometricModel*>(object));
    delete object;
  }
  CTreeCtrlMultiSelectMoveBranch::DeleteItem(item);
}

void CTreeCtrlRenderingObject::DeleteAll() {
  while (topLevelItemCount() > 0) DeleteItem(topLevelItem(0));
}

void CTreeCtrlRenderingObject::DeleteSelected() {
  for (QTreeWidgetItem* item : SelectedItems()) DeleteItem(item);
}

// Draws in two walks: opaque parts first, then transparent ones. glLoadName tags each object with
// its id so a pick hit's first name matches it later. In resolve mode nothing is drawn; the first
// checked object whose id equals that name is returned, otherwise null.
CRenderingObject* CTreeCtrlRenderingObject::DrawAll(int mode, const CPickInformation* hit) {
  CRenderingObject* found = nullptr;
  for (const bool transparentPass : {false, true}) {
    ForEachItemPostOrder(invisibleRootItem(), [&](QTreeWidgetItem* item) {
      if (found || !IsChecked(item)) return;
      CRenderingObject* object = ObjectOf(item);
      if (!object) return;
      if (mode == kRenderResolve) {
        if (hit && hit->nameCount > 0 && static_cast<uint32_t>(object->id) == hit->names[0]) found = object;
        return;
      }
      glLoadName(static_cast<GLuint>(object->id));
      object->Render(mode, transparentPass);
    });
    if (mode == kRenderResolve) break;  // one walk finds the object
  }
  return found;
}

// Unions the boxes of checked objects, skipping inverted ones. For example, (0,0,0)-(1,1,1) and
// (-2,0,0)-(0,3,1) give (-2,0,0)-(1,3,1). Returns false, leaving min and max untouched, when no
// box counts.
bool CTreeCtrlRenderingObject::GetSceneExtents(TZtVector3<float>& min, TZtVector3<float>& max) const {
  bool any = false;
  ForEachItemPostOrder(invisibleRootItem(), [&](QTreeWidgetItem* item) {
    CRenderingObject* object = ObjectOf(item);
    if (!object || !IsChecked(item)) return;
    TZtVector3<float> objectMin, objectMax;
    if (!object->GetExtents(objectMin, objectMax)) return;
    if (objectMin.x > objectMax.x || objectMin.y > objectMax.y || objectMin.z > objectMax.z) return;
    if (!any) {
      min = objectMin;
      max = objectMax;
      any = true;
      return;
    }
    min = {std::fmin(min.x, objectMin.x), std::fmin(min.y, objectMin.y), std::fmin(min.z, objectMin.z)};
    max = {std::fmax(max.x, objectMax.x), std::fmax(max.y, objectMax.y), std::fmax(max.z, objectMax.z)};
  });
  return any;
}

// The walk visits every item but keeps the first match.
QTreeWidgetItem* CTreeCtrlRenderingObject::FindItem(const CRenderingObject* object) const {
  QTreeWidgetItem* found = nullptr;
  ForEachItemPostOrder(invisibleRootItem(), [&](QTreeWidgetItem* item) {
    if (!found && ObjectOf(item) == object) found = item;
  });
  return found;
}

CRenderingObject* CTreeCtrlRenderingObject::FindObjectById(int id) const {
  CRenderingObject* found = nullptr;
  ForEachItemPostOrder(invisibleRootItem(), [&](QTreeWidgetItem* item) {
    CRenderingObject* object = ObjectOf(item);
    if (!found && object && object->id == id) found = object;
  });
  return found;
}

// Returns null for objects that are not in any top-level model's set.
CRenderingObjectModel* CTreeCtrlRenderingObject::FindModelOfChild(const CRenderingObject* object) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    CRenderingObject* top = ObjectOf(topLevelItem(i));
    if (!top || top->GetKind() != kKindModel) continue;
    auto* model = static_cast<CRenderingObjectModel*>(top);
    for (CRenderingObjectGeometricModel* child : model->children)
      if (static_cast<const CRenderingObject*>(child) == object) return model;
  }
  return nullptr;
}

// Kinds are tested as bits against kindMask, and unchecked items are included.
void CTreeCtrlRenderingObject::NotifyObjects(unsigned kindMask, unsigned flags) {
  ForEachItemPostOrder(invisibleRootItem(), [&](QTreeWidgetItem* item) {
    CRenderingObject* object = ObjectOf(item);
    if (object && (static_cast<unsigned>(object->GetKind()) & kindMask)) object->DeleteDisplayLists(flags);
  });
}
