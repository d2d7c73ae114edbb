/*
 * Holds the single table of commands that the menus, toolbars and shortcuts are built from,
 * together with the list of menus and a lookup by id. Small factories make the handlers that
 * several rows share: flag toggles on the shared rendering-object manager, show/hide switches for
 * view dialogs and frame widgets, view-state slots, zoom and shading radio choices, and dialog
 * factories. Commands() builds the rows once. FindCommand indexes them by id, and RunCommand and
 * CommandStateOf reach a row's view, frame or application handler through it. ToolTipOfMenuText
 * turns menu texts into tooltips.
 */
#include "app/CommandTable.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <unordered_map>

#include "app/CommandIds.h"
#include "app/DialogExport.h"
#include "app/DialogRenderingCenterSetting.h"
#include "app/DialogRenderingRateSetting.h"
#include "app/DialogRotateSlider.h"
#include "app/DialogRotationCenterSetting.h"
#include "app/DialogViewForm.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "geometry/ui/DialogCalcMinMax.h"
#include "geometry/ui/DialogCalcProjectionArea.h"
#include "geometry/ui/DialogCalcVolume.h"
#include "geometry/ui/DialogElementProperty.h"
#include "geometry/ui/DialogIsSolid.h"
#include "geometry/ui/DialogMeasure.h"
#include "render/ManagerRenderingObject.h"

namespace {

using M = CommandMenu;
using B = CommandToolBar;
constexpr CommandCheck kCheck = CommandCheck::kCheck;
constexpr CommandCheck kRadio = CommandCheck::kRadio;

// Dereferences the instance without a test, so the manager must exist before any command runs;
// every Toggle and Shading row uses this one object, so its flags are the same whichever view runs
// the command.
CManagerRenderingObject& Manager() { return *CManagerRenderingObject::GetInstance(); }

// ---- rows and handlers -------------------------------------------------------

CCommand Separator(CommandMenu menu, bool ncOnly = false) { return {.menu = menu, .ncOnly = ncOnly}; }

// A drawing switch of the rendering objects, checked while it is on.
TCommandHandler<CPilvo3DView> Toggle(bool CManagerRenderingObject::*flag) {
  // run flips the bool through the member pointer and repaints the view that ran it; checked reads
  // the same bool, so the check mark shows the stored state.
  return {[flag](CPilvo3DView& view) {
            Manager().*flag = !(Manager().*flag);
            view.update();
          },
          [flag](const CPilvo3DView&) { return Manager().*flag; }};
}

// One of the view's own dialogs that is shown and hidden, checked while shown.
template <typename DialogOf>
TCommandHandler<CPilvo3DView> ShowHide(DialogOf dialogOf) {
  // dialogOf is anything std::invoke accepts with a view, such as a member function pointer that
  // returns the dialog. checked calls it on a const view, so such an accessor must be a const
  // member. run hides a shown dialog and shows a hidden one.
  return {[dialogOf](CPilvo3DView& view) {
            QWidget* dialog = std::invoke(dialogOf, view);
            dialog->setVisible(!dialog->isVisible());
          },
          [dialogOf](const CPilvo3DView& view) { return std::invoke(dialogOf, view)->isVisible(); }};
}

TCommandHandler<CPilvo3DView> StandardView(int which) {
  // Only a run handler, so these rows are never checked; which is the index the table passes, 0 to
  // 5.
  return {[which](CPilvo3DView& view) { view.ShowStandardView(which); }};
}

// The view-state slots 1..9 and 0, on Alt (save) and Ctrl (restore) with the digit.
const char16_t* SlotText(int slot) {
  // slot must be 0 to 9, the range of the array.
  static const char16_t* const texts[] = {u"スロット0", u"スロット1", u"スロット2", u"スロット3",
                                          u"スロット4", u"スロット5", u"スロット6", u"スロット7",
                                          u"スロット8", u"スロット9"};
  return texts[slot];
}

// Digit key codes follow Key_0 in order, so slot 7 gives Qt::Key_7.
Qt::Key DigitKey(int slot) { return static_cast<Qt::Key>(Qt::Key_0 + slot); }

CCommand SaveSlot(int slot) {
  // Slots 1 to 9 take consecutive ids from kSaveViewStateSlot1, so slot 3 gives
  // kSaveViewStateSlot1 + 2, while slot 0 has its own id. The ids of slots 1 to 9 in CommandIds.h
  // must therefore stay contiguous.
  return {.id = slot ? cmd::kSaveViewStateSlot1 + slot - 1 : cmd::kSaveViewStateSlot0,
          .menu = M::kSaveViewState,
          .text = SlotText(slot),
          .shortcut = Qt::ALT | DigitKey(slot),
          .view = {[slot](CPilvo3DView& view) { view.SaveViewState(slot); }}};
}

CCommand RestoreSlot(int slot) {
  // Same id scheme as SaveSlot; Ctrl with a digit restores what Alt with that digit saved.
  return {.id = slot ? cmd::kRestoreViewStateSlot1 + slot - 1 : cmd::kRestoreViewStateSlot0,
          .menu = M::kRestoreViewState,
          .text = SlotText(slot),
          .shortcut = Qt::CTRL | DigitKey(slot),
          .view = {[slot](CPilvo3DView& view) { view.ShowViewState(slot); }}};
}

TCommandHandler<CPilvo3DView> ZoomCenter(int mode) {
  // Sets the view's own zoomCenterMode; each of the three rows is checked while the mode equals
  // its value, which makes them one radio group.
  return {[mode](CPilvo3DView& view) { view.zoomCenterMode = mode; },
          [mode](const CPilvo3DView& view) { return view.zoomCenterMode == mode; }};
}

// 1 flat, 2 smooth.
TCommandHandler<CPilvo3DView> Shading(int mode) {
  // run goes through the view, but checked compares the manager's geometricModelShadingMode, so
  // the radio mark follows the shared mode.
  return {[mode](CPilvo3DView& view) { view.SetShading(mode); },
          [mode](const CPilvo3DView&) { return Manager().geometricModelShadingMode == mode; }};
}

// A dialog that works on the view itself: its centres, its rate, the export.
template <typename Dialog>
CZtDialogModeless* ViewDialog(CPilvo3DView& view) {
  // Instantiating this for a dialog type gives a plain function that fits CDialogFactory; the
  // dialog gets the view itself and the view's window as its parent.
  return new Dialog(&view, view.window());
}

// A tool dialog, which sees the view through its dialog host.
template <typename Dialog>
CZtDialogModeless* ToolDialog(CPilvo3DView& view) {
  // Like ViewDialog, but the dialog gets the view's DialogHost instead of the view.
  return new Dialog(view.DialogHost(), view.window());
}

// A bar or pane of the frame, checked while it shows.
template <typename WidgetOf>
TCommandHandler<CMainFrame> Shows(WidgetOf widgetOf) {
  return {[widgetOf](CMainFrame& frame) {
            QWidget* widget = std::invoke(widgetOf, frame);
            // isHidden reflects the widget's own hidden state and, unlike isVisible, stays false
            // while only an ancestor is hidden; the check mark uses the same test.
            widget->setVisible(widget->isHidden());
          },
          [widgetOf](const CMainFrame& frame) { return !std::invoke(widgetOf, frame)->isHidden(); }};
}

// ---- the table ---------------------------------------------------------------

// clang-format off
std::vector<CCommand> MakeCommands() {
  // Designated initialisers must follow CCommand's member order, so each row names its fields in
  // that order and may skip any. Skipped fields keep their defaults, and a row with no handler has
  // nothing to run. Row order is menu order. Separator(menu, true) marks a separator ncOnly, so it
  // is dropped together with the ncOnly rows that follow it. The recent-file row has an id and
  // text but no handler. The pick row passes two member pointers, used as run and checked on the
  // view.
  return {
      // ファイル
      {.id = cmd::kImport, .menu = M::kFile, .text = u"インポート(&I)...", .toolBar = B::kFile,
       .icon = commandicons::Import,
       .view = {[](CPilvo3DView& view) { view.Pipeline().ImportCommand(view.window()); }}},
      {.id = cmd::kExport, .menu = M::kFile, .text = u"エクスポート(&E)...", .dialog = ViewDialog<CDialogExport>},
      {.id = cmd::kCloseAll, .menu = M::kFile, .text = u"すべて閉じる(&C)", .view = {&CPilvo3DView::CloseAll}},
      Separator(M::kFile),
      // The recent-file list stands here; the frame fills and runs it, and
      // shows this text, disabled, while the list is empty.
      {.id = cmd::kRecentFileFirst, .menu = M::kFile, .text = u"最近使ったファイル"},
      Separator(M::kFile),
      {.id = cmd::kExit, .menu = M::kFile, .text = u"アプリケーションの終了(&X)",
       .frame = {[](CMainFrame& frame) { frame.close(); }}},

      // 表示
      {.id = cmd::kViewFileToolbar, .menu = M::kToolBars, .text = u"ファイル ツールバー", .check = kCheck,
       .frame = Shows(&CMainFrame::FileToolBar)},
      {.id = cmd::kViewRenderingObjectToolbar, .menu = M::kToolBars, .text = u"描画オブジェクト ツールバー",
       .check = kCheck, .frame = Shows(&CMainFrame::RenderingObjectToolBar)},
      {.id = cmd::kViewPickToolbar, .menu = M::kToolBars, .text = u"ピック ツールバー", .check = kCheck,
       .frame = Shows(&CMainFrame::PickToolBar)},
      {.id = cmd::kViewAnalysisToolbar, .menu = M::kToolBars, .text = u"解析 ツールバー", .check = kCheck,
       .frame = Shows(&CMainFrame::AnalysisToolBar)},
      {.id = cmd::kViewStatusBar, .menu = M::kView, .text = u"ステータスバー(&S)", .check = kCheck,
       .frame = Shows(&CMainFrame::statusBar)},
      {.id = cmd::kViewObjectTree, .menu = M::kView, .text = u"オブジェクトツリー(&O)", .check = kCheck,
       .frame = Shows(&CMainFrame::ObjectTreePane)},
      Separator(M::kView),
      {.id = cmd::kRotationCenter, .menu = M::kView, .text = u"回転中心(&R)...\tF5", .shortcut = Qt::Key_F5,
       .dialog = ViewDialog<CDialogRotationCenterSetting>},
      {.id = cmd::kRenderingCenter, .menu = M::kView, .text = u"描画中心(&P)...\tF6", .shortcut = Qt::Key_F6,
       .dialog = ViewDialog<CDialogRenderingCenterSetting>},
      {.id = cmd::kRenderingRate, .menu = M::kView, .text = u"描画倍率(&Z)...\tF7", .shortcut = Qt::Key_F7,
       .dialog = ViewDialog<CDialogRenderingRateSetting>},
      {.id = cmd::kViewAdjust, .menu = M::kView, .text = u"ビューアジャスト(&A)\tF8", .shortcut = Qt::Key_F8,
       .view = {&CPilvo3DView::ViewAdjust}},
      Separator(M::kView),
      {.id = cmd::kViewTop, .menu = M::kStandardViews, .text = u"上面図", .shortcut = Qt::CTRL | Qt::Key_Z,
       .view = StandardView(0)},
      {.id = cmd::kViewBottom, .menu = M::kStandardViews, .text = u"下面図", .shortcut = Qt::ALT | Qt::Key_Z,
       .view = StandardView(1)},
      {.id = cmd::kViewFront, .menu = M::kStandardViews, .text = u"正面図", .shortcut = Qt::ALT | Qt::Key_Y,
       .view = StandardView(2)},
      {.id = cmd::kViewBack, .menu = M::kStandardViews, .text = u"背面図", .shortcut = Qt::CTRL | Qt::Key_Y,
       .view = StandardView(3)},
      {.id = cmd::kViewLeft, .menu = M::kStandardViews, .text = u"左側面図", .shortcut = Qt::ALT | Qt::Key_X,
       .view = StandardView(4)},
      {.id = cmd::kViewRight, .menu = M::kStandardViews, .text = u"右側面図", .shortcut = Qt::CTRL | Qt::Key_X,
       .view = StandardView(5)},
      {.id = cmd::kViewFormDialog, .menu = M::kView, .text = u"面図ダイアログ...", .check = kCheck,
       .view = ShowHide(&CPilvo3DView::ViewFormDialog)},
      {.id = cmd::kRotateSliderDialog, .menu = M::kView, .text = u"回転スライダーダイアログ...", .check = kCheck,
       .view = ShowHide(&CPilvo3DView::RotateSliderDialog)},
      Separator(M::kView),
      // ビュー状態保存, ビュー状態復元
      SaveSlot(1), SaveSlot(2), SaveSlot(3), SaveSlot(4), SaveSlot(5), SaveSlot(6), SaveSlot(7), SaveSlot(8),
      SaveSlot(9), SaveSlot(0),
      RestoreSlot(1), RestoreSlot(2), RestoreSlot(3), RestoreSlot(4), RestoreSlot(5), RestoreSlot(6),
      RestoreSlot(7), RestoreSlot(8), RestoreSlot(9), RestoreSlot(0),
      Separator(M::kView),
      {.id = cmd::kZoomCenterScreen, .menu = M::kZoomCenter, .text = u"画面中心", .check = kRadio,
       .view = ZoomCenter(CPilvo3DView::kZoomWindowCenter)},
      {.id = cmd::kZoomCenterRotation, .menu = M::kZoomCenter, .text = u"回転中心", .check = kRadio,
       .view = ZoomCenter(CPilvo3DView::kZoomRotationCenter)},
      {.id = cmd::kZoomCenterCursor, .menu = M::kZoomCenter, .text = u"カーソル位置", .check = kRadio,
       .view = ZoomCenter(CPilvo3DView::kZoomCursor)},
      {.id = cmd::kFlatShading, .menu = M::kShading, .text = u"フラットシェーディング", .check = kRadio,
       .view = Shading(1)},
      {.id = cmd::kSmoothShading, .menu = M::kShading, .text = u"スムースシェーディング", .check = kRadio,
       .view = Shading(2)},
      {.id = cmd::kMovementRendering, .menu = M::kView, .text = u"移動描画", .check = kCheck,
       .view = Toggle(&CManagerRenderingObject::movementRendering)},
      Separator(M::kView),
      {.id = cmd::kCapture, .menu = M::kView, .text = u"キャプチャ\tCtrl+C", .shortcut = Qt::CTRL | Qt::Key_C,
       .view = {&CPilvo3DView::Capture}},

      // 描画オブジェクト
      {.id = cmd::kAxisRenderPoint, .menu = M::kRenderingObject, .text = u"軸-点描画", .check = kCheck,
       .toolBar = B::kRenderingObject, .icon = commandicons::AxisPoints,
       .view = Toggle(&CManagerRenderingObject::axisRenderPoint)},
      {.id = cmd::kAxisRenderLine, .menu = M::kRenderingObject, .text = u"軸-線描画", .check = kCheck,
       .toolBar = B::kRenderingObject, .icon = commandicons::AxisLines,
       .view = Toggle(&CManagerRenderingObject::axisRenderLine)},
      {.id = cmd::kAxisRenderLabel, .menu = M::kRenderingObject, .text = u"軸-ラベル描画", .check = kCheck,
       .toolBar = B::kRenderingObject, .icon = commandicons::AxisLabels,
       .view = Toggle(&CManagerRenderingObject::axisRenderLabel)},
      Separator(M::kRenderingObject),
      {.id = cmd::kGeometricModelRenderPoint, .menu = M::kRenderingObject, .text = u"形状モデル-点描画",
       .check = kCheck, .toolBar = B::kRenderingObject, .toolBarSeparator = true,
       .icon = commandicons::ModelPoints,
       .view = Toggle(&CManagerRenderingObject::geometricModelRenderPoint)},
      {.id = cmd::kGeometricModelRenderLine, .menu = M::kRenderingObject, .text = u"形状モデル-線描画",
       .check = kCheck, .toolBar = B::kRenderingObject, .icon = commandicons::ModelLines,
       .view = Toggle(&CManagerRenderingObject::geometricModelRenderLine)},
      {.id = cmd::kGeometricModelRenderFace, .menu = M::kRenderingObject, .text = u"形状モデル-面描画",
       .check = kCheck, .toolBar = B::kRenderingObject, .icon = commandicons::ModelFaces,
       .view = Toggle(&CManagerRenderingObject::geometricModelRenderFace)},
      {.id = cmd::kGeometricModelRenderLabel, .menu = M::kRenderingObject, .text = u"形状モデル-ラベル描画",
       .check = kCheck, .toolBar = B::kRenderingObject, .icon = commandicons::ModelLabels,
       .view = Toggle(&CManagerRenderingObject::geometricModelRenderLabel)},
      Separator(M::kRenderingObject, true),
      {.id = cmd::kToolPathRenderPoint, .menu = M::kRenderingObject, .text = u"ツールパス-点描画", .check = kCheck,
       .toolBar = B::kRenderingObject, .toolBarSeparator = true, .ncOnly = true,
       .icon = commandicons::ToolPathPoints, .view = Toggle(&CManagerRenderingObject::toolPathRenderPoint)},
      {.id = cmd::kToolPathRenderLine, .menu = M::kRenderingObject, .text = u"ツールパス-線描画", .check = kCheck,
       .toolBar = B::kRenderingObject, .ncOnly = true, .icon = commandicons::ToolPathLines,
       .view = Toggle(&CManagerRenderingObject::toolPathRenderLine)},
      {.id = cmd::kToolPathRenderLabel, .menu = M::kRenderingObject, .text = u"ツールパス-ラベル描画",
       .check = kCheck, .toolBar = B::kRenderingObject, .ncOnly = true, .icon = commandicons::ToolPathLabels,
       .view = Toggle(&CManagerRenderingObject::toolPathRenderLabel)},

      // ピック
      {.id = cmd::kPickPointOnElement, .menu = M::kPick, .text = u"要素上任意点ピック\tF9", .shortcut = Qt::Key_F9,
       .check = kCheck, .toolBar = B::kPick, .icon = commandicons::PickPoint,
       .view = {&CPilvo3DView::TogglePickPointOnElement, &CPilvo3DView::PicksPointOnElement}},

      // 変形: not there yet.
      {.id = cmd::kTranslate, .menu = M::kTransform, .text = u"平行移動(T)..."},
      {.id = cmd::kRotate, .menu = M::kTransform, .text = u"回転移動(&R)..."},
      {.id = cmd::kEnlarge, .menu = M::kTransform, .text = u"拡大縮小(&E)..."},
      Separator(M::kTransform),
      {.id = cmd::kAverageVertexNormal, .menu = M::kTransform, .text = u"頂点法線平均化(&N)..."},

      // 解析
      {.id = cmd::kMeasure, .menu = M::kAnalysis, .text = u"測定(&M)...", .toolBar = B::kAnalysis,
       .icon = commandicons::Measure, .dialog = ToolDialog<CDialogMeasure>},
      {.id = cmd::kElementProperty, .menu = M::kAnalysis, .text = u"要素特性(&P)...", .toolBar = B::kAnalysis,
       .icon = commandicons::ElementProperty, .dialog = ToolDialog<CDialogElementProperty>},
      Separator(M::kAnalysis),
      {.id = cmd::kMinMax, .menu = M::kAnalysis, .text = u"ミニマックス(&X)...",
       .dialog = ToolDialog<CDialogCalcMinMax>},
      {.id = cmd::kVolume, .menu = M::kAnalysis, .text = u"体積計算(&V)...",
       .dialog = ToolDialog<CDialogCalcVolume>},
      {.id = cmd::kProjectionArea, .menu = M::kAnalysis, .text = u"投影面積計算(&P)...",
       .dialog = ToolDialog<CDialogCalcProjectionArea>},
      {.id = cmd::kIsSolid, .menu = M::kAnalysis, .text = u"ソリッド判定(&J)...",
       .dialog = ToolDialog<CDialogIsSolid>},
      Separator(M::kAnalysis),
      // The cross sections and the tool model are not there yet.
      {.id = cmd::kCrossSectionPick, .menu = M::kAnalysis, .text = u"断面表示(ピック)(&S)...",
       .toolBar = B::kAnalysis, .toolBarSeparator = true, .icon = commandicons::SectionPick},
      {.id = cmd::kCrossSectionEquation, .menu = M::kAnalysis, .text = u"断面表示(方程式)&E)...",
       .toolBar = B::kAnalysis, .icon = commandicons::SectionEquation},
      Separator(M::kAnalysis, true),
      {.id = cmd::kToolModel, .menu = M::kAnalysis, .text = u"工具モデル表示(&T)...", .toolBar = B::kAnalysis,
       .toolBarSeparator = true, .ncOnly = true, .icon = commandicons::ToolModel},

      // ツール: the options are not there yet.
      {.id = cmd::kOptions, .menu = M::kTools, .text = u"オプション(&O)..."},

      // ヘルプ
      {.id = cmd::kHelpContents, .menu = M::kHelp, .text = u"目次(&C)", .shortcut = Qt::Key_F1,
       .application = {&CPilvo3DApp::OnHelp}},
      Separator(M::kHelp),
      {.id = cmd::kAbout, .menu = M::kHelp, .text = u"バージョン情報(&A)...",
       .application = {&CPilvo3DApp::OnAbout}},
  };
}
// clang-format on

}  // namespace

// Keeps the text before the tab, removes each one-character "(&X)" mnemonic, then any "&" left,
// then a trailing "...". For "回転中心(&R)...\tF5" this gives "回転中心(&R)...", then "回転中心...", then
// "回転中心".
QString ToolTipOfMenuText(QString text) {
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  return text;
}

const std::vector<CCommand>& Commands() {
  // Built on the first call and const afterwards, so the row pointers that FindCommand keeps stay
  // valid for the rest of the program.
  static const std::vector<CCommand> commands = MakeCommands();
  return commands;
}

const std::vector<CCommandMenu>& CommandMenus() {
  // Each entry is a menu, its parent and its title; a kMenuBar parent puts the menu on the menu
  // bar, and the six kView children are submenus of the view menu.
  static const std::vector<CCommandMenu> menus = {
      {M::kFile, M::kMenuBar, u"ファイル(&F)"},
      {M::kView, M::kMenuBar, u"表示(&V)"},
      {M::kToolBars, M::kView, u"ツールバー"},
      {M::kStandardViews, M::kView, u"面図"},
      {M::kSaveViewState, M::kView, u"ビュー状態保存"},
      {M::kRestoreViewState, M::kView, u"ビュー状態復元"},
      {M::kZoomCenter, M::kView, u"ズーム中心"},
      {M::kShading, M::kView, u"シェーディング"},
      {M::kRenderingObject, M::kMenuBar, u"描画オブジェクト(&R)"},
      {M::kPick, M::kMenuBar, u"ピック(&P)"},
      {M::kTransform, M::kMenuBar, u"変形(&F)"},
      {M::kAnalysis, M::kMenuBar, u"解析(&A)"},
      {M::kTools, M::kMenuBar, u"ツール(&T)"},
      {M::kHelp, M::kMenuBar, u"ヘルプ(&H)"},
  };
  return menus;
}

const CCommand* FindCommand(int id) {
  // Built on the first lookup from Commands(). Separators, with id 0, are left out, so
  // FindCommand(0) gives null, and if two rows shared an id, emplace would keep the first.
  static const std::unordered_map<int, const CCommand*> byId = [] {
    std::unordered_map<int, const CCommand*> map;
    for (const CCommand& command : Commands())
      if (command.id != 0) map.emplace(command.id, &command);
    return map;
  }();
  const auto found = byId.find(id);
  // An unknown id gives null, which RunCommand and CommandStateOf report as not handled by the
  // target.
  return found == byId.end() ? nullptr : found->second;
}
