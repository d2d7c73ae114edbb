// The main frame of both products: menus, toolbars, accelerators, command
// routing, the visibility commands, recent files, dropped files and the
// order of destruction.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/MessageBox.h"
#include "app/base/ProductInfo.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "render/ManagerMaterialLibrary.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/ManagerTemporaryObject.h"

namespace {

// Tests the main window of two product variants, one for each product name, which must be set
// before the frame is built. The fixture creates the four rendering managers before each frame and
// deletes the frame before them. It also routes message boxes into a list so that nothing modal
// blocks a run. The helper functions flatten menus and toolbars into string lists, so a whole
// layout is compared in one assertion. The tests cover layout, the command table, shortcuts,
// routing order (view, then frame, then application), visibility switches, recent files, drops and
// teardown.
const QString kStl = QStringLiteral("Pilvo Stl Viewer");
const QString kNc = QStringLiteral("Pilvo Nc Viewer");

// A view that knows a fixed set of commands and records what it receives.
class CFakeView : public CCommandTarget {
public:
  // Commands this target claims, with the state it reports. An id missing from the map is declined
  // by both handlers, so routing moves on to the next target.
  std::map<int, CCommandState> known;
  // Ids that were actually executed, in arrival order. Tests compare the whole vector, which
  // checks both which target got a command and the order of the commands.
  std::vector<int> received;

  // Returning false for an unknown id is what lets the frame or the application handle that
  // command instead.
  bool OnCommand(int id) override {
    if (!known.count(id)) return false;
    received.push_back(id);
    return true;
  }
  // Copies the stored state unchanged. In the tests, {true, true} yields an enabled, checked item
  // and {true, false} yields an enabled, unchecked one.
  bool OnUpdateCommand(int id, CCommandState& state) override {
    const auto found = known.find(id);
    if (found == known.end()) return false;
    state = found->second;
    return true;
  }
};

// A tool path that counts its destructions, so a test can see objects deleted by their owner
// rather than by the test.
class CCountedToolPath : public CRenderingObjectToolPath {
public:
  CCountedToolPath() : CRenderingObjectToolPath(L"path", 3.0f, 1.0f, 1.0f, 10.0f, 0, 0, 0, 0) {}
  ~CCountedToolPath() override { ++destroyed; }
  // Shared by every instance and never reset by the fixture, so a test that reads it must zero it
  // first.
  static inline int destroyed = 0;
};

class MainFrameTest : public ::testing::Test {
protected:
  // The managers exist before any frame is made, because the frame registers its object tree with
  // the rendering manager. The handler records each message text and answers Ok, so no dialog
  // waits for input.
  void SetUp() override {
    m_renderingManager = new CManagerRenderingObject;
    m_pickManager = new CPilvo3DManagerPickObject;
    m_temporaryManager = new CManagerTemporaryObject;
    m_materialLibrary = new CManagerMaterialLibrary;
    SetMessageHandler([this](const QString& text, QMessageBox::StandardButtons) {
      messages.push_back(text);
      return QMessageBox::Ok;
    });
  }

  // The frame is deleted first, while the managers still exist, because its destruction clears the
  // rendering manager's tree pointer. Deleting a null frame does nothing, which covers tests that
  // deleted it themselves. The product name is left at kNc for whatever runs next.
  void TearDown() override {
    delete frame;
    SetMessageHandler(nullptr);
    SetProductName(kNc);
    delete m_materialLibrary;
    delete m_temporaryManager;
    delete m_pickManager;
    delete m_renderingManager;
  }

  // The name is set before construction because the frame takes its title and its command set from
  // the product in effect when it is built. The 1200x800 size leaves room for four toolbars in one
  // row beside a docked pane.
  CMainFrame* MakeFrame(const QString& product) {
    SetProductName(product);
    frame = new CMainFrame;
    frame->resize(1200, 800);
    return frame;
  }

  // Visibility and toolbar positions are only meaningful once the window is exposed, so tests that
  // read them call this before checking.
  void ShowFrame() {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  }

  // The managers are private, so tests reach the rendering manager only through this accessor.
  CManagerRenderingObject* RenderingManager() const { return m_renderingManager; }

  // Owned by the fixture and deleted in TearDown. A test that deletes it itself must set it back
  // to nullptr.
  CMainFrame* frame = nullptr;
  // Texts passed to the message handler installed in SetUp, in order.
  QStringList messages;

private:
  // Created in SetUp and deleted in TearDown in reverse order.
  CManagerRenderingObject* m_renderingManager = nullptr;
  CPilvo3DManagerPickObject* m_pickManager = nullptr;
  CManagerTemporaryObject* m_temporaryManager = nullptr;
  CManagerMaterialLibrary* m_materialLibrary = nullptr;
};

// One line per entry: "id text", "-" for a separator, "[title]" for a
// submenu followed by its entries prefixed with "title/".
void Describe(const QMenu* menu, const QString& prefix, QStringList& out) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      out << prefix + QStringLiteral("-");
    } else if (QMenu* sub = action->menu()) {
      out << prefix + QStringLiteral("[%1]").arg(sub->title());
      // The prefix grows with each nesting level, so an item two submenus deep is written as
      // "outer/inner/id text".
      Describe(sub, prefix + sub->title() + QLatin1Char('/'), out);
    } else {
      // The id comes from the action's data and the text is kept whole, with its mnemonic and
      // tab-separated key. For example, the pick item prints as "32839 要素上任意点ピック\tF9".
      out << prefix + QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
    }
  }
}

QStringList Describe(const QMenu* menu) {
  QStringList out;
  Describe(menu, QString(), out);
  return out;
}

// Only ids and separators are listed, because toolbar buttons are matched to commands by id. Their
// icons are checked separately.
QStringList DescribeToolBar(const QToolBar* toolBar) {
  QStringList out;
  for (QAction* action : toolBar->actions())
    out << (action->isSeparator() ? QStringLiteral("-") : QString::number(action->data().toInt()));
  return out;
}

// Menu bar actions without a menu are skipped. The order follows the menu bar, so index 0 is the
// file menu and index 3 is the pick menu.
std::vector<QMenu*> TopMenus(const QMainWindow* window) {
  std::vector<QMenu*> menus;
  for (QAction* action : window->menuBar()->actions())
    if (QMenu* menu = action->menu()) menus.push_back(menu);
  return menus;
}

// A multiset keeps duplicates, so a command placed twice is counted twice. Submenu entries add
// only their children, never an id of their own.
void CollectIds(const QMenu* menu, std::multiset<int>& ids) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (QMenu* sub = action->menu())
      CollectIds(sub, ids);
    else
      ids.insert(action->data().toInt());
  }
}

// Every command item of menu and its submenus.
void CollectActions(const QMenu* menu, std::vector<QAction*>& actions) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (QMenu* sub = action->menu())
      CollectActions(sub, actions);
    else
      actions.push_back(action);
  }
}

// The expected View menu, which is the same for both products, in the format written by Describe.
QStringList ViewMenu() {
  QStringList view = {
      "[ツールバー]",
      "ツールバー/59392 ファイル ツールバー",
      "ツールバー/32878 描画オブジェクト ツールバー",
      "ツールバー/32877 ピック ツールバー",
      "ツールバー/32876 解析 ツールバー",
      "59393 ステータスバー(&S)",
      "32858 オブジェクトツリー(&O)",
      "-",
      "32874 回転中心(&R)...\tF5",
      "32859 描画中心(&P)...\tF6",
      "32860 描画倍率(&Z)...\tF7",
      "32844 ビューアジャスト(&A)\tF8",
      "-",
      "[面図]",
      "面図/32781 上面図",
      "面図/32782 下面図",
      "面図/32783 正面図",
      "面図/32784 背面図",
      "面図/32785 左側面図",
      "面図/32786 右側面図",
      "32879 面図ダイアログ...",
      "32875 回転スライダーダイアログ...",
      "-",
      "[ビュー状態保存]",
  };
  // These three arrays run in parallel, with slot 0 last. For example, i = 9 gives "ビュー状態保存/32861
  // スロット0" and "ビュー状態復元/32846 スロット0".
  const int saveIds[] = {32862, 32863, 32864, 32865, 32866, 32867, 32868, 32869, 32870, 32861};
  const int restoreIds[] = {32847, 32848, 32849, 32850, 32851, 32852, 32853, 32854, 32855, 32846};
  const char* slotNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  for (int i = 0; i < 10; ++i)
    view << QStringLiteral("ビュー状態保存/%1 スロット%2").arg(saveIds[i]).arg(slotNames[i]);
  view << "[ビュー状態復元]";
  for (int i = 0; i < 10; ++i)
    view << QStringLiteral("ビュー状態復元/%1 スロット%2").arg(restoreIds[i]).arg(slotNames[i]);
  view << "-"
       << "[ズーム中心]"
       << "ズーム中心/32907 画面中心"
       << "ズーム中心/32908 回転中心"
       << "ズーム中心/32910 カーソル位置"
       << "[シェーディング]"
       << "シェーディング/32872 フラットシェーディング"
       << "シェーディング/32873 スムースシェーディング"
       << "32857 移動描画"
       << "-"
       << "32787 キャプチャ\tCtrl+C";
  return view;
}

// ---------------------------------------------------------------------------
// Layout of both products

struct ProductCase {
  QString product;
  bool stl;
};

// Lets gtest print the product name for a failing parameter instead of raw bytes.
void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.product.toStdString(); }

class MainFrameProductTest : public MainFrameTest, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(MainFrameProductTest, MenusHoldEveryCommandOfTheProductOnceWithItsText) {
  const bool stl = GetParam().stl;
  MakeFrame(GetParam().product);
  EXPECT_EQ(frame->windowTitle(), GetParam().product);

  const std::vector<QMenu*> menus = TopMenus(frame);
  QStringList titles;
  for (QMenu* menu : menus) titles << menu->title();
  // This is an ASSERT, so a wrong menu count ends the test before menus[0] to menus[7] are indexed
  // below.
  ASSERT_EQ(titles, (QStringList{"ファイル(&F)", "表示(&V)", "描画オブジェクト(&R)", "ピック(&P)", "変形(&F)",
                                 "解析(&A)", "ツール(&T)", "ヘルプ(&H)"}));

  EXPECT_EQ(Describe(menus[0]),
            (QStringList{"32816 インポート(&I)...", "32815 エクスポート(&E)...", "32814 すべて閉じる(&C)",
                         "-", "57616 最近使ったファイル", "-", "57665 アプリケーションの終了(&X)"}));
  EXPECT_EQ(Describe(menus[1]), ViewMenu());
  QStringList renderingObjects = {"32771 軸-点描画",         "32772 軸-線描画",
                                  "32773 軸-ラベル描画",     "-",
                                  "32774 形状モデル-点描画", "32775 形状モデル-線描画",
                                  "32776 形状モデル-面描画", "32777 形状モデル-ラベル描画"};
  // The tool path items are appended only for the NC product.
  if (!stl)
    renderingObjects << "-"
                     << "32778 ツールパス-点描画"
                     << "32779 ツールパス-線描画"
                     << "32780 ツールパス-ラベル描画";
  EXPECT_EQ(Describe(menus[2]), renderingObjects);
  EXPECT_EQ(Describe(menus[3]), QStringList{"32839 要素上任意点ピック\tF9"});
  EXPECT_EQ(Describe(menus[4]), (QStringList{"32843 平行移動(T)...", "32842 回転移動(&R)...",
                                             "32912 拡大縮小(&E)...", "-", "32841 頂点法線平均化(&N)..."}));
  QStringList analysis = {"32806 測定(&M)...",
                          "32804 要素特性(&P)...",
                          "-",
                          "32903 ミニマックス(&X)...",
                          "32802 体積計算(&V)...",
                          "32801 投影面積計算(&P)...",
                          "32805 ソリッド判定(&J)...",
                          "-",
                          "32803 断面表示(ピック)(&S)...",
                          "32807 断面表示(方程式)&E)..."};
  if (!stl)
    analysis << "-"
             << "32808 工具モデル表示(&T)...";
  EXPECT_EQ(Describe(menus[5]), analysis);
  EXPECT_EQ(Describe(menus[6]), QStringList{"32840 オプション(&O)..."});
  EXPECT_EQ(Describe(menus[7]), (QStringList{"32817 目次(&C)", "-", "57664 バージョン情報(&A)..."}));

  std::multiset<int> ids;
  for (QMenu* menu : menus) CollectIds(menu, ids);
  // Each id must appear once across all menus and submenus.
  for (const int id : ids) EXPECT_EQ(ids.count(id), 1u) << id;
  // In the STL product these four commands are absent, not just hidden: FindAction must return
  // null for each of them.
  for (const int removed : {32778, 32779, 32780, 32808}) {
    EXPECT_EQ(ids.count(removed), stl ? 0u : 1u) << removed;
    EXPECT_EQ(frame->FindAction(removed) == nullptr, stl) << removed;
  }
}

TEST_P(MainFrameProductTest, FourToolBarsInOneRowAtTheTop) {
  const bool stl = GetParam().stl;
  MakeFrame(GetParam().product);
  ShowFrame();
  QToolBar* bars[] = {frame->FileToolBar(), frame->RenderingObjectToolBar(), frame->PickToolBar(),
                      frame->AnalysisToolBar()};
  const QString captions[] = {"ファイル ツールバー", "描画オブジェクト ツールバー", "ピック ツールバー",
                              "解析 ツールバー"};
  // SCOPED_TRACE tags each failure with the toolbar index.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bars[i]->windowTitle(), captions[i]);
    EXPECT_EQ(frame->toolBarArea(bars[i]), Qt::TopToolBarArea);
    EXPECT_TRUE(bars[i]->isVisible());
    if (i > 0) {
      // The same y and a growing x mean the bars share one row in the listed order.
      EXPECT_EQ(bars[i]->y(), bars[0]->y());
      EXPECT_GT(bars[i]->x(), bars[i - 1]->x());
    }
    // Every button must have an icon, since a toolbar button without one would show text or
    // nothing.
    for (QAction* action : bars[i]->actions()) {
      if (!action->isSeparator()) {
        EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
      }
    }
  }
  EXPECT_EQ(DescribeToolBar(bars[0]), QStringList{"32816"});
  QStringList rendering = {"32771", "32772", "32773", "-", "32774", "32775", "32776", "32777"};
  if (!stl)
    rendering << "-"
              << "32778"
              << "32779"
              << "32780";
  EXPECT_EQ(DescribeToolBar(bars[1]), rendering);
  EXPECT_EQ(DescribeToolBar(bars[2]), QStringList{"32839"});
  QStringList analysis = {"32806", "32804", "-", "32803", "32807"};
  if (!stl)
    analysis << "-"
             << "32808";
  EXPECT_EQ(DescribeToolBar(bars[3]), analysis);

  // The pane sits docked beside the view with the tree inset by one pixel.
  CDockablePaneObjectTree* pane = frame->ObjectTreePane();
  EXPECT_EQ(pane->windowTitle(), QStringLiteral("オブジェクトツリー"));
  EXPECT_EQ(frame->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(pane->isFloating());
  // The width may differ from 200 by at most 10 pixels, which allows for frame and splitter
  // margins.
  EXPECT_NEAR(pane->width(), 200, 10);
  // The tree fills the pane's content widget minus one pixel on each side.
  EXPECT_EQ(frame->ObjectTree()->geometry(), pane->widget()->rect().adjusted(1, 1, -1, -1));
  // The frame hands its tree to the rendering manager, and the destruction test checks that this
  // link is cleared again.
  EXPECT_EQ(RenderingManager()->objectTree, frame->ObjectTree());
}

// The name generator gives the suffixes Stl and Nc, so each case is listed under a readable name.
INSTANTIATE_TEST_SUITE_P(Products, MainFrameProductTest,
                         ::testing::Values(ProductCase{kStl, true}, ProductCase{kNc, false}),
                         [](const ::testing::TestParamInfo<ProductCase>& info) {
                           return info.param.stl ? std::string("Stl") : std::string("Nc");
                         });

// ---------------------------------------------------------------------------
// The command table

TEST(CommandTable, EveryCommandHasOneRowWithAtMostOneHandlerAndAMarkWhereItIsChecked) {
  // Rows with id 0 are skipped, and FindCommand(0) must return null. Every other id must occur in
  // exactly one row.
  std::set<int> ids;
  for (const CCommand& command : Commands()) {
    if (command.id == 0) continue;
    SCOPED_TRACE(command.id);
    EXPECT_TRUE(ids.insert(command.id).second) << "a second row";
    // FindCommand must return the table row itself, compared by address.
    EXPECT_EQ(FindCommand(command.id), &command);
    // A command may have no handler, but never more than one among the view, dialog, frame and
    // application handlers.
    const int handlers = (command.view.run ? 1 : 0) + (command.dialog ? 1 : 0) + (command.frame.run ? 1 : 0) +
                         (command.application.run ? 1 : 0);
    EXPECT_LE(handlers, 1);
    // A row carries a check mark exactly when one of its handlers reports a checked state, and the
    // reverse holds as well.
    const bool reportsCheck = command.view.checked || command.frame.checked || command.application.checked;
    EXPECT_EQ(reportsCheck, command.check != CommandCheck::kNone);
  }
  EXPECT_EQ(FindCommand(0), nullptr);
}

// ---------------------------------------------------------------------------
// Accelerators

TEST_F(MainFrameTest, AcceleratorsAreApplicationWideShortcuts) {
  MakeFrame(kNc);
  std::vector<std::pair<int, QKeySequence>> keys = {
      {cmd::kHelpContents, QKeySequence(Qt::Key_F1)},
      {cmd::kRotationCenter, QKeySequence(Qt::Key_F5)},
      {cmd::kRenderingCenter, QKeySequence(Qt::Key_F6)},
      {cmd::kRenderingRate, QKeySequence(Qt::Key_F7)},
      {cmd::kViewAdjust, QKeySequence(Qt::Key_F8)},
      {cmd::kPickPointOnElement, QKeySequence(Qt::Key_F9)},
      {cmd::kViewTop, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {cmd::kViewBottom, QKeySequence(Qt::ALT | Qt::Key_Z)},
      {cmd::kViewFront, QKeySequence(Qt::ALT | Qt::Key_Y)},
      {cmd::kViewBack, QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {cmd::kViewLeft, QKeySequence(Qt::ALT | Qt::Key_X)},
      {cmd::kViewRight, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {32861, QKeySequence(Qt::ALT | Qt::Key_0)},
      {32846, QKeySequence(Qt::CTRL | Qt::Key_0)},
      {cmd::kCapture, QKeySequence(Qt::CTRL | Qt::Key_C)},
  };
  // Slots 1..9: save on Alt+digit (32862..32870), restore on Ctrl+digit (32847..32855).
  for (int slot = 1; slot <= 9; ++slot) {
    // Qt's digit keys are consecutive. For example, slot 3 gives Key_3, which should save to 32864
    // on Alt+3 and restore from 32849 on Ctrl+3.
    const auto digit = static_cast<Qt::Key>(Qt::Key_0 + slot);
    keys.push_back({32861 + slot, QKeySequence(Qt::ALT | digit)});
    keys.push_back({32846 + slot, QKeySequence(Qt::CTRL | digit)});
  }
  std::set<int> withKeys;
  for (const auto& [id, key] : keys) {
    SCOPED_TRACE(id);
    QAction* action = frame->FindAction(id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), key);
    // An application-wide context lets the key fire even while another top-level window, such as a
    // dialog, is active.
    EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut);
    withKeys.insert(id);
  }
  std::multiset<int> ids;
  for (QMenu* menu : TopMenus(frame)) CollectIds(menu, ids);
  // Every menu command without an expected key must have no shortcut at all.
  for (const int id : ids) {
    if (!withKeys.count(id)) {
      EXPECT_TRUE(frame->FindAction(id)->shortcut().isEmpty()) << id;
    }
  }
}

TEST_F(MainFrameTest, AcceleratorsReachTheViewWhileAModelessDialogHasTheFocus) {
  MakeFrame(kNc);
  CFakeView view;
  // Only these four commands are enabled, one from each shortcut kind: a function key, Alt+digit,
  // Ctrl+digit and Alt+letter.
  for (const int id : {cmd::kViewAdjust, 32864, cmd::kRestoreViewStateSlot0, cmd::kViewBottom})
    view.known[id] = {true, false};
  frame->SetView(new QWidget, &view);
  ShowFrame();

  // The dialog is shown modelessly and takes focus, so the keys start from a widget outside the
  // main window.
  QDialog dialog(frame);
  auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
  (new QVBoxLayout(&dialog))->addWidget(button);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  button->setFocus();
  QTest::keyClick(button, Qt::Key_F8);
  QTest::keyClick(button, Qt::Key_3, Qt::AltModifier);
  QTest::keyClick(button, Qt::Key_0, Qt::ControlModifier);
  QTest::keyClick(button, Qt::Key_Z, Qt::AltModifier);
  // The commands reach the view in the order the keys were pressed.
  EXPECT_EQ(view.received,
            (std::vector<int>{cmd::kViewAdjust, 32864, cmd::kRestoreViewStateSlot0, cmd::kViewBottom}));
  // A command nobody enables has a dead key.
  QTest::keyClick(button, Qt::Key_F5);
  // F5 belongs to a command that no target enables, so the count stays at four.
  EXPECT_EQ(view.received.size(), 4u);
}

TEST_F(MainFrameTest, ToolTipsAreTheMenuTextsWithoutMnemonicEllipsisAndKeyName) {
  MakeFrame(kNc);
  const std::pair<int, const char*> cases[] = {
      {cmd::kImport, "インポート"},
      {cmd::kRotationCenter, "回転中心"},
      {cmd::kViewAdjust, "ビューアジャスト"},
      {cmd::kCapture, "キャプチャ"},
      {cmd::kViewFileToolbar, "ファイル ツールバー"},
      {cmd::kSaveViewStateSlot0, "スロット0"},
      {cmd::kPickPointOnElement, "要素上任意点ピック"},
      {cmd::kCrossSectionPick, "断面表示(ピック)"},
      // A mnemonic without "&" stays; a lone "&" goes.
      {cmd::kTranslate, "平行移動(T)"},
      {cmd::kCrossSectionEquation, "断面表示(方程式)E)"},
  };
  // A tooltip is the menu text without its "(&X)" mnemonic, its trailing "..." and its
  // tab-separated key name.
  for (const auto& [id, tip] : cases) {
    SCOPED_TRACE(id);
    ASSERT_NE(frame->FindAction(id), nullptr);
    EXPECT_EQ(frame->FindAction(id)->toolTip(), QString::fromUtf8(tip));
  }
}

TEST_F(MainFrameTest, SwitchesShowCheckMarksAndZoomCentreAndShadingAreRadioGroups) {
  MakeFrame(kNc);
  std::vector<QAction*> actions;
  for (QMenu* menu : TopMenus(frame)) CollectActions(menu, actions);
  std::set<int> checkable;
  std::map<QActionGroup*, std::set<int>> groups;
  for (QAction* action : actions) {
    if (action->isCheckable()) checkable.insert(action->data().toInt());
    if (QActionGroup* group = action->actionGroup()) {
      // Each group must allow no item to be checked, and at most one to be checked at a time.
      EXPECT_EQ(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::ExclusiveOptional);
      groups[group].insert(action->data().toInt());
    }
  }
  const std::set<int> switches = {cmd::kViewFileToolbar,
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
  // Exactly these commands are checkable: the toolbar, status bar and pane switches, the dialogs,
  // zoom centre, shading, movement rendering, the rendering-object switches and the pick switch.
  EXPECT_EQ(checkable, switches);
  std::set<std::set<int>> radioGroups;
  for (const auto& [group, ids] : groups) radioGroups.insert(ids);
  const std::set<std::set<int>> exclusive = {
      {cmd::kZoomCenterScreen, cmd::kZoomCenterRotation, cmd::kZoomCenterCursor},
      {cmd::kFlatShading, cmd::kSmoothShading}};
  // Only zoom centre and shading form groups, and each group holds exactly its listed ids.
  EXPECT_EQ(radioGroups, exclusive);
}

// ---------------------------------------------------------------------------
// Command routing

TEST_F(MainFrameTest, TheViewIsAskedFirstAndUnknownCommandsStayDisabled) {
  MakeFrame(kNc);
  CFakeView view;
  view.known[cmd::kViewAdjust] = {true, false};
  view.known[cmd::kPickPointOnElement] = {true, true};
  view.known[cmd::kViewObjectTree] = {true, false};  // the view claims the pane's command
  auto* widget = new QWidget;
  frame->SetView(widget, &view);
  // SetView also installs the widget as the central widget.
  EXPECT_EQ(frame->centralWidget(), widget);

  EXPECT_TRUE(frame->FindAction(cmd::kViewAdjust)->isEnabled());
  EXPECT_TRUE(frame->FindAction(cmd::kPickPointOnElement)->isChecked());
  // No target claims measure or help, so both stay disabled until an application target appears
  // below.
  EXPECT_FALSE(frame->FindAction(cmd::kMeasure)->isEnabled());
  EXPECT_FALSE(frame->FindAction(cmd::kHelpContents)->isEnabled());
  // The view's unchecked answer wins over the frame's own state for the pane switch.
  EXPECT_FALSE(frame->FindAction(cmd::kViewObjectTree)->isChecked());
  // The frame handles the status bar itself, with no view involved.
  EXPECT_TRUE(frame->FindAction(cmd::kViewStatusBar)->isEnabled());

  frame->FindAction(cmd::kViewAdjust)->trigger();
  frame->FindAction(cmd::kViewObjectTree)->trigger();
  EXPECT_EQ(view.received, (std::vector<int>{cmd::kViewAdjust, cmd::kViewObjectTree}));
  // The view consumed the trigger, so the frame never toggled the pane.
  EXPECT_FALSE(frame->ObjectTreePane()->isHidden());
  // TriggerCommand reports false when no target handles the id.
  EXPECT_FALSE(frame->TriggerCommand(cmd::kMeasure));

  // A menu asks again when it opens.
  view.known[cmd::kPickPointOnElement] = {true, false};
  QMenu* pick = TopMenus(frame)[3];
  // Emitting aboutToShow by hand stands in for opening the menu, and it makes the frame refresh
  // that menu's item states.
  emit pick->aboutToShow();
  EXPECT_FALSE(frame->FindAction(cmd::kPickPointOnElement)->isChecked());

  // The application comes after the frame.
  CFakeView application;
  application.known[cmd::kHelpContents] = {true, false};
  application.known[cmd::kViewStatusBar] = {false, false};
  frame->SetApplicationTarget(&application);
  EXPECT_TRUE(frame->FindAction(cmd::kHelpContents)->isEnabled());
  // The status bar stays enabled although the application reports it disabled, because the frame
  // answers before the application.
  EXPECT_TRUE(frame->FindAction(cmd::kViewStatusBar)->isEnabled());
  EXPECT_TRUE(frame->TriggerCommand(cmd::kHelpContents));
  EXPECT_EQ(application.received, std::vector<int>{cmd::kHelpContents});

  // A view that goes away stops getting commands.
  delete widget;
  // Once the view's widget is destroyed, the frame routes nothing to the old target.
  EXPECT_FALSE(frame->TriggerCommand(cmd::kViewAdjust));
  // The frame outlives this local target until TearDown, so the pointer is cleared before the
  // target goes out of scope.
  frame->SetApplicationTarget(nullptr);
}

TEST_F(MainFrameTest, VisibilityCommandsToggleAndCheckTheirBar) {
  MakeFrame(kNc);
  ShowFrame();
  const std::pair<int, QWidget*> cases[] = {
      {cmd::kViewFileToolbar, frame->FileToolBar()},
      {cmd::kViewRenderingObjectToolbar, frame->RenderingObjectToolBar()},
      {cmd::kViewPickToolbar, frame->PickToolBar()},
      {cmd::kViewAnalysisToolbar, frame->AnalysisToolBar()},
      {cmd::kViewStatusBar, frame->statusBar()},
      {cmd::kViewObjectTree, frame->ObjectTreePane()},
  };
  for (const auto& [id, widget] : cases) {
    SCOPED_TRACE(id);
    QAction* action = frame->FindAction(id);
    ASSERT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(widget->isVisible());
    // Each switch toggles the visibility of its widget and its own check mark together, both
    // through the action and through TriggerCommand.
    action->trigger();
    EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(action->isChecked());
    EXPECT_TRUE(frame->TriggerCommand(id));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(action->isChecked());
  }
  // Closing the pane with its own close button unchecks the item too.
  frame->ObjectTreePane()->close();
  // The states are recomputed on request, so the test asks for a refresh before reading the check
  // mark.
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->FindAction(cmd::kViewObjectTree)->isChecked());
}

TEST_F(MainFrameTest, CloseAllOfThePaneIsSentToTheMainWindow) {
  MakeFrame(kNc);
  CFakeView view;
  view.known[cmd::kCloseAll] = {true, false};
  frame->SetView(new QWidget, &view);
  // The pane's own close-all command is forwarded to the main window as kCloseAll, which then
  // follows normal routing to the view.
  frame->ObjectTreePane()->FindAction(cmd::kTreeCloseAll)->trigger();
  EXPECT_EQ(view.received, std::vector<int>{cmd::kCloseAll});
}

TEST_F(MainFrameTest, TreeChangesAskTheViewToRedraw) {
  MakeFrame(kNc);
  QSignalSpy redraw(frame, &CMainFrame::viewRedrawRequested);
  frame->ObjectTree()->AddObject(new CCountedToolPath);
  frame->ObjectTreePane()->OnCommand(cmd::kTreeUncheckAll);
  // Adding the object and then unchecking all of them together yield exactly one redraw request.
  EXPECT_EQ(redraw.count(), 1);
}

// ---------------------------------------------------------------------------
// Recent files, drops, destruction

TEST_F(MainFrameTest, RecentFilesAreListedAndChosenByIndex) {
  MakeFrame(kNc);
  QAction* placeholder = frame->FindAction(cmd::kRecentFileFirst);
  ASSERT_NE(placeholder, nullptr);
  // With no recent files, the placeholder item exists but is disabled.
  EXPECT_FALSE(placeholder->isEnabled());

  // Entries are numbered "&1", "&2" with consecutive ids from 57616. An "&" in a path is doubled
  // so that it is not taken as a mnemonic.
  frame->SetRecentFiles({QStringLiteral("/data/part.stl"), QStringLiteral("/data/a&b.nc")});
  const QStringList file = Describe(TopMenus(frame)[0]);
  EXPECT_EQ(file, (QStringList{"32816 インポート(&I)...", "32815 エクスポート(&E)...",
                               "32814 すべて閉じる(&C)", "-", "57616 &1 /data/part.stl",
                               "57617 &2 /data/a&&b.nc", "-", "57665 アプリケーションの終了(&X)"}));
  EXPECT_TRUE(frame->FindAction(57617)->isEnabled());
  // Two files create exactly two items, so no action exists for a third id.
  EXPECT_EQ(frame->FindAction(57618), nullptr);

  QSignalSpy chosen(frame, &CMainFrame::recentFileChosen);
  frame->FindAction(57617)->trigger();
  ASSERT_EQ(chosen.count(), 1);
  // The signal carries the zero-based index, so the second file gives 1.
  EXPECT_EQ(chosen[0][0].toInt(), 1);

  frame->SetRecentFiles({});
  // An empty list brings back the disabled placeholder at the same position.
  EXPECT_EQ(Describe(TopMenus(frame)[0])[4], QStringLiteral("57616 最近使ったファイル"));
  EXPECT_FALSE(frame->FindAction(cmd::kRecentFileFirst)->isEnabled());
}

TEST_F(MainFrameTest, DroppedFilesAreForwardedInOrder) {
  MakeFrame(kNc);
  QSignalSpy dropped(frame, &CMainFrame::filesDropped);

  QMimeData text;
  text.setText(QStringLiteral("not a file"));
  // Data with text but no URLs is refused when the drag enters.
  QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.stl")),
                 QUrl::fromLocalFile(QStringLiteral("/tmp/c.nc"))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &enter);
  EXPECT_TRUE(enter.isAccepted());
  // The drop uses the same MIME data, so the signal must carry both URLs in their original order,
  // including the space in the first path.
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &drop);
  ASSERT_EQ(dropped.count(), 1);
  const auto urls = dropped[0][0].value<QList<QUrl>>();
  ASSERT_EQ(urls.size(), 2);
  EXPECT_EQ(urls[0].toLocalFile(), QStringLiteral("/tmp/a b.stl"));
  EXPECT_EQ(urls[1].toLocalFile(), QStringLiteral("/tmp/c.nc"));
}

TEST_F(MainFrameTest, DestructionDeletesTheTreeWithItsObjectsAndClearsTheManager) {
  MakeFrame(kNc);
  // Zeroed here because the counter is static and other tests also create counted paths.
  CCountedToolPath::destroyed = 0;
  frame->ObjectTree()->AddObject(new CCountedToolPath);
  frame->ObjectTree()->AddObject(new CCountedToolPath);
  // The QPointer becomes null when the tree is deleted, which shows that the frame's destruction
  // also destroys the tree.
  QPointer<CTreeCtrlRenderingObject> tree = frame->ObjectTree();
  ASSERT_EQ(RenderingManager()->objectTree, tree.data());
  delete frame;
  // Nulled so that TearDown does not delete the frame a second time.
  frame = nullptr;
  EXPECT_TRUE(tree.isNull());
  EXPECT_EQ(RenderingManager()->objectTree, nullptr);
  EXPECT_EQ(CCountedToolPath::destroyed, 2);
  // Tearing down the frame raised no message box.
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
