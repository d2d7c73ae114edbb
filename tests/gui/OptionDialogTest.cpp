// "オプション" in the running program: the page tree of both products, every
// page reading the live values and writing them on OK, refused fields,
// Cancel, display lists kept by an unchanged OK, and values that come back
// after a restart through the settings store.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "options/DialogOption.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectAxis.h"
#include "render/RenderingObjectGeometricModel.h"
#include "view/OGLJText.h"

namespace {

using guitest::ProgramTest;

// Product names passed to Start; the expected page tree and NC pages depend on them.
const QString kStl = QStringLiteral("Pilvo Stl Viewer");
const QString kNc = QStringLiteral("Pilvo Nc Viewer");
// The message the cases expect for text that is not a number at all: "abc", an empty field or "?".
const QString kNotANumber = QStringLiteral("数値を入力してください。");

// A page that only says it exists, for the NC items' seam.
class CFakePage : public CFormview {
public:
  using CFormview::CFormview;
  // Has no controls to load and always passes validation, so only its Commit count is observed.
  void Load() override {}
  bool Validate() override { return true; }
  void Commit() override { ++commits; }
  // Static and reset per product case, to count commits across all fake pages of one OK.
  static inline int commits = 0;
};

class OptionDialogTest : public ProgramTest {
protected:
  // Opens the options from the menu item, runs work on the open dialog,
  // then presses button ("ok" or "cancel") as the user does.
  void RunOptions(const std::function<void(CDialogOption&)>& work, const char* button = "ok") {
    bool ran = false;
    guitest::WhenPopupOpens([&](QWidget* popup) {
      auto* dialog = qobject_cast<CDialogOption*>(popup);
      if (!dialog) return;
      ran = true;
      work(*dialog);
      // The button is found by its object name, e.g. "ok" or "cancel".
      QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
      if (dialog->isVisible()) dialog->reject();  // a failed check must not leave the test waiting
    });
    QAction* options = Action(cmd::kOptions);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    options->trigger();
    // Shows that the dialog really opened and the work ran.
    EXPECT_TRUE(ran);
  }

  template <typename Widget>
  static Widget* Field(CDialogOption& dialog, const QString& page, const char* name) {
    EXPECT_TRUE(dialog.SelectPage(page)) << page.toStdString();
    CFormview* form = dialog.Page(page);
    Widget* widget = form ? form->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(widget, nullptr) << page.toStdString() << " " << name;
    return widget;
  }
  static void Type(CDialogOption& dialog, const QString& page, const char* name, const QString& text) {
    QLineEdit* edit = Field<QLineEdit>(dialog, page, name);
    if (!edit) return;
    // Select-all then Delete empties the field, so the typed text replaces the old value instead
    // of being appended to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  static void Toggle(CDialogOption& dialog, const QString& page, const char* name) {
    auto* button = Field<QAbstractButton>(dialog, page, name);
    // Clicks near the left edge, where the indicator of a check box or radio button sits.
    if (button) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  static void Pick(CDialogOption& dialog, const QString& page, const char* name, int index) {
    auto* combo = Field<QComboBox>(dialog, page, name);
    if (!combo) return;
    // Steps by arrow keys until the index is reached: from 0 to 3 that is three Down presses, as a
    // user would change it.
    combo->setFocus();
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
  }

  // The texts of the tree, children indented by two spaces, "+" before an
  // expanded item.
  static QStringList TreeTexts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = tree->topLevelItem(i);
      texts << (item->isExpanded() ? QStringLiteral("+") : QString()) + item->text(0);
      for (int j = 0; j < item->childCount(); ++j) texts << QStringLiteral("  ") + item->child(j)->text(0);
    }
    return texts;
  }
};

// The tree without NC pages: fourteen rows, "+" marking expanded items.
const QStringList kCoreTree = {QStringLiteral("+表示"),
                               QStringLiteral("  左上テキスト領域"),
                               QStringLiteral("  右上テキスト領域"),
                               QStringLiteral("  左下テキスト領域"),
                               QStringLiteral("  右下テキスト領域"),
                               QStringLiteral("軸"),
                               QStringLiteral("+形状モデル"),
                               QStringLiteral("  デフォルト"),
                               QStringLiteral("  デフォルト単色"),
                               QStringLiteral("  デフォルト勾配別色"),
                               QStringLiteral("  デフォルト面積別色"),
                               QStringLiteral("解析"),
                               QStringLiteral("マウス"),
                               QStringLiteral("その他")};

TEST_F(OptionDialogTest, PageTreeOfEachProductWithTheNcItemsOnlyInTheNcProduct) {
  // The NC layer's items, as it hands them over.
  NcOptionPages() = {
      {QStringLiteral("ツールパス"), false,
       [](const COptionTargets&, QWidget* p) { return new CFakePage(p); }},
      {QStringLiteral("デフォルト"), true,
       [](const COptionTargets&, QWidget* p) { return new CFakePage(p); }},
      {QStringLiteral("工具モデル"), false,
       [](const COptionTargets&, QWidget* p) { return new CFakePage(p); }},
  };
  QStringList ncTree = kCoreTree;
  // Index 11 is the row just before the last three top-level rows, so the NC rows sit between the
  // model group and the rows after it; the third page shows as expanded though it has no child.
  ncTree.insert(11, QStringLiteral("+ツールパス"));
  ncTree.insert(12, QStringLiteral("  デフォルト"));
  ncTree.insert(13, QStringLiteral("+工具モデル"));
  const struct {
    QString product;
    QStringList tree;
    int commits;
  } cases[] = {{kStl, kCoreTree, 0}, {kNc, ncTree, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product.toStdString());
    CFakePage::commits = 0;
    Start({}, c.product);
    RunOptions([&](CDialogOption& dialog) {
      EXPECT_EQ(TreeTexts(dialog.Tree()), c.tree);
      ASSERT_NE(dialog.Tree()->currentItem(), nullptr);
      EXPECT_EQ(dialog.Tree()->currentItem()->text(0), QStringLiteral("表示"));
      EXPECT_EQ(dialog.CurrentPage(), dialog.Page(QStringLiteral("表示")));
      // Choosing an item shows its page in place of the previous one.
      const QRect rect = dialog.Tree()->visualItemRect(dialog.Tree()->topLevelItem(1));
      QTest::mouseClick(dialog.Tree()->viewport(), Qt::LeftButton, {}, rect.center());
      EXPECT_EQ(dialog.CurrentPage(), dialog.Page(QStringLiteral("軸")));
      EXPECT_FALSE(dialog.Page(QStringLiteral("表示"))->isVisible());
    });
    EXPECT_EQ(CFakePage::commits, c.commits) << "OK applies every page";
    // Closes the program, so the next case starts its own product.
    app.reset();
  }
  // Restores the real pages, because the list replaced above is shared by later tests.
  NcOptionPages() = MakeNcOptionPages();  // the real pages for the tests after this one
}

TEST_F(OptionDialogTest, OkWithoutChangesKeepsEveryDisplayListAndAChangeDropsOnlyItsOwn) {
  Start({QStringLiteral("bracket.stl"), QStringLiteral("ring.stl")});
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  // Turning line drawing on creates line lists that must not be recompiled when only faces change.
  manager->geometricModelRenderLine = true;
  manager->axisRenderPoint = true;
  // The frame statistics change with every frame the view draws while the
  // dialog is open: they are hidden, so that every text counted is one that
  // an option may drop.
  View()->renderTextField[COGLJTextField::TFP_LEFTBOTTOM] = 0;
  // Renders once, so every list and text exists before anything is counted.
  Grab();
  // Display lists compiled and texts rasterised by work and the redraw after it.
  const auto compilesOf = [this](const std::function<void()>& work) {
    const uint64_t before = CRenderingObject::CompileCount() + COGLJText::RasterizeCount();
    work();
    Grab();
    return CRenderingObject::CompileCount() + COGLJText::RasterizeCount() - before;
  };
  // A redraw alone rebuilds nothing; a nonzero count here would spoil every count below.
  ASSERT_EQ(compilesOf([] {}), 0u);

  EXPECT_EQ(compilesOf([this] { RunOptions([](CDialogOption&) {}); }), 0u) << "an unchanged OK drops nothing";

  // Counts group rows across all models; with more than one, the count for the face toggle cannot
  // be confused with the axis case's 1.
  int groups = 0;
  for (int i = 0; i < Tree()->topLevelItemCount(); ++i) groups += Tree()->topLevelItem(i)->childCount();
  ASSERT_GT(groups, 1);
  // Toggling back faces rebuilds exactly one face list per group and none of their line lists.
  EXPECT_EQ(compilesOf([this] {
              RunOptions([](CDialogOption& dialog) {
                Toggle(dialog, QStringLiteral("形状モデル"), "renderBackFace");
              });
            }),
            static_cast<uint64_t>(groups))
      << "each group's face list, no line list";
  // The toggle turned the setting off, so it had been on.
  EXPECT_FALSE(manager->geometricModelRenderBackFace);

  // A new main-axis line width rebuilds only that axis's line list.
  EXPECT_EQ(compilesOf([this] {
              RunOptions([](CDialogOption& dialog) {
                Type(dialog, QStringLiteral("軸"), "mainLineWidth", QStringLiteral("2"));
              });
            }),
            1u)
      << "the main axis's line list";
  EXPECT_EQ(manager->mainAxis->lineWidth, 2.0f);
}

TEST_F(OptionDialogTest, CancelAppliesNothing) {
  Start();
  CPilvo3DView* view = View();
  RunOptions(
      [](CDialogOption& dialog) {
        // Index 3 on the left-button list, so a change is visible if Cancel applied it.
        Pick(dialog, QStringLiteral("マウス"), "leftButton", 3);
        Toggle(dialog, QStringLiteral("その他"), "antialias");
        Type(dialog, QStringLiteral("その他"), "pickRegionSize", QStringLiteral("25"));
        Toggle(dialog, QStringLiteral("表示"), "scaleTop");
      },
      "cancel");
  // All four values are as they were before the dialog.
  EXPECT_EQ(view->trackingModeOfButton[0], COpenGLTrackView::kTrackRotate);
  EXPECT_FALSE(view->antialias);
  EXPECT_EQ(view->pickRegionSize, 10.0);
  EXPECT_EQ(view->renderScale[COpenGLUtilView::SP_TOP], 0);
}

TEST_F(OptionDialogTest, ValuesReachTheStoreWhenTheViewClosesAndComeBackAfterARestart) {
  Start();
  RunOptions([](CDialogOption& dialog) {
    Pick(dialog, QStringLiteral("マウス"), "leftButton", 3);
    // Toggling the check off gives the strict depth test.
    Toggle(dialog, QStringLiteral("その他"), "depthLessOrEqual");
    Type(dialog, QStringLiteral("その他"), "pickRegionSize", QStringLiteral("20"));
    Type(dialog, QStringLiteral("その他"), "renderingRateMax", QStringLiteral("5000"));
    // Switches the top-left text field to user text, which enables the text box below it.
    Toggle(dialog, QStringLiteral("表示/左上テキスト領域"), "userText");
    // Key by key, each carrying its character as a keyboard with an input method sends it.
    QPlainTextEdit* text = Field<QPlainTextEdit>(dialog, QStringLiteral("表示/左上テキスト領域"), "text");
    for (const QChar ch : QStringLiteral("図番 A-12"))
      QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    Type(dialog, QStringLiteral("表示/左上テキスト領域"), "fontSize", QStringLiteral("12"));
    // Saved as subAxisPosition 1 after the restart.
    Toggle(dialog, QStringLiteral("軸"), "corner1");
    Type(dialog, QStringLiteral("形状モデル/デフォルト"), "pointSize", QStringLiteral("5"));
    // Index 3 reads back as kAreaBands.
    Pick(dialog, QStringLiteral("形状モデル/デフォルト"), "faceColorMode", 3);
    // Must be on for the grid size below to count.
    Toggle(dialog, QStringLiteral("解析"), "byGridSize");
    Type(dialog, QStringLiteral("解析"), "gridSize", QStringLiteral("0.25"));
  });
  CPilvo3DView* view = View();
  // These values apply at once, before any restart.
  EXPECT_EQ(view->depthFunc, static_cast<uint32_t>(GL_LESS));
  EXPECT_EQ(view->TextField(0)->GetText(), L"図番 A-12");

  app.reset();  // the view writes its settings as it closes
  QSettings& store = settingsstore::Store();
  // The depth function is stored by its name, not its number.
  EXPECT_EQ(store.value(QStringLiteral("OpenGLBaseView/DepthFunc")).toString(), QStringLiteral("GL_LESS"));

  // A fresh start reads everything back from the store.
  Start();
  view = View();
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  // Index 3 of the left-button list gives the zoom mode.
  EXPECT_EQ(view->trackingModeOfButton[0], COpenGLTrackView::kTrackZoom);
  EXPECT_EQ(view->depthFunc, static_cast<uint32_t>(GL_LESS));
  EXPECT_EQ(view->pickRegionSize, 20.0);
  EXPECT_EQ(view->renderingRateMax, 5000.0f);
  EXPECT_EQ(view->userDefinedTextField[0], 1);
  EXPECT_EQ(view->TextField(0)->GetText(), L"図番 A-12");
  EXPECT_EQ(view->TextField(0)->GetFontSize(), 12.0f);
  EXPECT_EQ(view->subAxisPosition, 1);
  EXPECT_EQ(manager->geometricDefault->pointSize, 5.0f);
  EXPECT_EQ(manager->geometricDefault->faceColorMode, CRenderingObjectGeometricModel::kAreaBands);
  EXPECT_TRUE(view->projectionGridSizeGiven);
  EXPECT_EQ(view->projectionGridSize, 0.25);
  // And the dialog reads them back.
  RunOptions(
      [](CDialogOption& dialog) {
        EXPECT_EQ(Field<QComboBox>(dialog, QStringLiteral("マウス"), "leftButton")->currentText(),
                  QStringLiteral("ズーム"));
        EXPECT_FALSE(Field<QCheckBox>(dialog, QStringLiteral("その他"), "depthLessOrEqual")->isChecked());
        EXPECT_EQ(Field<QRadioButton>(dialog, QStringLiteral("表示/左上テキスト領域"), "systemText")->text(),
                  QStringLiteral("システムデフォルト（ショートカットキー説明）"));
        // Enabled because user text was chosen before the restart.
        EXPECT_TRUE(
            Field<QPlainTextEdit>(dialog, QStringLiteral("表示/左上テキスト領域"), "text")->isEnabled());
      },
      "cancel");
}

TEST_F(OptionDialogTest, RefusedFieldsSkipTheirPageAndTheOthersStillApply) {
  Start();
  CPilvo3DView* view = View();
  struct Case {
    const char* page;
    const char* field;
    const char* text;
    QString message;
  };
  // Each case refuses exactly one field with one message; the ranges in the messages are the
  // bounds the dialog enforces.
  const Case cases[] = {
      {"その他", "pickRegionSize", "0", QStringLiteral("1 から 1000 までの数値を入力してください。")},
      {"その他", "pickRegionSize", "10000", QStringLiteral("1 から 1000 までの数値を入力してください。")},
      {"その他", "renderingRateMin", "abc", kNotANumber},
      {"その他", "renderingRateMin", "50",
       QStringLiteral("50 から 1000000000 までの数値を入力してください。")},
      {"表示/右下テキスト領域", "fontSize", "0", QStringLiteral("1 から 200 までの数値を入力してください。")},
      {"表示/右下テキスト領域", "fontSize", "500",
       QStringLiteral("1 から 200 までの数値を入力してください。")},
      {"軸", "subLength", "-1", QStringLiteral("0 から 10000000 までの数値を入力してください。")},
      {"軸", "mainPointSize", "", kNotANumber},
      {"形状モデル/デフォルト", "faceAlpha", "1.5",
       QStringLiteral("0 から 1 までの数値を入力してください。")},
      {"形状モデル/デフォルト勾配別色", "border3", "181",
       QStringLiteral("0 から 180 までの数値を入力してください。")},
      {"形状モデル/デフォルト面積別色", "border0", "?", kNotANumber},
      {"解析", "divisionCount", "1", QStringLiteral("2 から 100000 までの数値を入力してください。")},
      {"解析", "gridSize", "0", QStringLiteral("0.000001 から 10000000 までの数値を入力してください。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.text);
    recorder.messages.clear();
    // Reset so that each round can show another page still applying: the right button becomes pan
    // and antialias turns on.
    view->trackingModeOfButton[2] = COpenGLTrackView::kTrackNone;
    view->antialias = false;
    // Remembered so that the maximum of 40, typed on the refused page in the "50" case, is shown
    // not to apply.
    const float rateMax = view->renderingRateMax;
    RunOptions([&](CDialogOption& dialog) {
      // "50" as a minimum is refused against a maximum of 40 typed beside it.
      if (QString::fromLatin1(c.text) == QStringLiteral("50"))
        Type(dialog, QStringLiteral("その他"), "renderingRateMax", QStringLiteral("40"));
      Type(dialog, QString::fromUtf8(c.page), c.field, QString::fromLatin1(c.text));
      Pick(dialog, QStringLiteral("マウス"), "rightButton", 2);
      // Skipped when the refused page is the one holding antialias, since that page is skipped;
      // the final check relies on the last case being on another page.
      if (QString::fromUtf8(c.page) != QStringLiteral("その他"))
        Toggle(dialog, QStringLiteral("その他"), "antialias");
    });
    // One message per refused OK, not one per field.
    EXPECT_EQ(recorder.messages, QStringList{c.message});
    EXPECT_EQ(view->trackingModeOfButton[2], COpenGLTrackView::kTrackPan) << "another page still applies";
    EXPECT_EQ(view->renderingRateMax, rateMax);
    // The refused pages keep their values: pick region 10 and a font size of 9 on text field 3.
    EXPECT_EQ(view->pickRegionSize, 10.0);
    EXPECT_EQ(view->TextField(3)->GetFontSize(), 9.0f);
    // The minimum never ends above the maximum, whichever case ran.
    EXPECT_LE(view->renderingRateMin, view->renderingRateMax);
  }
  EXPECT_TRUE(view->antialias);
  // The view is still usable: it draws.
  EXPECT_FALSE(Grab().isNull());
}

}  // namespace

namespace {

// Every page of the options dialog and the face colour dialog with draft
// bands applied to a model, in both products: each page has room for all of
// its controls, and the windows are saved as pictures ($PILVO_SCREENSHOT_DIR).
TEST_F(OptionDialogTest, EveryPageHasRoomForItsControlsInBothProducts) {
  for (const QString& product : {kStl, kNc}) {
    SCOPED_TRACE(product.toStdString());
    const QString tag = product == kStl ? QStringLiteral("stl") : QStringLiteral("nc");
    Start({QStringLiteral("bracket.stl")}, product);
    RunOptions(
        [&](CDialogOption& dialog) {
          // Visits every row, children included, depth first.
          QTreeWidgetItemIterator it(dialog.Tree());
          int index = 0;
          for (; *it; ++it, ++index) {
            dialog.Tree()->setCurrentItem(*it);
            // Lets the page switch and layout finish before sizes are compared.
            QApplication::processEvents();
            CFormview* page = dialog.CurrentPage();
            ASSERT_NE(page, nullptr);
            const QSize needed = page->minimumSizeHint();
            EXPECT_LE(needed.width(), page->width()) << (*it)->text(0).toStdString();
            EXPECT_LE(needed.height(), page->height()) << (*it)->text(0).toStdString();
            // The index is padded to two digits, e.g. "options-stl-03".
            Shot(dialog.grab().toImage(),
                 QStringLiteral("options-%1-%2").arg(tag).arg(index, 2, 10, QLatin1Char('0')));
          }
        },
        "cancel");

    // The face colour dialog of the model's group, draft bands applied.
    CTreeCtrlRenderingObject* tree = Tree();
    // The first group of the loaded model, which is the object the face colour command acts on.
    tree->SelectOnly(tree->topLevelItem(0)->child(0));
    app->Frame()->ObjectTreePane()->OnCommand(cmd::kTreeFaceColor);
    // The pane's command opens the dialog; it is found through the object's own record of its
    // dialogs.
    auto* dialog = dynamic_cast<CDialogRenderingObjectGeometricModelColor*>(
        ObjectAt(0, 0)->FindDialog(kDialogGeometricModelColor));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->Mode()->setCurrentIndex(CRenderingObjectGeometricModel::kDraftBands);
    // The draft-bands page has to be applied before its size is checked.
    ASSERT_TRUE(dialog->OnApply());
    QApplication::processEvents();
    CFormview* page = dialog->Page(CRenderingObjectGeometricModel::kDraftBands);
    EXPECT_LE(page->minimumSizeHint().height(), page->height());
    Shot(dialog->grab().toImage(), QStringLiteral("face-colour-%1-dialog").arg(tag));
    Shot(Grab(), QStringLiteral("face-colour-%1-view").arg(tag));
    // Skipped when there is no primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      Shot(screen->grabWindow(0).toImage(), QStringLiteral("face-colour-%1-screen").arg(tag));
    app.reset();
  }
}

}  // namespace

namespace {

TEST_F(OptionDialogTest, NcPagesSetWhichFilesAreNcProgramsAndHowToolsAreMade) {
  Start({}, kNc);
  CToolModelRenderingObject* tool = ToolModelObject();
  ASSERT_NE(tool, nullptr);
  RunOptions([&](CDialogOption& dialog) {
    // Fifteen rows from index 11: the NC rows, then the row that follows them.
    EXPECT_EQ(TreeTexts(dialog.Tree()).mid(11, 15),
              (QStringList{QStringLiteral("+ツールパス"), QStringLiteral("  デフォルト"),
                           QStringLiteral("  デフォルト単色"), QStringLiteral("  デフォルトコード別色"),
                           QStringLiteral("  デフォルト速度別色"), QStringLiteral("  デフォルト長さ別色"),
                           QStringLiteral("  デフォルトコードチェック"), QStringLiteral("+工具モデル"),
                           QStringLiteral("  工具先端モデル色"), QStringLiteral("  工具先端モデルマテリアル"),
                           QStringLiteral("  シャンクモデル色"), QStringLiteral("  シャンクモデルマテリアル"),
                           QStringLiteral("  ホルダモデル色"), QStringLiteral("  ホルダモデルマテリアル"),
                           QStringLiteral("解析")}));
    EXPECT_EQ(Field<QLineEdit>(dialog, QStringLiteral("ツールパス"), "ncExtensions")->text(),
              QStringLiteral("*.nc;*.ncd"));
    // Pieces shorter than 3 characters or without the dot are dropped.
    Type(dialog, QStringLiteral("ツールパス"), "ncExtensions", QStringLiteral("*.nc; *.TAP;*.x;;.ngc abc"));
    Toggle(dialog, QStringLiteral("ツールパス"), "showCodeListAfterImport");
    Type(dialog, QStringLiteral("工具モデル"), "makingPrecision", QStringLiteral("0.01"));
    // Index 2 reads back as kByFeedrate.
    Pick(dialog, QStringLiteral("ツールパス/デフォルト"), "lineColorMode", 2);
    Type(dialog, QStringLiteral("工具モデル/ホルダモデル色"), "pointSize", QStringLiteral("5"));
  });
  EXPECT_EQ(View()->Pipeline().ncExtensions, (std::vector<std::wstring>{L".nc", L".TAP", L".ngc"}));
  EXPECT_TRUE(View()->Pipeline().showCodeListAfterImport);
  // With a list of extensions set, not every extension counts as NC.
  EXPECT_FALSE(View()->Pipeline().anyExtensionIsNc);
  EXPECT_EQ(tool->makingPrecision, 0.01f);
  auto* pathTemplate =
      dynamic_cast<CRenderingObjectToolPath*>(CManagerRenderingObject::GetInstance()->toolPathDefault.get());
  ASSERT_NE(pathTemplate, nullptr);
  EXPECT_EQ(pathTemplate->lineColorMode, CRenderingObjectToolPath::kByFeedrate);
  EXPECT_EQ(tool->TemplateOf(CToolModelRenderingObject::kHolder).pointSize, 5.0f);

  // A precision of 0 is refused: that page is skipped, the others apply.
  recorder.messages.clear();
  RunOptions([&](CDialogOption& dialog) {
    Type(dialog, QStringLiteral("工具モデル"), "makingPrecision", QStringLiteral("0"));
    // A field on another page, which must apply although the precision page is refused.
    Type(dialog, QStringLiteral("工具モデル/シャンクモデル色"), "lineWidth", QStringLiteral("3"));
  });
  ASSERT_EQ(recorder.messages.size(), 1);
  // Checked only by the tail common to every range message.
  EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("までの数値を入力してください。")));
  // The refused precision keeps the earlier 0.01.
  EXPECT_EQ(tool->makingPrecision, 0.01f);
  EXPECT_EQ(tool->TemplateOf(CToolModelRenderingObject::kShank).lineWidth, 3.0f);
}

}  // namespace
