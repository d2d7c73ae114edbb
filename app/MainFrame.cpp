/*
 * Builds the main window from the command table and routes its commands. Each table row becomes a
 * QAction stored in m_actions under its id, placed in a menu made on demand and possibly on one of
 * four toolbars. A command, or a question about its enabled and checked state, goes to the view
 * target, then the frame, then the application target, and the first one that answers wins. States
 * are refreshed when a menu opens, on a 250 ms timer and after each command. The recent-file
 * entries are rebuilt in place in the File menu, and dropped local files are passed on as a
 * signal.
 */
#include "app/MainFrame.h"

#include <QActionGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/DockablePaneObjectTree.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/ProductInfo.h"
#include "render/ManagerRenderingObject.h"

namespace {

// When true, rows marked ncOnly are left out of both the menus and the toolbars.
bool IsStlProduct() { return GetProductName() == QStringLiteral("Pilvo Stl Viewer"); }

}  // namespace

// ---- creation ----------------------------------------------------------------

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainFrame"));
  // A placeholder fills the centre until SetView installs the real view.
  auto* placeholder = new QWidget(this);
  placeholder->setObjectName(QStringLiteral("ViewPlaceholder"));
  setCentralWidget(placeholder);

  // The menus must come first: CreateToolBars takes its actions from m_actions with at(), so it
  // needs every action to exist already.
  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  CreateObjectTreePane();
  for (QToolBar* toolBar : m_toolBars) addToolBar(Qt::TopToolBarArea, toolBar);
  addDockWidget(Qt::LeftDockWidgetArea, m_pane);
  // Opens the object tree pane 200 pixels wide.
  resizeDocks({m_pane}, {200}, Qt::Horizontal);
  setAcceptDrops(true);
  setWindowTitle(GetProductName());

  // The timer keeps toolbar buttons and shortcuts current, since only menus are refreshed when
  // they open; the direct call sets the states before the first tick.
  connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
  m_idleTimer.start(kIdleUpdateMs);
  UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
  // The timer, the view's destroyed handler and the target pointers are cut first, so no state
  // query reaches a target while the frame is being torn down.
  m_idleTimer.stop();
  if (m_view) disconnect(m_view, nullptr, this, nullptr);
  m_viewTarget = nullptr;
  m_appTarget = nullptr;
  // The rendering objects go with the tree, while the manager can still reach it.
  if (m_tree) m_tree->DeleteAll();
  // The manager's pointer is cleared only if it still refers to this tree, so a tree registered
  // elsewhere is left alone.
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (manager && manager->objectTree == m_tree) manager->objectTree = nullptr;
  delete m_tree;
  m_tree = nullptr;
}

// The id stored as data is what UpdateAction reads; assigning into m_actions replaces any earlier
// action with the same id.
QAction* CMainFrame::NewAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setToolTip(ToolTipOfMenuText(text));
  connect(action, &QAction::triggered, this, [this, id] { TriggerCommand(id); });
  m_actions[id] = action;
  return action;
}

QAction* CMainFrame::NewAction(const CCommand& command) {
  QAction* action = NewAction(command.id, command.Text());
  if (!command.shortcut.isEmpty()) {
    action->setShortcut(command.shortcut);
    // Modeless tool dialogs keep the accelerators working.
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  // Plain check items and radio items both become checkable.
  if (command.check != CommandCheck::kNone) action->setCheckable(true);
  if (command.icon) action->setIcon(PaintedIcon(command.icon));
  return action;
}

QMenu* CMainFrame::AddMenu(QMenu* parent, const QString& title) {
  QMenu* menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
  return menu;
}

void CMainFrame::CreateMenus() {
  // A menu is made where its first command comes, at the end of its parent.
  std::map<CommandMenu, QMenu*> menus;
  // menuOf calls itself to create the parent first, so a submenu whose parent is File creates File
  // on the menu bar, then adds itself at the end of File.
  const std::function<QMenu*(CommandMenu)> menuOf = [&](CommandMenu which) {
    QMenu*& menu = menus[which];
    if (!menu) {
      const auto& all = CommandMenus();
      const auto found =
          std::find_if(all.begin(), all.end(), [which](const CCommandMenu& m) { return m.menu == which; });
      QMenu* parent = found->parent == CommandMenu::kMenuBar ? nullptr : menuOf(found->parent);
      menu = AddMenu(parent, QString::fromUtf16(found->title));
    }
    return menu;
  };
  // The radio items of a submenu are one group, of which at most one is checked.
  std::map<CommandMenu, QActionGroup*> radioGroups;
  const bool stl = IsStlProduct();
  for (const CCommand& command : Commands()) {
    if (command.ncOnly && stl) continue;
    QMenu* menu = menuOf(command.menu);
    // Rows with id 0 are separators.
    if (command.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = NewAction(command);
    menu->addAction(action);
    // Radio items share one group per submenu. ExclusiveOptional lets the group have no checked
    // item when no target reports one.
    if (command.check == CommandCheck::kRadio) {
      QActionGroup*& group = radioGroups[command.menu];
      if (!group) {
        group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
      }
      group->addAction(action);
    }
    // This entry marks where the recent-file list goes; SetRecentFiles inserts its entries before
    // it.
    if (command.id == cmd::kRecentFileFirst) {
      // The entry that holds the place of the recent-file list.
      m_fileMenu = menu;
      m_recentActions = {action};
    }
  }
}

void CMainFrame::CreateToolBars() {
  const struct {
    const char* name;
    QString caption;
  } bars[4] = {
      {"FileToolBar", QStringLiteral("ファイル ツールバー")},
      {"RenderingObjectToolBar", QStringLiteral("描画オブジェクト ツールバー")},
      {"PickToolBar", QStringLiteral("ピック ツールバー")},
      {"AnalysisToolBar", QStringLiteral("解析 ツールバー")},
  };
  for (int i = 0; i < 4; ++i) {
    auto* toolBar = new QToolBar(bars[i].caption, this);
    toolBar->setObjectName(QString::fromLatin1(bars[i].name));
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar->setFloatable(true);
    toolBar->setMovable(true);
    m_toolBars[i] = toolBar;
  }
  const bool stl = IsStlProduct();
  for (const CCommand& command : Commands()) {
    if (command.toolBar == CommandToolBar::kNone || (command.ncOnly && stl)) continue;
    // The CommandToolBar value indexes m_toolBars, in the same order as the names above and the
    // FileToolBar()…AnalysisToolBar() accessors.
    QToolBar* toolBar = m_toolBars[static_cast<int>(command.toolBar)];
    if (command.toolBarSeparator) toolBar->addSeparator();
    toolBar->addAction(m_actions.at(command.id));
  }
}

void CMainFrame::CreateStatusBar() {
  // One pane, the message area, stretched over the whole bar.
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

// The tree's scene changes reach the view as viewRedrawRequested, and the pane's commands take the
// same route as menu commands.
void CMainFrame::CreateObjectTreePane() {
  m_tree = new CTreeCtrlRenderingObject;
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance()) manager->objectTree = m_tree;
  m_pane = new CDockablePaneObjectTree(m_tree, this);
  connect(m_tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged, this, &CMainFrame::viewRedrawRequested);
  connect(m_pane, &CDockablePaneObjectTree::mainWindowCommand, this, &CMainFrame::TriggerCommand);
}

// ---- view and targets ------------------------------------------------------

void CMainFrame::SetView(QWidget* view, CCommandTarget* target) {
  // Drops the destroyed handler of the previous view.
  if (m_view) disconnect(m_view, nullptr, this, nullptr);
  m_view = view;
  m_viewTarget = target;
  if (view) {
    setCentralWidget(view);
    connect(view, &QObject::destroyed, this, [this](QObject* gone) {
      // The guard stops a view that was replaced from clearing its successor when it is destroyed.
      if (gone != m_view) return;
      m_view = nullptr;
      m_viewTarget = nullptr;
    });
  }
  UpdateCommandStates();
}

void CMainFrame::SetApplicationTarget(CCommandTarget* target) {
  m_appTarget = target;
  UpdateCommandStates();
}

bool CMainFrame::TriggerCommand(int id) {
  // The first target that returns true handles the command. For example, if the view handles it,
  // neither the frame nor the application is asked. All states are then refreshed so that toggles
  // show their new value.
  CCommandTarget* const targets[] = {m_viewTarget, this, m_appTarget};
  bool handled = false;
  for (CCommandTarget* target : targets)
    if (target && target->OnCommand(id)) {
      handled = true;
      break;
    }
  UpdateCommandStates();
  return handled;
}

bool CMainFrame::QueryState(int id, CCommandState& state) {
  CCommandTarget* const targets[] = {m_viewTarget, this, m_appTarget};
  for (CCommandTarget* target : targets) {
    // The state is reset before each target, so one that filled in fields but returned false
    // leaves nothing behind; if no target answers, the caller gets a default-constructed state.
    state = CCommandState{};
    if (target && target->OnUpdateCommand(id, state)) return true;
  }
  state = CCommandState{};
  return false;
}

QAction* CMainFrame::FindAction(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::UpdateAction(QAction* action) {
  // Separators, submenu entries and id 0 have no state to ask about.
  if (!action || action->isSeparator() || action->menu()) return;
  const int id = action->data().toInt();
  if (id == 0) return;
  CCommandState state;
  QueryState(id, state);
  action->setEnabled(state.enabled);
  if (action->isCheckable()) action->setChecked(state.checked);
}

void CMainFrame::UpdateActions(const QList<QAction*>& actions) {
  for (QAction* action : actions) UpdateAction(action);
}

void CMainFrame::UpdateCommandStates() {
  for (const auto& [id, action] : m_actions) UpdateAction(action);
}

// ---- the frame's own commands ---------------------------------------------------

bool CMainFrame::OnCommand(int id) {
  // Recent entries use ids kRecentFileFirst to kRecentFileFirst+4. For id kRecentFileFirst+2 with
  // only two files, nothing is emitted, but true is still returned, so the application target is
  // not asked.
  const int recent = id - cmd::kRecentFileFirst;
  if (recent >= 0 && recent < kRecentFileCount) {
    if (recent < m_recentFiles.size()) emit recentFileChosen(recent);
    return true;
  }
  return RunCommand(*this, id);
}

bool CMainFrame::OnUpdateCommand(int id, CCommandState& state) {
  const int recent = id - cmd::kRecentFileFirst;
  if (recent >= 0 && recent < kRecentFileCount) {
    // The placeholder shown for an empty list has offset 0 and is therefore disabled.
    state.enabled = recent < m_recentFiles.size();
    return true;
  }
  return CommandStateOf(*this, id, state);
}

// ---- recent files and drops --------------------------------------------------------

void CMainFrame::SetRecentFiles(const QStringList& paths) {
  m_recentFiles = paths.mid(0, kRecentFileCount);
  // The new entries take the place of the old ones.
  const std::vector<QAction*> old = std::exchange(m_recentActions, {});
  QAction* const place = old.empty() ? nullptr : old.front();
  if (m_recentFiles.isEmpty()) {
    // The framework's placeholder entry, shown disabled.
    QAction* placeholder = NewAction(*FindCommand(cmd::kRecentFileFirst));
    m_fileMenu->insertAction(place, placeholder);
    m_recentActions.push_back(placeholder);
  }
  for (qsizetype i = 0; i < m_recentFiles.size(); ++i) {
    QString shown = QDir::toNativeSeparators(m_recentFiles[i]);
    // Doubling & keeps an ampersand in a path from being taken as a mnemonic; the entries read "&1
    // path" through "&5 path".
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = NewAction(cmd::kRecentFileFirst + static_cast<int>(i),
                                QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    m_fileMenu->insertAction(place, action);
    m_recentActions.push_back(action);
  }
  for (QAction* action : old) {
    // NewAction has already replaced map entries with the same id. For example, the old entry 0
    // now maps to the new entry 0, so the check skips erasing it and only the old action is
    // deleted.
    const auto found = m_actions.find(action->data().toInt());
    if (found != m_actions.end() && found->second == action) m_actions.erase(found);
    delete action;
  }
  // Sets the enabled state of the new entries, such as the disabled placeholder.
  UpdateActions(QList<QAction*>(m_recentActions.begin(), m_recentActions.end()));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QList<QUrl> files;
  // Non-local URLs are dropped, and nothing is emitted if none remain.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url);
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  emit filesDropped(files);
}
