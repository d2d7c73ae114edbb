// The object tree pane with real mouse and key events on the tree's
// viewport: check boxes, selection among siblings, dragging branches, the
// context menus and the pane's commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/TreeCtrlRenderingObject.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerMaterialLibrary.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"

namespace {

// A tool path that counts its destructions, to tell a moved object from a
// deleted one.
class CCountedToolPath : public CRenderingObjectToolPath {
public:
  // Only the name varies between instances; every other base-class argument is fixed, so the tests
  // tell tool paths apart by name alone.
  explicit CCountedToolPath(const std::wstring& name)
      : CRenderingObjectToolPath(name, 3.0f, 1.0f, 1.0f, 10.0f, 0, 0, 0, 0) {}
  // The count rises on every destruction, so a test can show that a drag moved an object (count
  // stays 0) while the close command destroyed it (count 2).
  ~CCountedToolPath() override { ++destroyed; }
  // Shared by every instance and reset in SetUp, so each test counts only its own destructions.
  static inline int destroyed = 0;
};

// The pane with its property-dialog seam recorded.
class CRecordingPane : public CDockablePaneObjectTree {
public:
  using CDockablePaneObjectTree::CDockablePaneObjectTree;
  // One call that reached the dialog seam: the command id and the object it was issued for.
  struct Call {
    int id;
    CRenderingObject* object;
  };
  // Recorded in call order; tests that issue several commands clear it between cases.
  std::vector<Call> calls;

protected:
  // Records the call and reports success without showing any window, so a test can see which
  // command reached the seam and with which object.
  bool OpenPropertyDialog(int commandId, CRenderingObject* object) override {
    calls.push_back({commandId, object});
    return true;
  }
};

// Each test gets fresh managers, a tree registered with the rendering manager as its object tree,
// and a shown pane built around that tree.
class ObjectTreeTest : public ::testing::Test {
protected:
  // The managers must exist first, because the rendering-manager pointer points into them and the
  // tree is registered there before the pane is built around it.
  void SetUp() override {
    m_managers = std::make_unique<guitest::Managers>();
    m_renderingManager = &m_managers->rendering;
    // Reset here because the counter is static and would otherwise carry over from earlier tests.
    CCountedToolPath::destroyed = 0;
    tree = new CTreeCtrlRenderingObject;
    m_renderingManager->objectTree = tree;
    pane = new CRecordingPane(tree);
    // A fixed size gives every test the same row geometry, which the mouse positions below are
    // computed from.
    pane->resize(320, 480);
    pane->show();
    // Item rectangles and viewport coordinates mean nothing until the window is exposed; the
    // ASSERT ends the test if it never is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
  }

  // The pane goes first; the manager's tree pointer is then cleared so that nothing dangles while
  // the managers themselves are destroyed last.
  void TearDown() override {
    delete pane;  // deletes the tree and every object in it
    m_renderingManager->objectTree = nullptr;
    m_managers.reset();
  }

  // A model object with two one-triangle groups, loaded as the import does:
  // the model at the top level, one geometric model per group below it.
  QTreeWidgetItem* AddModel(const std::wstring& name) {
    // Four vertices and two facet normals make two triangles, (0,1,2) with normal 0 and (0,2,3)
    // with normal 1, sharing the edge between vertices 0 and 2.
    auto* mesh = new CZtModel;
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    mesh->facetNormals = {{0, 0, 1}, {1, 0, 0}};
    CZtIndexedTriangle first, second;
    first.vertexIndex[0] = 0, first.vertexIndex[1] = 1, first.vertexIndex[2] = 2, first.facetNormalIndex = 0;
    second.vertexIndex[0] = 0, second.vertexIndex[1] = 2, second.vertexIndex[2] = 3,
    second.facetNormalIndex = 1;
    mesh->triangles = {first, second};
    // One group per triangle: group i holds only triangle i and is named after the model, so
    // "part.stl" yields "part.stl-group0" and "part.stl-group1".
    for (uint32_t i = 0; i < 2; ++i) {
      auto* group = new CZtGroup;
      group->name = name + L"-group" + std::to_wstring(i);
      group->triangleIndices = {i};
      // Each group points back to its mesh, and the mesh lists the group in order.
      group->model = mesh;
      mesh->groups.push_back(group);
    }
    auto* model = new CRenderingObjectModel(mesh);
    model->SetName(name);
    // The model's item goes at the top level, after any items already there.
    QTreeWidgetItem* item = tree->AddObject(model);
    for (CZtGroup* group : mesh->groups) {
      // Each child is built from its group and the manager's default geometric-model object.
      auto* child = new CRenderingObjectGeometricModel(group, *m_renderingManager->geometricDefault);
      // The child is entered both in the model's children set and as a tree item under the model's
      // item; the drag test checks both after a move.
      model->children.insert(child);
      tree->AddObject(child, item);
    }
    // Callers reach the two groups through child(0) and child(1) of the returned item.
    return item;
  }

  QTreeWidgetItem* AddToolPath(const std::wstring& name) {
    // Appended at the top level; the tree takes the object, and TearDown relies on that to delete
    // it.
    return tree->AddObject(new CCountedToolPath(name));
  }

  QWidget* Viewport() const { return tree->viewport(); }
  // Clicks aimed at the label center select items, while clicks on the check box center toggle
  // checks without selecting.
  QPoint LabelPos(QTreeWidgetItem* item) const { return tree->LabelRect(item).center(); }
  QPoint CheckPos(QTreeWidgetItem* item) const { return tree->CheckBoxRect(item).center(); }

  // Press and release at the same spot, so no drag can begin.
  void Click(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, LabelPos(item));
  }

  // Drags from the label of from to point, reporting the cursor and the
  // insertion mark seen while the button is down over point.
  struct DragSeen {
    // Whether the tree reported a drag in progress while the button was still down.
    bool dragging = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The item carrying the insertion mark, or null when the drop point is refused.
    QTreeWidgetItem* mark = nullptr;
    // True when the mark means "after" the marked item rather than before it.
    bool markAfter = false;
  };
  // Moves first to a point halfway down at the start column and then to the target, so the tree
  // sees movement before the drop point is reached.
  DragSeen Drag(QTreeWidgetItem* from, QPoint to) {
    const QPoint start = LabelPos(from);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(Viewport(), QPoint(start.x(), (start.y() + to.y()) / 2));
    QTest::mouseMove(Viewport(), to);
    DragSeen seen;
    // Sampled before the release, because the tests expect the arrow cursor and no mark once the
    // button is up.
    seen.dragging = tree->IsDragging();
    seen.cursor = Viewport()->cursor().shape();
    seen.mark = tree->InsertMarkItem();
    seen.markAfter = tree->InsertMarkAfter();
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    return seen;
  }

  // Compared before and after a drag to check order by object, since the tests treat the moved
  // items as copies that carry the same objects.
  std::vector<CRenderingObject*> TopLevelObjects() const {
    std::vector<CRenderingObject*> objects;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      objects.push_back(CTreeCtrlRenderingObject::ObjectOf(tree->topLevelItem(i)));
    return objects;
  }

  // Selection is reported by object for the same reason: after a drag the selected items are new
  // ones.
  std::vector<CRenderingObject*> SelectedObjects() const {
    std::vector<CRenderingObject*> objects;
    for (QTreeWidgetItem* item : tree->SelectedItems())
      objects.push_back(CTreeCtrlRenderingObject::ObjectOf(item));
    return objects;
  }

  // Left public to the tests, which use the tree and the recording pane directly.
  CTreeCtrlRenderingObject* tree = nullptr;
  CRecordingPane* pane = nullptr;

private:
  // Owns the managers; the rendering-manager pointer below refers into them and must not outlive
  // them.
  std::unique_ptr<guitest::Managers> m_managers;
  CManagerRenderingObject* m_renderingManager = nullptr;
};

// A shortcut for the tree's static lookup from item to object.
CRenderingObject* ObjectOf(QTreeWidgetItem* item) { return CTreeCtrlRenderingObject::ObjectOf(item); }

// ---------------------------------------------------------------------------
// Check boxes

TEST_F(ObjectTreeTest, ModelLoadsAsOneExpandedCheckedBranchAndItsCheckBoxHidesAllThree) {
  QTreeWidgetItem* model = AddModel(L"part.stl");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  ASSERT_EQ(model->childCount(), 2);
  // A freshly added model is expanded, so its group rows can be clicked and given positions at
  // once.
  EXPECT_TRUE(model->isExpanded());
  EXPECT_EQ(model->text(0), QStringLiteral("part.stl"));
  EXPECT_EQ(model->child(0)->text(0), QStringLiteral("part.stl-group0"));
  for (QTreeWidgetItem* item : {model, model->child(0), model->child(1)})
    EXPECT_EQ(item->checkState(0), Qt::Checked);
  TZtVector3<float> min, max;
  // With everything checked, the scene has extents to report.
  EXPECT_TRUE(tree->GetSceneExtents(min, max));

  // Counts scene-change signals from the single check-box click below.
  QSignalSpy redraw(tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged);
  // A click on the model's box also changes both of its children: three state changes in all.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CheckPos(model));
  for (QTreeWidgetItem* item : {model, model->child(0), model->child(1)})
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
  // The three changes raise a single scene change, not one per item.
  EXPECT_EQ(redraw.count(), 1);
  // Nothing checked is drawn or counted in the scene box.
  EXPECT_FALSE(tree->GetSceneExtents(min, max));
  // The check box click leaves the selection alone.
  EXPECT_TRUE(tree->SelectedItems().empty());
}

TEST_F(ObjectTreeTest, CheckBoxOfAMultipleSelectionGivesEverySelectedBranchTheCaretsNewState) {
  QTreeWidgetItem* first = AddModel(L"a");
  QTreeWidgetItem* second = AddModel(L"b");
  QTreeWidgetItem* outside = AddToolPath(L"c");
  // A plain click and then a shift-click select the two sibling models; the caret ends on the
  // second.
  Click(first);
  Click(second, Qt::ShiftModifier);
  // Worked case: the clicked box (first) is already unchecked, while the caret (second) is
  // checked. If the clicked item's own state decided, first would become checked; the caret's
  // inverted state makes both branches unchecked.
  tree->SetChecked(first, false);  // differs from the caret (second)
  // The box of the first item, not the caret: the caret's state decides.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CheckPos(first));
  for (QTreeWidgetItem* item :
       {first, first->child(0), first->child(1), second, second->child(0), second->child(1)})
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
  // The unselected tool path keeps its check.
  EXPECT_EQ(outside->checkState(0), Qt::Checked);
}

TEST_F(ObjectTreeTest, SpaceGivesThreeSelectedBranchesTheCaretsInvertedCheck) {
  QTreeWidgetItem* items[] = {AddModel(L"a"), AddModel(L"b"), AddModel(L"c"), AddModel(L"d")};
  // Selects items 0 to 2 as a range, with the caret on item 2.
  Click(items[0]);
  Click(items[2], Qt::ShiftModifier);
  ASSERT_EQ(tree->SelectedItems().size(), 3u);
  ASSERT_EQ(tree->Caret(), items[2]);
  // Leaves item 2's branch mixed; the whole branch still follows the caret's own state, which is
  // checked.
  items[2]->child(1)->setCheckState(0, Qt::Unchecked);  // a subtree with mixed states

  QSignalSpy redraw(tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged);
  // Space inverts the caret's check (checked becomes unchecked) and gives that state to every
  // selected branch, children included.
  QTest::keyClick(tree, Qt::Key_Space);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->checkState(0), Qt::Unchecked);
    EXPECT_EQ(items[i]->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(items[i]->child(1)->checkState(0), Qt::Unchecked);
  }
  // Item 3 lies outside the range and keeps its check.
  EXPECT_EQ(items[3]->checkState(0), Qt::Checked);
  EXPECT_EQ(redraw.count(), 1);

  // A second Space inverts the caret again, now from unchecked to checked, so each selected child
  // ends checked.
  QTest::keyClick(tree, Qt::Key_Space);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->child(1)->checkState(0), Qt::Checked);
}

// ---------------------------------------------------------------------------
// Selection

TEST_F(ObjectTreeTest, ClicksWithModifiersUnderAnotherParentLeaveTheSelectionUnchanged) {
  QTreeWidgetItem* model = AddModel(L"part");
  QTreeWidgetItem* other = AddToolPath(L"path");
  QTreeWidgetItem* child = model->child(0);
  // Each pass starts with a plain click on the child, so the two modifiers are tested separately.
  for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
    SCOPED_TRACE(modifier);
    Click(child);
    // The tool path is a top-level item and the child sits under the model, so neither Ctrl nor
    // Shift can add it.
    Click(other, modifier);
    ASSERT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{child});
    EXPECT_EQ(tree->Caret(), child);
    EXPECT_TRUE(child->isSelected());
    EXPECT_FALSE(other->isSelected());
  }
}

TEST_F(ObjectTreeTest, ShiftSelectsARangeFromTheAnchorAndCtrlToggles) {
  QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2"), AddToolPath(L"3"), AddToolPath(L"4")};
  // The plain click sets the anchor on item 1; the shift-click extends from there to item 3.
  Click(items[1]);
  Click(items[3], Qt::ShiftModifier);
  EXPECT_EQ(tree->SelectedItems(), (std::vector<QTreeWidgetItem*>{items[1], items[2], items[3]}));
  EXPECT_EQ(tree->Caret(), items[3]);
  // The range is measured from the anchor, not from the caret.
  Click(items[0], Qt::ShiftModifier);
  EXPECT_EQ(tree->SelectedItems(), (std::vector<QTreeWidgetItem*>{items[0], items[1]}));

  // Ctrl-clicking a selected item removes it, moves the caret to it and clears the anchor.
  Click(items[0], Qt::ControlModifier);
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{items[1]});
  EXPECT_FALSE(items[0]->isSelected());
  EXPECT_EQ(tree->Caret(), items[0]);
  EXPECT_EQ(tree->Anchor(), nullptr);
  // Ctrl-clicking an unselected item adds it without touching item 1, leaving a selection with a
  // gap.
  Click(items[3], Qt::ControlModifier);
  EXPECT_EQ(tree->SelectedItems(), (std::vector<QTreeWidgetItem*>{items[1], items[3]}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->isSelected(), i == 1 || i == 3) << i;
}

TEST_F(ObjectTreeTest, PlainClickInAMultipleSelectionSelectsTheItemAloneOnlyAtRelease) {
  QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2"), AddToolPath(L"3")};
  Click(items[0]);
  Click(items[2], Qt::ShiftModifier);
  // A press on an item inside the selection moves only the caret.
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, LabelPos(items[1]));
  EXPECT_EQ(tree->SelectedItems().size(), 3u);  // kept for a possible drag
  EXPECT_EQ(tree->Caret(), items[1]);
  // The release finishes the plain click that the press began, and the selection collapses to item
  // 1.
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, LabelPos(items[1]));
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{items[1]});
  EXPECT_FALSE(items[0]->isSelected());
  EXPECT_FALSE(items[2]->isSelected());
}

TEST_F(ObjectTreeTest, ArrowKeysMoveTheCaretAndShiftArrowsGrowAndShrinkAmongSiblings) {
  QTreeWidgetItem* model = AddModel(L"m");
  QTreeWidgetItem* path = AddToolPath(L"p");
  Click(model);
  // The model is expanded, so Down goes to its first group rather than to the tool path.
  QTest::keyClick(tree, Qt::Key_Down);  // into the expanded model
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{model->child(0)});
  // Shift-Down adds the next sibling; the anchor stays where the range began.
  QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(tree->SelectedItems(), (std::vector<QTreeWidgetItem*>{model->child(0), model->child(1)}));
  EXPECT_EQ(tree->Anchor(), model->child(0));
  // No next sibling: nothing changes.
  QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(tree->SelectedItems().size(), 2u);
  // Shift-Up shrinks the range back to the anchor, and the caret follows.
  QTest::keyClick(tree, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{model->child(0)});
  EXPECT_EQ(tree->Caret(), model->child(0));
  // A plain arrow clears the multiple selection.
  QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
  // From child 1 a plain Down goes to the tool path, the next visible row, and drops both the
  // range and the anchor.
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{path});
  EXPECT_EQ(tree->Anchor(), nullptr);
}

TEST_F(ObjectTreeTest, CollapsingTheParentOfTheSelectionSelectsIt) {
  QTreeWidgetItem* model = AddModel(L"m");
  AddToolPath(L"p");
  Click(model->child(1));
  // A click on the expand button collapses the model and hides the selected child, so the
  // selection moves to the model.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, tree->ButtonRect(model).center());
  EXPECT_FALSE(model->isExpanded());
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{model});
  EXPECT_EQ(tree->Caret(), model);
  // Expanding again leaves the selection on the model instead of returning it to the child.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, tree->ButtonRect(model).center());
  EXPECT_TRUE(model->isExpanded());
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{model});
}

// ---------------------------------------------------------------------------
// Dragging branches

TEST_F(ObjectTreeTest, TwoSelectedItemsDraggedBeforeTheFirstKeepTheirOrderObjectsAndChecks) {
  QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2"), AddToolPath(L"3")};
  const std::vector<CRenderingObject*> objects = TopLevelObjects();
  // Marks object 1 with a line width, to show after the drop that the same object moved with its
  // settings.
  objects[1]->SetLineWidth(4.0f);
  items[2]->setCheckState(0, Qt::Unchecked);
  // Items 1 and 2 are selected; the drag below is pressed on item 1.
  Click(items[1]);
  Click(items[2], Qt::ControlModifier);
  QSignalSpy redraw(tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged);

  const QRect first = tree->visualItemRect(items[0]);
  // One pixel below the top edge of item 0 means "before item 0": the mark goes on item 0 and is
  // not "after".
  const DragSeen seen = Drag(items[1], QPoint(LabelPos(items[0]).x(), first.top() + 1));
  EXPECT_TRUE(seen.dragging);
  EXPECT_EQ(seen.cursor, Qt::UpArrowCursor);
  EXPECT_EQ(seen.mark, items[0]);
  EXPECT_FALSE(seen.markAfter);

  // Both selected items move ahead of item 0 in their old order, giving 1, 2, 0.
  EXPECT_EQ(TopLevelObjects(), (std::vector<CRenderingObject*>{objects[1], objects[2], objects[0]}));
  // No tool path was destroyed, so the move kept the objects rather than rebuilding them.
  EXPECT_EQ(CCountedToolPath::destroyed, 0);
  EXPECT_EQ(objects[1]->lineWidth, 4.0f);
  EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
  // Each check state travels with its own object: item 2 was unchecked and is now second.
  EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(tree->topLevelItem(2)->checkState(0), Qt::Checked);
  // The moved items stay selected; the pressed item became the caret and
  // its copy keeps that role.
  EXPECT_EQ(SelectedObjects(), (std::vector<CRenderingObject*>{objects[1], objects[2]}));
  EXPECT_TRUE(tree->topLevelItem(0)->isSelected());
  EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
  EXPECT_EQ(ObjectOf(tree->Caret()), objects[1]);
  // The tree's object lookup finds the object's new item, not the old one.
  EXPECT_EQ(tree->FindItem(objects[1]), tree->topLevelItem(0));
  EXPECT_EQ(redraw.count(), 1);
  // Cursor and mark are both cleared after the drop.
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(tree->InsertMarkItem(), nullptr);
}

TEST_F(ObjectTreeTest, DropPositionsBetweenSiblings) {
  struct Case {
    const char* what;
    int dragged;             // index of the dragged item
    int edgeOf;              // item whose edge is the drop point
    // Drops go one pixel inside the chosen edge: top()+1 or bottom()-1.
    bool bottom;             // bottom edge (else top edge)
    std::vector<int> order;  // resulting order of the original indices
  };
  // Worked cases: item 0 at the bottom of 2 gives 1,2,0; item 0 at the top of 2 lands between 1
  // and 2 as 1,0,2; item 2 at the bottom of 0 gives 0,2,1.
  const Case cases[] = {
      {"after the last item", 0, 2, true, {1, 2, 0}},
      {"between the second and third", 0, 2, false, {1, 0, 2}},
      {"bottom edge of the first item", 2, 0, true, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the tree, so each case starts from three fresh items in order 1, 2, 3.
    tree->DeleteAll();
    QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2"), AddToolPath(L"3")};
    const std::vector<CRenderingObject*> objects = TopLevelObjects();
    // Makes the dragged item the only one selected.
    Click(items[c.dragged]);
    const QRect edge = tree->visualItemRect(items[c.edgeOf]);
    Drag(items[c.dragged],
         QPoint(LabelPos(items[c.edgeOf]).x(), c.bottom ? edge.bottom() - 1 : edge.top() + 1));
    std::vector<CRenderingObject*> expected;
    for (int index : c.order) expected.push_back(objects[index]);
    EXPECT_EQ(TopLevelObjects(), expected);
  }
}

TEST_F(ObjectTreeTest, DraggedModelTakesItsGeometricModelsAlong) {
  QTreeWidgetItem* model = AddModel(L"m");
  QTreeWidgetItem* path = AddToolPath(L"p");
  auto* modelObject = static_cast<CRenderingObjectModel*>(ObjectOf(model));
  CRenderingObject* children[] = {ObjectOf(model->child(0)), ObjectOf(model->child(1))};
  // Unchecks one group, so its check can be seen surviving the move.
  model->child(1)->setCheckState(0, Qt::Unchecked);
  Click(model);
  const QRect below = tree->visualItemRect(path);
  // The bottom edge of the tool path means "after it", so the model branch becomes the second
  // top-level item.
  Drag(model, QPoint(LabelPos(path).x(), below.bottom() - 1));

  ASSERT_EQ(TopLevelObjects(), (std::vector<CRenderingObject*>{ObjectOf(path), modelObject}));
  // The moved branch is a new item, but it holds the same objects, stays expanded and keeps the
  // unchecked group.
  QTreeWidgetItem* moved = tree->topLevelItem(1);
  ASSERT_EQ(moved->childCount(), 2);
  EXPECT_TRUE(moved->isExpanded());
  EXPECT_EQ(ObjectOf(moved->child(0)), children[0]);
  EXPECT_EQ(ObjectOf(moved->child(1)), children[1]);
  EXPECT_EQ(moved->child(1)->checkState(0), Qt::Unchecked);
  // The model's own children set and the lookup from child to model both survive the move.
  EXPECT_EQ(modelObject->children.size(), 2u);
  EXPECT_EQ(tree->FindModelOfChild(children[1]), modelObject);
}

TEST_F(ObjectTreeTest, RefusedDropsMoveNothingAndShowTheNoCursor) {
  QTreeWidgetItem* model = AddModel(L"m");
  QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2")};
  struct Case {
    const char* what;
    QPoint to;
  };
  // Measured once before the loop; every case is refused, so rows never move and the positions
  // stay valid.
  const QRect childRow = tree->visualItemRect(model->child(1));
  // Three refusals: the middle of a row is no edge, the children's gap lies under another parent,
  // and an edge of the dragged item itself would leave it where it is.
  const Case cases[] = {
      {"onto the middle of an item", LabelPos(items[1])},
      {"between children of another parent", QPoint(LabelPos(model->child(1)).x(), childRow.top() + 1)},
      {"next to the dragged item itself",
       QPoint(LabelPos(items[0]).x(), tree->visualItemRect(items[0]).top() + 1)},
  };
  // Every case must leave exactly this top-level order.
  const std::vector<CRenderingObject*> before = TopLevelObjects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Re-selects item 0 alone before each case, since the previous drag released somewhere else.
    Click(items[0]);
    const DragSeen seen = Drag(items[0], c.to);
    EXPECT_TRUE(seen.dragging);
    // A drag is running but refused, so the no-entry cursor shows and no mark is set; after the
    // release the arrow returns.
    EXPECT_EQ(seen.cursor, Qt::ForbiddenCursor);
    EXPECT_EQ(seen.mark, nullptr);
    EXPECT_EQ(TopLevelObjects(), before);
    EXPECT_EQ(model->childCount(), 2);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
  }
  // Refused drops destroy nothing.
  EXPECT_EQ(CCountedToolPath::destroyed, 0);
}

TEST_F(ObjectTreeTest, ThePressedItemStartsADragOnlyAfterTheStartTimer) {
  QTreeWidgetItem* item = AddToolPath(L"1");
  AddToolPath(L"2");
  const QPoint start = LabelPos(item);
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
  // A small move just after the press does not begin a drag yet.
  QTest::mouseMove(Viewport(), start + QPoint(4, 0));
  EXPECT_FALSE(tree->IsDragging());
  // Waits past the tree's start timer plus a margin; only then does the next move begin the drag.
  QTest::qWait(CTreeCtrlMultiSelectMoveBranch::kStartTimerMs + 100);
  QTest::mouseMove(Viewport(), start + QPoint(8, 0));
  EXPECT_TRUE(tree->IsDragging());
  // The cursor is still over the pressed item, and a drop there is refused.
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor);  // still over the item itself
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, start + QPoint(8, 0));
  // The same item pointer is still first, so nothing was moved or replaced.
  EXPECT_EQ(tree->topLevelItem(0), item);
}

// ---------------------------------------------------------------------------
// Context menu and pane commands

TEST_F(ObjectTreeTest, RightClickSelectsAndOpensTheMenuOfTheObjectKind) {
  QTreeWidgetItem* model = AddModel(L"m");
  QTreeWidgetItem* path = AddToolPath(L"p");
  const QRect last = tree->visualItemRect(path);
  struct Case {
    const char* what;
    QPoint at;
    QString title;
    QTreeWidgetItem* selected;  // selection after the click
  };
  // Order matters: the last two cases expect the model to stay selected, which the "model" case's
  // right-click on its check box did; clicks that miss every item leave the selection alone.
  const Case cases[] = {
      {"geometric model", LabelPos(model->child(0)), QStringLiteral("[形状モデルオブジェクト]"),
       model->child(0)},
      {"tool path", LabelPos(path), QStringLiteral("[ツールパスオブジェクト]"), path},
      {"model", CheckPos(model), QStringLiteral("[モデルオブジェクト]"), model},
      {"below the items", QPoint(LabelPos(path).x(), last.bottom() + 20), QStringLiteral("[オブジェクト外]"),
       model},
      {"right of a label", QPoint(tree->viewport()->width() - 5, LabelPos(path).y()),
       QStringLiteral("[オブジェクト外]"), model},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The press is what changes the selection; the menu comes from the event sent afterwards.
    QTest::mousePress(Viewport(), Qt::RightButton, {}, c.at);
    QString shown;
    // Armed before the event is sent, so it fires once the menu is running; it reads the title and
    // closes the popup, letting sendEvent return.
    QTimer::singleShot(0, [&shown] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(popup)) shown = menu->title();
        popup->close();
      }
    });
    // Carries both the viewport position and its global equivalent.
    QContextMenuEvent event(QContextMenuEvent::Mouse, c.at, Viewport()->mapToGlobal(c.at));
    QApplication::sendEvent(Viewport(), &event);
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, c.at);
    // The title names which object-kind menu opened; an empty string means no menu showed.
    EXPECT_EQ(shown, c.title);
    EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{c.selected});
  }
}

TEST_F(ObjectTreeTest, RightClickInsideAMultipleSelectionOnlyMovesTheCaret) {
  QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2"), AddToolPath(L"3")};
  Click(items[0]);
  Click(items[2], Qt::ShiftModifier);
  // The right-click lands inside the selection, so the caret moves but all three items stay
  // selected.
  QTest::mouseClick(Viewport(), Qt::RightButton, {}, LabelPos(items[1]));
  EXPECT_EQ(tree->SelectedItems().size(), 3u);
  EXPECT_EQ(tree->Caret(), items[1]);
}

TEST_F(ObjectTreeTest, PropertyCommandsReachTheDialogSeamOnlyForTheirObjectKind) {
  QTreeWidgetItem* model = AddModel(L"m");
  QTreeWidgetItem* path = AddToolPath(L"p");
  struct Case {
    const char* what;
    QTreeWidgetItem* caret;
    int id;
    bool called;
  };
  // Each command reaches the seam only for the object kind it belongs to; all others are accepted
  // and dropped.
  const Case cases[] = {
      {"face alpha on a tool path", path, cmd::kTreeFaceAlpha, false},
      {"face alpha on a geometric model", model->child(0), cmd::kTreeFaceAlpha, true},
      {"face colour on a model", model, cmd::kTreeFaceColor, false},
      {"model position on a model", model, cmd::kTreeModelPosition, true},
      {"model position on a geometric model", model->child(1), cmd::kTreeModelPosition, false},
      {"code list on a tool path", path, cmd::kTreeCodeList, true},
      {"arc precision on a geometric model", model->child(0), cmd::kTreeArcPrecision, false},
      {"point colour on a tool path", path, cmd::kTreePointColor, true},
      {"property on a model", model, cmd::kTreeProperty, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pane->calls.clear();
    // A plain click makes the case's item the caret, and the command acts on the caret.
    Click(c.caret);
    // The pane reports the command as handled whether or not the seam was called.
    EXPECT_TRUE(pane->OnCommand(c.id));
    ASSERT_EQ(pane->calls.size(), c.called ? 1u : 0u);
    if (c.called) {
      EXPECT_EQ(pane->calls[0].id, c.id);
      EXPECT_EQ(pane->calls[0].object, ObjectOf(c.caret));
    }
  }
  // Without a caret nothing happens.
  pane->calls.clear();
  // Clears the current item, leaving the command no caret to act on.
  tree->setCurrentItem(nullptr);
  pane->OnCommand(cmd::kTreePointColor);
  EXPECT_TRUE(pane->calls.empty());
}

TEST_F(ObjectTreeTest, ContextMenuItemsDispatchTheirCommands) {
  QTreeWidgetItem* path = AddToolPath(L"p");
  Click(path);
  // Looked up across the pane's menus by command id.
  QAction* faceAlpha = pane->FindAction(cmd::kTreeFaceAlpha);
  ASSERT_NE(faceAlpha, nullptr);
  EXPECT_EQ(faceAlpha->text(), QStringLiteral("面の透明度..."));
  // The tool path menu offers no face commands; the item in another menu
  // still refuses the tool path.
  for (QAction* action : pane->ContextMenu(CDockablePaneObjectTree::kMenuToolPath)->actions())
    EXPECT_NE(action->data().toInt(), cmd::kTreeFaceAlpha);
  // Triggering the action found in another menu still goes through the object-kind check and is
  // refused for the tool path.
  faceAlpha->trigger();
  EXPECT_TRUE(pane->calls.empty());
  pane->FindAction(cmd::kTreeCodeCheck)->trigger();
  ASSERT_EQ(pane->calls.size(), 1u);
  EXPECT_EQ(pane->calls[0].id, cmd::kTreeCodeCheck);
}

TEST_F(ObjectTreeTest, CheckCommandsForTheWholeTree) {
  QTreeWidgetItem* model = AddModel(L"m");
  QTreeWidgetItem* path = AddToolPath(L"p");
  // Gives the tree mixed checks before inverting.
  model->child(0)->setCheckState(0, Qt::Unchecked);
  QSignalSpy redraw(tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged);

  // Inversion works item by item, not by branch: the model and child 1 go from checked to
  // unchecked, child 0 from unchecked to checked, and the path becomes unchecked.
  pane->OnCommand(cmd::kTreeInvertChecks);
  EXPECT_EQ(model->checkState(0), Qt::Unchecked);
  EXPECT_EQ(model->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(model->child(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(path->checkState(0), Qt::Unchecked);

  pane->OnCommand(cmd::kTreeCheckAll);
  for (QTreeWidgetItem* item : {model, model->child(0), model->child(1), path})
    EXPECT_EQ(item->checkState(0), Qt::Checked);
  pane->OnCommand(cmd::kTreeUncheckAll);
  for (QTreeWidgetItem* item : {model, model->child(0), model->child(1), path})
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
  // One scene change per command: three in all.
  EXPECT_EQ(redraw.count(), 3);
}

TEST_F(ObjectTreeTest, CollapseAllSelectsTheTopLevelItemThatHidesTheSelection) {
  QTreeWidgetItem* first = AddModel(L"a");
  QTreeWidgetItem* second = AddModel(L"b");
  // The selection is hidden inside the second model once everything collapses.
  Click(second->child(1));
  pane->OnCommand(cmd::kTreeCollapseAll);
  EXPECT_FALSE(first->isExpanded());
  EXPECT_FALSE(second->isExpanded());
  // The selection moves to the top-level item that contains it; the first model plays no part.
  EXPECT_EQ(tree->SelectedItems(), std::vector<QTreeWidgetItem*>{second});
  pane->OnCommand(cmd::kTreeExpandAll);
  EXPECT_TRUE(first->isExpanded());
  EXPECT_TRUE(second->isExpanded());
}

TEST_F(ObjectTreeTest, CloseDeletesTheSelectedItemsWithTheirObjects) {
  QTreeWidgetItem* items[] = {AddToolPath(L"1"), AddToolPath(L"2"), AddToolPath(L"3")};
  CRenderingObject* kept = ObjectOf(items[1]);
  Click(items[0]);
  Click(items[2], Qt::ControlModifier);
  QSignalSpy redraw(tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged);
  // Closes items 0 and 2 together with their objects; the counter shows both destroyed.
  pane->OnCommand(cmd::kTreeClose);
  EXPECT_EQ(TopLevelObjects(), std::vector<CRenderingObject*>{kept});
  EXPECT_EQ(CCountedToolPath::destroyed, 2);
  // The closed items leave no selection behind, not even on the remaining item.
  EXPECT_TRUE(tree->SelectedItems().empty());
  EXPECT_EQ(redraw.count(), 1);
}

TEST_F(ObjectTreeTest, CloseAllGoesToTheMainWindow) {
  AddToolPath(L"1");
  QSignalSpy sent(pane, &CDockablePaneObjectTree::mainWindowCommand);
  // The pane forwards close-all as the main window's command instead of emptying the tree itself.
  pane->OnCommand(cmd::kTreeCloseAll);
  ASSERT_EQ(sent.count(), 1);
  EXPECT_EQ(sent[0][0].toInt(), cmd::kCloseAll);
  // Nothing in this fixture answers the signal, so the item stays.
  EXPECT_EQ(tree->topLevelItemCount(), 1);  // the window's close-all empties the tree
}

TEST_F(ObjectTreeTest, ASecondPropertyDialogOfOneKindBringsTheFirstBack) {
  QTreeWidgetItem* path = AddToolPath(L"p");
  CRenderingObject* object = ObjectOf(path);
  // Both dialogs use this one id, which makes them the same kind for the same object.
  constexpr int kPointColorDialog = 364;
  QPointer<CDialogRenderingObject> first = new CDialogRenderingObject(kPointColorDialog, object, pane);
  QPointer<CDialogRenderingObject> second = new CDialogRenderingObject(kPointColorDialog, object, pane);
  // The first dialog shown is returned as it is.
  EXPECT_EQ(CDockablePaneObjectTree::ShowPropertyDialog(first), first.data());
  // The second of the same kind is deleted, as the null QPointer shows, and the existing one is
  // returned and shown instead.
  EXPECT_EQ(CDockablePaneObjectTree::ShowPropertyDialog(second), first.data());
  EXPECT_TRUE(second.isNull());
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(object->FindDialog(kPointColorDialog), first.data());
  // The object keeps only the surviving dialog.
  EXPECT_EQ(object->dialogs.size(), 1u);
}

}  // namespace
