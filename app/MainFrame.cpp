#include "app/MainFrame.h"

#include <QActionGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <set>

#include "app/CommandIcons.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/base/ProductInfo.h"
#include "app/TreeCtrlRenderingObject.h"
#include "render/ManagerRenderingObject.h"

namespace {

// The painter of a toolbar button's icon.
CommandIconPainter IconPainterOf(int id) {
  switch (id) {
    case cmd::kImport:
      return commandicons::Import;
    case cmd::kAxisRenderPoint:
      return commandicons::AxisPoints;
    case cmd::kAxisRenderLine:
      return commandicons::AxisLines;
    case cmd::kAxisRenderLabel:
      return commandicons::AxisLabels;
    case cmd::kGeometricModelRenderPoint:
      return commandicons::ModelPoints;
    case cmd::kGeometricModelRenderLine:
      return commandicons::ModelLines;
    case cmd::kGeometricModelRenderFace:
      return commandicons::ModelFaces;
    case cmd::kGeometricModelRenderLabel:
      return commandicons::ModelLabels;
    case cmd::kToolPathRenderPoint:
      return commandicons::ToolPathPoints;
    case cmd::kToolPathRenderLine:
      return commandicons::ToolPathLines;
    case cmd::kToolPathRenderLabel:
      return commandicons::ToolPathLabels;
    case cmd::kPickPointOnElement:
      return commandicons::PickPoint;
    case cmd::kMeasure:
      return commandicons::Measure;
    case cmd::kElementProperty:
      return commandicons::ElementProperty;
    case cmd::kCrossSectionPick:
      return commandicons::SectionPick;
    case cmd::kCrossSectionEquation:
      return commandicons::SectionEquation;
    case cmd::kToolModel:
      return commandicons::ToolModel;
    default:
      return [](QPainter&) {};
  }
}

// A menu text as a tooltip: without the mnemonic "(&X)", "&", "..." and the
// accelerator after the tab.
QString ToolTipOf(QString text) {
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  return text;
}

// Commands whose item shows a check mark (or a radio mark in a group).
bool IsCheckable(int id) {
  static const std::set<int> ids = {cmd::kViewFileToolbar,
                                    cmd::kViewRenderingObjectToolbar,
                                    cmd::kViewPickToolbar,
                                    cmd::kViewAnalysisToolbar,
                                    cmd::kViewStatusBar,
                                    cmd::kViewObjectTree,
                                    cmd::kViewFormDialog,
                                    cmd::kRotateSliderDialog,
                                    cmd::kZoomCenterScreen,
                                    cmd::kZoomCenterRotation,
                                    cmd::kZoomCenterCursor,
                                    cmd::kFlatShading,
                                    cmd::kSmoothShading,
                                    cmd::kMovementRendering,
                                    cmd::kAxisRenderPoint,
                                    cmd::kAxisRenderLine,
                                    cmd::kAxisRenderLabel,
                                    cmd::kGeometricModelRenderPoint,
                                    cmd::kGeometricModelRenderLine,
                                    cmd::kGeometricModelRenderFace,
                                    cmd::kGeometricModelRenderLabel,
                                    cmd::kToolPathRenderPoint,
                                    cmd::kToolPathRenderLine,
                                    cmd::kToolPathRenderLabel,
                                    cmd::kPickPointOnElement};
  return ids.count(id) != 0;
}

QKeySequence ShortcutOf(int id) {
  if (id >= cmd::kSaveViewStateSlot1 && id < cmd::kSaveViewStateSlot1 + 9)
    return QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + (id - cmd::kSaveViewStateSlot1)));
  if (id >= cmd::kRestoreViewStateSlot1 && id < cmd::kRestoreViewStateSlot1 + 9)
    return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + (id - cmd::kRestoreViewStateSlot1)));
  switch (id) {
    case cmd::kHelpContents:
      return QKeySequence(Qt::Key_F1);
    case cmd::kRotationCenter:
      return QKeySequence(Qt::Key_F5);
    case cmd::kRenderingCenter:
      return QKeySequence(Qt::Key_F6);
    case cmd::kRenderingRate:
      return QKeySequence(Qt::Key_F7);
    case cmd::kViewAdjust:
      return QKeySequence(Qt::Key_F8);
    case cmd::kPickPointOnElement:
      return QKeySequence(Qt::Key_F9);
    case cmd::kViewTop:
      return QKeySequence(Qt::CTRL | Qt::Key_Z);
    case cmd::kViewBottom:
      return QKeySequence(Qt::ALT | Qt::Key_Z);
    case cmd::kViewFront:
      return QKeySequence(Qt::ALT | Qt::Key_Y);
    case cmd::kViewBack:
      return QKeySequence(Qt::CTRL | Qt::Key_Y);
    case cmd::kViewLeft:
      return QKeySequence(Qt::ALT | Qt::Key_X);
    case cmd::kViewRight:
      return QKeySequence(Qt::CTRL | Qt::Key_X);
    case cmd::kSaveViewStateSlot0:
      return QKeySequence(Qt::ALT | Qt::Key_0);
    case cmd::kRestoreViewStateSlot0:
      return QKeySequence(Qt::CTRL | Qt::Key_0);
    case cmd::kCapture:
      return QKeySequence(Qt::CTRL | Qt::Key_C);
    default:
      return {};
  }
}

constexpr int kSeparator = 0;

}  // namespace

// ---- creation ----------------------------------------------------------------

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainFrame"));
  auto* placeholder = new QWidget(this);
  placeholder->setObjectName(QStringLiteral("ViewPlaceholder"));
  setCentralWidget(placeholder);

  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  CreateObjectTreePane();
  for (QToolBar* toolBar : m_toolBars) addToolBar(Qt::TopToolBarArea, toolBar);
  RemoveVariantCommands();
  addDockWidget(Qt::LeftDockWidgetArea, m_pane);
  resizeDocks({m_pane}, {200}, Qt::Horizontal);
  setAcceptDrops(true);
  setWindowTitle(GetProductName());

  connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
  m_idleTimer.start(kIdleUpdateMs);
  UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
  m_idleTimer.stop();
  if (m_view) disconnect(m_view, nullptr, this, nullptr);
  m_viewTarget = nullptr;
  m_appTarget = nullptr;
  // The rendering objects go with the tree, while the manager can still reach it.
  if (m_tree) m_tree->DeleteAll();
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (manager && manager->objectTree == m_tree) manager->objectTree = nullptr;
  delete m_tree;
  m_tree = nullptr;
}

QAction* CMainFrame::NewAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setToolTip(ToolTipOf(text));
  const QKeySequence shortcut = ShortcutOf(id);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    // Modeless tool dialogs keep the accelerators working.
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  if (IsCheckable(id)) action->setCheckable(true);
  connect(action, &QAction::triggered, this, [this, id] { TriggerCommand(id); });
  m_actions[id] = action;
  return action;
}

QAction* CMainFrame::AddItem(QMenu* menu, int id, const QString& text) {
  QAction* action = NewAction(id, text);
  menu->addAction(action);
  return action;
}

QMenu* CMainFrame::AddMenu(QMenu* parent, const QString& title) {
  QMenu* menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
  m_menus.push_back(menu);
  return menu;
}

void CMainFrame::CreateMenus() {
  // ファイル
  m_fileMenu = AddMenu(nullptr, QStringLiteral("ファイル(&F)"));
  AddItem(m_fileMenu, cmd::kImport, QStringLiteral("インポート(&I)..."));
  AddItem(m_fileMenu, cmd::kExport, QStringLiteral("エクスポート(&E)..."));
  AddItem(m_fileMenu, cmd::kCloseAll, QStringLiteral("すべて閉じる(&C)"));
  m_fileMenu->addSeparator();
  m_recentEnd = m_fileMenu->addSeparator();
  AddItem(m_fileMenu, cmd::kExit, QStringLiteral("アプリケーションの終了(&X)"));
  SetRecentFiles({});

  // 表示
  QMenu* view = AddMenu(nullptr, QStringLiteral("表示(&V)"));
  QMenu* toolBars = AddMenu(view, QStringLiteral("ツールバー"));
  AddItem(toolBars, cmd::kViewFileToolbar, QStringLiteral("ファイル ツールバー"));
  AddItem(toolBars, cmd::kViewRenderingObjectToolbar, QStringLiteral("描画オブジェクト ツールバー"));
  AddItem(toolBars, cmd::kViewPickToolbar, QStringLiteral("ピック ツールバー"));
  AddItem(toolBars, cmd::kViewAnalysisToolbar, QStringLiteral("解析 ツールバー"));
  AddItem(view, cmd::kViewStatusBar, QStringLiteral("ステータスバー(&S)"));
  AddItem(view, cmd::kViewObjectTree, QStringLiteral("オブジェクトツリー(&O)"));
  view->addSeparator();
  AddItem(view, cmd::kRotationCenter, QStringLiteral("回転中心(&R)...\tF5"));
  AddItem(view, cmd::kRenderingCenter, QStringLiteral("描画中心(&P)...\tF6"));
  AddItem(view, cmd::kRenderingRate, QStringLiteral("描画倍率(&Z)...\tF7"));
  AddItem(view, cmd::kViewAdjust, QStringLiteral("ビューアジャスト(&A)\tF8"));
  view->addSeparator();
  QMenu* standardViews = AddMenu(view, QStringLiteral("面図"));
  AddItem(standardViews, cmd::kViewTop, QStringLiteral("上面図"));
  AddItem(standardViews, cmd::kViewBottom, QStringLiteral("下面図"));
  AddItem(standardViews, cmd::kViewFront, QStringLiteral("正面図"));
  AddItem(standardViews, cmd::kViewBack, QStringLiteral("背面図"));
  AddItem(standardViews, cmd::kViewLeft, QStringLiteral("左側面図"));
  AddItem(standardViews, cmd::kViewRight, QStringLiteral("右側面図"));
  AddItem(view, cmd::kViewFormDialog, QStringLiteral("面図ダイアログ..."));
  AddItem(view, cmd::kRotateSliderDialog, QStringLiteral("回転スライダーダイアログ..."));
  view->addSeparator();
  QMenu* save = AddMenu(view, QStringLiteral("ビュー状態保存"));
  QMenu* restore = AddMenu(view, QStringLiteral("ビュー状態復元"));
  for (int slot = 1; slot <= 10; ++slot) {
    const int number = slot % 10;  // slots 1..9, then 0
    const QString text = QStringLiteral("スロット%1").arg(number);
    AddItem(save, number ? cmd::kSaveViewStateSlot1 + number - 1 : cmd::kSaveViewStateSlot0, text);
    AddItem(restore, number ? cmd::kRestoreViewStateSlot1 + number - 1 : cmd::kRestoreViewStateSlot0, text);
  }
  view->addSeparator();
  QMenu* zoomCenter = AddMenu(view, QStringLiteral("ズーム中心"));
  auto* zoomGroup = new QActionGroup(this);
  zoomGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  zoomGroup->addAction(AddItem(zoomCenter, cmd::kZoomCenterScreen, QStringLiteral("画面中心")));
  zoomGroup->addAction(AddItem(zoomCenter, cmd::kZoomCenterRotation, QStringLiteral("回転中心")));
  zoomGroup->addAction(AddItem(zoomCenter, cmd::kZoomCenterCursor, QStringLiteral("カーソル位置")));
  QMenu* shading = AddMenu(view, QStringLiteral("シェーディング"));
  auto* shadingGroup = new QActionGroup(this);
  shadingGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  shadingGroup->addAction(AddItem(shading, cmd::kFlatShading, QStringLiteral("フラットシェーディング")));
  shadingGroup->addAction(AddItem(shading, cmd::kSmoothShading, QStringLiteral("スムースシェーディング")));
  AddItem(view, cmd::kMovementRendering, QStringLiteral("移動描画"));
  view->addSeparator();
  AddItem(view, cmd::kCapture, QStringLiteral("キャプチャ\tCtrl+C"));

  // 描画オブジェクト
  m_renderingObjectMenu = AddMenu(nullptr, QStringLiteral("描画オブジェクト(&R)"));
  AddItem(m_renderingObjectMenu, cmd::kAxisRenderPoint, QStringLiteral("軸-点描画"));
  AddItem(m_renderingObjectMenu, cmd::kAxisRenderLine, QStringLiteral("軸-線描画"));
  AddItem(m_renderingObjectMenu, cmd::kAxisRenderLabel, QStringLiteral("軸-ラベル描画"));
  m_renderingObjectMenu->addSeparator();
  AddItem(m_renderingObjectMenu, cmd::kGeometricModelRenderPoint, QStringLiteral("形状モデル-点描画"));
  AddItem(m_renderingObjectMenu, cmd::kGeometricModelRenderLine, QStringLiteral("形状モデル-線描画"));
  AddItem(m_renderingObjectMenu, cmd::kGeometricModelRenderFace, QStringLiteral("形状モデル-面描画"));
  AddItem(m_renderingObjectMenu, cmd::kGeometricModelRenderLabel, QStringLiteral("形状モデル-ラベル描画"));
  m_renderingObjectMenu->addSeparator();
  AddItem(m_renderingObjectMenu, cmd::kToolPathRenderPoint, QStringLiteral("ツールパス-点描画"));
  AddItem(m_renderingObjectMenu, cmd::kToolPathRenderLine, QStringLiteral("ツールパス-線描画"));
  AddItem(m_renderingObjectMenu, cmd::kToolPathRenderLabel, QStringLiteral("ツールパス-ラベル描画"));

  // ピック
  QMenu* pick = AddMenu(nullptr, QStringLiteral("ピック(&P)"));
  AddItem(pick, cmd::kPickPointOnElement, QStringLiteral("要素上任意点ピック\tF9"));

  // 変形
  QMenu* transform = AddMenu(nullptr, QStringLiteral("変形(&F)"));
  AddItem(transform, cmd::kTranslate, QStringLiteral("平行移動(T)..."));
  AddItem(transform, cmd::kRotate, QStringLiteral("回転移動(&R)..."));
  AddItem(transform, cmd::kEnlarge, QStringLiteral("拡大縮小(&E)..."));
  transform->addSeparator();
  AddItem(transform, cmd::kAverageVertexNormal, QStringLiteral("頂点法線平均化(&N)..."));

  // 解析
  m_analysisMenu = AddMenu(nullptr, QStringLiteral("解析(&A)"));
  AddItem(m_analysisMenu, cmd::kMeasure, QStringLiteral("測定(&M)..."));
  AddItem(m_analysisMenu, cmd::kElementProperty, QStringLiteral("要素特性(&P)..."));
  m_analysisMenu->addSeparator();
  AddItem(m_analysisMenu, cmd::kMinMax, QStringLiteral("ミニマックス(&X)..."));
  AddItem(m_analysisMenu, cmd::kVolume, QStringLiteral("体積計算(&V)..."));
  AddItem(m_analysisMenu, cmd::kProjectionArea, QStringLiteral("投影面積計算(&P)..."));
  AddItem(m_analysisMenu, cmd::kIsSolid, QStringLiteral("ソリッド判定(&J)..."));
  m_analysisMenu->addSeparator();
  AddItem(m_analysisMenu, cmd::kCrossSectionPick, QStringLiteral("断面表示(ピック)(&S)..."));
  AddItem(m_analysisMenu, cmd::kCrossSectionEquation, QStringLiteral("断面表示(方程式)&E)..."));
  m_analysisMenu->addSeparator();
  AddItem(m_analysisMenu, cmd::kToolModel, QStringLiteral("工具モデル表示(&T)..."));

  // ツール
  QMenu* tools = AddMenu(nullptr, QStringLiteral("ツール(&T)"));
  AddItem(tools, cmd::kOptions, QStringLiteral("オプション(&O)..."));

  // ヘルプ
  QMenu* help = AddMenu(nullptr, QStringLiteral("ヘルプ(&H)"));
  AddItem(help, cmd::kHelpContents, QStringLiteral("目次(&C)"));
  help->addSeparator();
  AddItem(help, cmd::kAbout, QStringLiteral("バージョン情報(&A)..."));
}

void CMainFrame::FillToolBar(QToolBar* toolBar, const std::vector<int>& ids) {
  for (const int id : ids) {
    if (id == kSeparator) {
      toolBar->addSeparator();
      continue;
    }
    QAction* action = m_actions.at(id);
    action->setIcon(PaintedIcon(IconPainterOf(id)));
    toolBar->addAction(action);
  }
}

void CMainFrame::CreateToolBars() {
  const struct {
    const char* name;
    QString caption;
    std::vector<int> ids;
  } bars[4] = {
      {"FileToolBar", QStringLiteral("ファイル ツールバー"), {cmd::kImport}},
      {"RenderingObjectToolBar",
       QStringLiteral("描画オブジェクト ツールバー"),
       {cmd::kAxisRenderPoint, cmd::kAxisRenderLine, cmd::kAxisRenderLabel, kSeparator,
        cmd::kGeometricModelRenderPoint, cmd::kGeometricModelRenderLine, cmd::kGeometricModelRenderFace,
        cmd::kGeometricModelRenderLabel, kSeparator, cmd::kToolPathRenderPoint, cmd::kToolPathRenderLine,
        cmd::kToolPathRenderLabel}},
      {"PickToolBar", QStringLiteral("ピック ツールバー"), {cmd::kPickPointOnElement}},
      {"AnalysisToolBar",
       QStringLiteral("解析 ツールバー"),
       {cmd::kMeasure, cmd::kElementProperty, kSeparator, cmd::kCrossSectionPick, cmd::kCrossSectionEquation,
        kSeparator, cmd::kToolModel}},
  };
  for (int i = 0; i < 4; ++i) {
    auto* toolBar = new QToolBar(bars[i].caption, this);
    toolBar->setObjectName(QString::fromLatin1(bars[i].name));
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar->setFloatable(true);
    toolBar->setMovable(true);
    FillToolBar(toolBar, bars[i].ids);
    m_toolBars[i] = toolBar;
  }
}

void CMainFrame::CreateStatusBar() {
  // One pane, the message area, stretched over the whole bar.
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

void CMainFrame::CreateObjectTreePane() {
  m_tree = new CTreeCtrlRenderingObject;
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance()) manager->objectTree = m_tree;
  m_pane = new CDockablePaneObjectTree(m_tree, this);
  connect(m_tree, &CTreeCtrlMultiSelectMoveBranch::sceneChanged, this, &CMainFrame::viewRedrawRequested);
  connect(m_pane, &CDockablePaneObjectTree::mainWindowCommand, this, &CMainFrame::TriggerCommand);
}

void CMainFrame::RemoveVariantCommands() {
  if (GetProductName() != QStringLiteral("Pilvo Stl Viewer")) return;
  // The STL viewer has no tool paths and no tool model: the last entries of
  // these menus and bars (with the separator before them) go.
  std::vector<QAction*> removed;
  const auto takeLast = [&removed](QWidget* widget, int count) {
    const QList<QAction*> actions = widget->actions();
    for (qsizetype i = std::max<qsizetype>(0, actions.size() - count); i < actions.size(); ++i)
      removed.push_back(actions[i]);
  };
  takeLast(m_renderingObjectMenu, 4);
  takeLast(RenderingObjectToolBar(), 4);
  takeLast(m_analysisMenu, 2);
  takeLast(AnalysisToolBar(), 2);
  std::set<QAction*> unique(removed.begin(), removed.end());
  for (QAction* action : unique) {
    const auto found = m_actions.find(action->data().toInt());
    if (found != m_actions.end() && found->second == action) m_actions.erase(found);
    delete action;  // leaves every menu and bar that showed it
  }
}

// ---- view and targets ------------------------------------------------------

void CMainFrame::SetView(QWidget* view, CCommandTarget* target) {
  if (m_view) disconnect(m_view, nullptr, this, nullptr);
  m_view = view;
  m_viewTarget = target;
  if (view) {
    setCentralWidget(view);
    connect(view, &QObject::destroyed, this, [this](QObject* gone) {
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

QWidget* CMainFrame::VisibilityTarget(int id) const {
  switch (id) {
    case cmd::kViewFileToolbar:
      return m_toolBars[0];
    case cmd::kViewRenderingObjectToolbar:
      return m_toolBars[1];
    case cmd::kViewPickToolbar:
      return m_toolBars[2];
    case cmd::kViewAnalysisToolbar:
      return m_toolBars[3];
    case cmd::kViewStatusBar:
      return statusBar();
    case cmd::kViewObjectTree:
      return m_pane;
    default:
      return nullptr;
  }
}

bool CMainFrame::OnCommand(int id) {
  if (QWidget* widget = VisibilityTarget(id)) {
    widget->setVisible(widget->isHidden());
    return true;
  }
  if (id == cmd::kExit) {
    close();
    return true;
  }
  const int recent = id - cmd::kRecentFileFirst;
  if (recent >= 0 && recent < kRecentFileCount) {
    if (recent < m_recentFiles.size()) emit recentFileChosen(recent);
    return true;
  }
  return false;
}

bool CMainFrame::OnUpdateCommand(int id, CCommandState& state) {
  if (QWidget* widget = VisibilityTarget(id)) {
    state.enabled = true;
    state.checked = !widget->isHidden();
    return true;
  }
  if (id == cmd::kExit) {
    state.enabled = true;
    return true;
  }
  const int recent = id - cmd::kRecentFileFirst;
  if (recent >= 0 && recent < kRecentFileCount) {
    state.enabled = recent < m_recentFiles.size();
    return true;
  }
  return false;
}

// ---- recent files and drops --------------------------------------------------------

void CMainFrame::SetRecentFiles(const QStringList& paths) {
  for (QAction* action : m_recentActions) {
    m_actions.erase(action->data().toInt());
    delete action;
  }
  m_recentActions.clear();
  m_recentFiles = paths.mid(0, kRecentFileCount);
  if (m_recentFiles.isEmpty()) {
    // The framework's placeholder entry, shown disabled.
    QAction* placeholder = NewAction(cmd::kRecentFileFirst, QStringLiteral("最近使ったファイル"));
    m_fileMenu->insertAction(m_recentEnd, placeholder);
    m_recentActions.push_back(placeholder);
  }
  for (qsizetype i = 0; i < m_recentFiles.size(); ++i) {
    QString shown = QDir::toNativeSeparators(m_recentFiles[i]);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = NewAction(cmd::kRecentFileFirst + static_cast<int>(i),
                                QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    m_fileMenu->insertAction(m_recentEnd, action);
    m_recentActions.push_back(action);
  }
  UpdateActions(QList<QAction*>(m_recentActions.begin(), m_recentActions.end()));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QList<QUrl> files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url);
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  emit filesDropped(files);
}
