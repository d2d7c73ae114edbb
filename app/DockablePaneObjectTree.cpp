/*
 * Wraps the object tree control in a dock widget and gives it a right-click menu whose contents
 * depend on the kind of object under the caret. The menus are built once in the constructor. Each
 * action carries its command id and routes it to OnCommand, which handles whole-tree commands
 * itself, forwards close-all to the main window by signal, and turns property commands into
 * dialogs. Property dialogs come from the rendering and tool path factories. They are registered
 * on their object so that one of each kind stays open, and they get hooks that reach the main
 * window's OpenGL context and redraw the scene.
 */
#include "app/DockablePaneObjectTree.h"

#include <QMenu>
#include <QOpenGLWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "app/CommandIds.h"
#include "app/TreeCtrlRenderingObject.h"
#include "nc/ui/DialogToolPathProperty.h"
#include "render/DialogRenderingObject.h"
#include "render/RenderingObject.h"

namespace {

// The pane's client area: a one-pixel frame in the button-shadow colour with
// the tree filling the rest.
class CObjectTreeFrame : public QWidget {
public:
  explicit CObjectTreeFrame(QWidget* parent) : QWidget(parent) {}
  QSize sizeHint() const override { return {200, 200}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // Shrinking the rectangle by one on the right and bottom keeps those edges inside the widget;
    // the layout's one-pixel margins leave this line visible around the tree.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

struct PaneCommand {
  int id;
  const char16_t* text;
};

// Property commands in menu order, then the commands for the whole tree.
constexpr PaneCommand kPointColor{cmd::kTreePointColor, u"点の色..."};
constexpr PaneCommand kPointSize{cmd::kTreePointSize, u"点の大きさ..."};
constexpr PaneCommand kLineColor{cmd::kTreeLineColor, u"線の色..."};
constexpr PaneCommand kLineWidth{cmd::kTreeLineWidth, u"線の太さ..."};
constexpr PaneCommand kFaceColor{cmd::kTreeFaceColor, u"面の色..."};
constexpr PaneCommand kFaceAlpha{cmd::kTreeFaceAlpha, u"面の透明度..."};
constexpr PaneCommand kProperty{cmd::kTreeProperty, u"プロパティ..."};
constexpr PaneCommand kModelPosition{cmd::kTreeModelPosition, u"モデル位置..."};
constexpr PaneCommand kToolPathColor{cmd::kTreeToolPathColor, u"線の色..."};
constexpr PaneCommand kArcPrecision{cmd::kTreeArcPrecision, u"円弧描画精度..."};
constexpr PaneCommand kMachiningStart{cmd::kTreeMachiningStartPoint, u"加工開始点..."};
constexpr PaneCommand kRapidFeedrate{cmd::kTreeRapidFeedrate, u"早送り速度..."};
constexpr PaneCommand kCodeList{cmd::kTreeCodeList, u"コードリスト..."};
constexpr PaneCommand kCodeCheck{cmd::kTreeCodeCheck, u"コードチェック..."};
constexpr PaneCommand kInvertChecks{cmd::kTreeInvertChecks, u"描画／非描画反転"};
constexpr PaneCommand kCheckAll{cmd::kTreeCheckAll, u"すべて描画"};
constexpr PaneCommand kUncheckAll{cmd::kTreeUncheckAll, u"すべて非描画"};
constexpr PaneCommand kExpandAll{cmd::kTreeExpandAll, u"全展開"};
constexpr PaneCommand kCollapseAll{cmd::kTreeCollapseAll, u"全折りたたみ"};
constexpr PaneCommand kClose{cmd::kTreeClose, u"閉じる"};
constexpr PaneCommand kCloseAll{cmd::kTreeCloseAll, u"すべて閉じる"};
// An id of 0 marks a separator in the command lists, and BuildMenus tests for it.
constexpr PaneCommand kSeparator{0, nullptr};

}  // namespace

CDockablePaneObjectTree::CDockablePaneObjectTree(CTreeCtrlRenderingObject* tree, QWidget* parent)
    : QDockWidget(QStringLiteral("オブジェクトツリー"), parent), m_tree(tree) {
  setObjectName(QStringLiteral("ObjectTreePane"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  setAllowedAreas(Qt::AllDockWidgetAreas);

  auto* frame = new CObjectTreeFrame(this);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  tree->setParent(frame);
  tree->setObjectName(QStringLiteral("ObjectTreeCtrl"));
  tree->setFrameShape(QFrame::NoFrame);
  // The custom policy makes the tree emit customContextMenuRequested, which the pane answers with
  // its own menu.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(tree);
  frame->setFocusProxy(tree);
  setWidget(frame);
  // Focus given to the dock goes straight to the tree.
  setFocusProxy(tree);

  connect(tree, &QWidget::customContextMenuRequested, this, &CDockablePaneObjectTree::ShowContextMenu);
  BuildMenus();
}

CDockablePaneObjectTree::~CDockablePaneObjectTree() = default;

void CDockablePaneObjectTree::BuildMenus() {
  // The shared tail of every menu, appended after that menu's property commands.
  const std::initializer_list<PaneCommand> general = {kSeparator, kInvertChecks, kCheckAll,    kUncheckAll,
                                                      kSeparator, kExpandAll,    kCollapseAll, kSeparator,
                                                      kClose,     kCloseAll};
  const auto make = [this, &general](ContextMenuKind kind, const char16_t* title,
                                     std::initializer_list<PaneCommand> properties, bool withClose) {
    auto* menu = new QMenu(QString::fromUtf16(title), this);
    const auto add = [this, menu](const PaneCommand& command) {
      QAction* action = menu->addAction(QString::fromUtf16(command.text));
      // The id stored on the action is what FindAction matches on.
      action->setData(command.id);
      connect(action, &QAction::triggered, this, [this, id = command.id] { OnCommand(id); });
    };
    for (const PaneCommand& command : properties) add(command);
    for (const PaneCommand& command : general) {
      if (command.id == 0) {
        // Skipping a separator on a still-empty menu keeps the NULL and outside menus, which have
        // no property commands, from opening with a line.
        if (!menu->isEmpty()) menu->addSeparator();
        continue;
      }
      // Only the outside menu drops the single-item close; close-all stays in every menu.
      if (command.id == cmd::kTreeClose && !withClose) continue;
      add(command);
    }
    m_menus[kind] = menu;
  };
  make(kMenuGeometricModel, u"[形状モデルオブジェクト]",
       {kPointColor, kPointSize, kLineColor, kLineWidth, kFaceColor, kFaceAlpha, kProperty}, true);
  make(kMenuToolPath, u"[ツールパスオブジェクト]",
       {kPointColor, kPointSize, kToolPathColor, kLineWidth, kArcPrecision, kMachiningStart, kRapidFeedrate,
        kCodeList, kCodeCheck, kProperty},
       true);
  make(kMenuModel, u"[モデルオブジェクト]", {kModelPosition, kProperty}, true);
  make(kMenuNullObject, u"[NULLオブジェクト]", {}, true);
  // Beside the items no item was chosen, so nothing is offered to close.
  make(kMenuOutside, u"[オブジェクト外]", {}, false);
}

QMenu* CDockablePaneObjectTree::ChooseContextMenu(const QPoint& pos) const {
  // With no tree, or a click beside the items, the outside menu is returned whatever the caret is
  // on.
  if (!m_tree || !m_tree->IsOnItem(pos)) return m_menus[kMenuOutside];
  const CRenderingObject* object = CTreeCtrlRenderingObject::ObjectOf(m_tree->Caret());
  // An item with no object maps to kind 0 and, like any unlisted kind, gets the NULL-object menu.
  switch (object ? object->GetKind() : 0) {
    case kKindGeometricModel:
      return m_menus[kMenuGeometricModel];
    case kKindToolPath:
      return m_menus[kMenuToolPath];
    case kKindModel:
      return m_menus[kMenuModel];
    default:
      return m_menus[kMenuNullObject];
  }
}

QAction* CDockablePaneObjectTree::FindAction(int id) const {
  // Menus are searched in enum order, so a command shared by several menus returns its action from
  // the first of them, the geometric model menu for the common ones.
  for (QMenu* menu : m_menus)
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->data().toInt() == id) return action;
  return nullptr;
}

void CDockablePaneObjectTree::ShowContextMenu(const QPoint& pos) {
  if (!m_tree) return;
  // The position arrives in viewport coordinates, so it is mapped from the viewport before exec
  // blocks until the menu closes.
  ChooseContextMenu(pos)->exec(m_tree->viewport()->mapToGlobal(pos));
}

bool CDockablePaneObjectTree::OnCommand(int id) {
  if (!m_tree) return false;
  switch (id) {
    // Each change of checks is followed by NotifySceneChanged so the view redraws with the new
    // visibility; expand and collapse change only the tree and skip it.
    case cmd::kTreeInvertChecks:
      m_tree->InvertAllChecks();
      m_tree->NotifySceneChanged();
      return true;
    case cmd::kTreeCheckAll:
      m_tree->SetAllChecks(true);
      m_tree->NotifySceneChanged();
      return true;
    case cmd::kTreeUncheckAll:
      m_tree->SetAllChecks(false);
      m_tree->NotifySceneChanged();
      return true;
    case cmd::kTreeExpandAll:
      m_tree->ExpandTopLevelItems();
      return true;
    case cmd::kTreeCollapseAll:
      m_tree->CollapseTopLevelItems();
      return true;
    case cmd::kTreeCloseAll:
      // The main window handles the close-all command it receives here.
      emit mainWindowCommand(cmd::kCloseAll);
      return true;
    case cmd::kTreeClose:
      m_tree->DeleteSelected();
      m_tree->NotifySceneChanged();
      return true;
    default:
      break;
  }
  // An id left over is a property command only if RequiredKind knows it; any other id is reported
  // as not the pane's.
  if (RequiredKind(id) < 0) return false;
  OnPropertyCommand(id);
  return true;
}

// Example: kTreeFaceColor gives kKindGeometricModel, so it opens only on a geometric model, while
// kTreeProperty gives 0 and opens on any object.
int CDockablePaneObjectTree::RequiredKind(int id) {
  switch (id) {
    case cmd::kTreePointColor:
    case cmd::kTreePointSize:
    case cmd::kTreeLineColor:
    case cmd::kTreeLineWidth:
    case cmd::kTreeProperty:
      return 0;
    case cmd::kTreeFaceColor:
    case cmd::kTreeFaceAlpha:
      return kKindGeometricModel;
    case cmd::kTreeModelPosition:
      return kKindModel;
    case cmd::kTreeToolPathColor:
    case cmd::kTreeArcPrecision:
    case cmd::kTreeMachiningStartPoint:
    case cmd::kTreeRapidFeedrate:
    case cmd::kTreeCodeList:
    case cmd::kTreeCodeCheck:
      return kKindToolPath;
    default:
      return -1;
  }
}

void CDockablePaneObjectTree::OnPropertyCommand(int id) {
  CRenderingObject* object = CTreeCtrlRenderingObject::ObjectOf(m_tree->Caret());
  if (!object) return;
  const int required = RequiredKind(id);
  // Kind 0 lets any object pass; otherwise a caret object of another kind makes the command do
  // nothing.
  if (required != 0 && object->GetKind() != required) return;
  OpenPropertyDialog(id, object);
}

bool CDockablePaneObjectTree::OpenObjectDialog(int commandId, CRenderingObject* object) {
  const int required = RequiredKind(commandId);
  // Applies the same kind test as the menu path, and also rejects ids that are no property
  // command, since the object here comes from the caller rather than the caret.
  if (!object || required < 0 || (required != 0 && object->GetKind() != required)) return false;
  return OpenPropertyDialog(commandId, object);
}

bool CDockablePaneObjectTree::OpenPropertyDialog(int commandId, CRenderingObject* object) {
  static const std::pair<int, int> kDialogOfCommand[] = {
      {cmd::kTreePointColor, kDialogPointColor},
      {cmd::kTreePointSize, kDialogPointSize},
      {cmd::kTreeLineColor, kDialogLineColor},
      {cmd::kTreeLineWidth, kDialogLineWidth},
      {cmd::kTreeFaceColor, kDialogGeometricModelColor},
      {cmd::kTreeFaceAlpha, kDialogFaceAlpha},
      {cmd::kTreeProperty, kDialogProperty},
      {cmd::kTreeModelPosition, kDialogModelPosition},
      {cmd::kTreeToolPathColor, kDialogToolPathLineColor},
      {cmd::kTreeArcPrecision, kDialogArcPrecision},
      {cmd::kTreeMachiningStartPoint, kDialogMachiningStartPoint},
      {cmd::kTreeRapidFeedrate, kDialogRapidFeedrate},
      {cmd::kTreeCodeList, kDialogCodeList},
      {cmd::kTreeCodeCheck, kDialogCodeCheck},
  };
  // Every id that RequiredKind accepts has a row here; an id with no row keeps kind 0 and is left
  // to the factories.
  int kind = 0;
  for (const auto& [command, dialogKind] : kDialogOfCommand)
    if (command == commandId) kind = dialogKind;
  CDialogRenderingObject* dialog = MakeRenderingObjectDialog(kind, object, this);
  // The rendering-object factory is tried first; a kind it does not make falls to the tool path
  // factory, and if neither makes a dialog the call fails.
  if (!dialog) dialog = MakeToolPathDialog(kind, object, this);
  if (!dialog) return false;
  // The scene's display lists live in the view's context, the main window's
  // OpenGL widget; a change drops them there, and the view draws again.
  QPointer<CDockablePaneObjectTree> pane(this);
  // Both hooks hold the pane through a QPointer, so once the pane is deleted they do nothing.
  dialog->SetViewHooks(
      [pane] {
        // Makes the main window's GL context current before the dialog changes display lists; a
        // missing or invalid GL widget leaves the current context as it is.
        auto* gl = pane ? pane->window()->findChild<QOpenGLWidget*>() : nullptr;
        if (gl && gl->isValid()) gl->makeCurrent();
      },
      [pane] {
        if (pane && pane->m_tree) pane->m_tree->NotifySceneChanged();
      });
  // With a dialog of this kind open already, the new one goes and the open
  // one comes to the front.
  return ShowPropertyDialog(dialog) != nullptr;
}

CDialogRenderingObject* CDockablePaneObjectTree::ShowPropertyDialog(CDialogRenderingObject* dialog) {
  // A dialog without an object cannot be registered, so it is deleted and null is returned; a null
  // dialog also returns null.
  CRenderingObject* object = dialog ? dialog->Object() : nullptr;
  if (!object) {
    delete dialog;
    return nullptr;
  }
  // AddDialog refusing means the object already holds a dialog of this kind. The new one is then
  // deleted, and the open one is shown, raised and activated and becomes the result, which is null
  // if the lookup finds none.
  if (object->AddDialog(dialog->DialogKind(), dialog)) {
    dialog->show();
    return dialog;
  }
  CDialogRenderingObject* open = object->FindDialog(dialog->DialogKind());
  delete dialog;
  if (open) {
    open->show();
    open->raise();
    open->activateWindow();
  }
  return open;
}
