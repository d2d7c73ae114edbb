// The property dialogs of a tool path in the running program (arc
// precision, machining start point, rapid feedrate, line colours), opened
// from the object tree's menu and used with real clicks and typing, and the
// template's line colour pages of the options dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <string>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/ColorSwatch.h"
#include "app/base/SliderEdit.h"
#include "nc/ui/DialogToolPathProperty.h"
#include "nc/ui/FormviewToolPathColor.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "options/DialogOption.h"
#include "render/ManagerRenderingObject.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using TP = CRenderingObjectToolPath;

// Message expected whenever a field's text is not read as a number. The cases below show that an
// empty field, "inf", "nan", "1e39" (beyond float range) and "1,5" all get this message rather
// than a range message.
const QString kNotANumber = QStringLiteral("数値を入力してください。");

// A rapid move down, a feed move, a half circle of radius 10 and a rapid
// move up; every axis is named by the first line.
constexpr char kProgram[] =
    "G90 G00 X0. Y0. Z10.\n"
    "G01 Z0. F100.\n"
    "G02 X20. Y0. I10. J0. F500.\n"
    "G00 Z50.\n";

// Finds the button by its object name. A missing button ends this helper through the fatal
// assertion before any click is sent.
void Click(QWidget* dialog, const char* name) {
  auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  // Ctrl+A and then Delete empty the field first, so the typed text replaces the old value the way
  // a user would, instead of being appended to it.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void Toggle(QCheckBox* box) {
  ASSERT_NE(box, nullptr);
  // Clicks 6 pixels from the left edge at half height, so the click lands on the indicator end of
  // the check box.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Chooses entry index of a combo box with the keyboard.
void SelectEntry(QComboBox* combo, int index) {
  // Focus is set first so the key clicks reach the combo box. Home goes to entry 0 from any
  // current entry, then each Down moves one entry; for index 3 that is Home plus three Downs. Down
  // stops at the last entry, so the assertion fails for an index beyond the list.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentIndex(), index);
}

// Chooses colour in the colour chooser that a click on swatch opens.
void ChooseColor(CColorSwatch* swatch, COLORREF color) {
  ASSERT_NE(swatch, nullptr);
  bool seen = false;
  // The handler is installed before the click because the click is what opens the chooser. It
  // ignores any popup that is not a QColorDialog. COLORREF keeps red in the low byte, so 0x123456
  // becomes red 0x56, green 0x34 and blue 0x12. Accepting the chooser passes the colour back to
  // the swatch.
  guitest::WhenPopupOpens([&](QWidget* popup) {
    auto* chooser = qobject_cast<QColorDialog*>(popup);
    if (!chooser) return;
    seen = true;
    chooser->setCurrentColor(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    chooser->accept();
  });
  QTest::mouseClick(swatch, Qt::LeftButton);
  // Stays false when no colour chooser opened, so a swatch that opens nothing fails here.
  EXPECT_TRUE(seen);
}

template <typename Widget>
Widget* Child(QWidget* parent, const char* name) {
  // A null parent gives null without a lookup. The non-fatal expectation reports the missing name
  // and still returns null.
  auto* widget = parent ? parent->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Each test starts the program and writes kProgram to a temporary file. The file is dropped on the
// frame, and the test requires exactly one tree item: a tool path with four elements, one per
// program line.
class ToolPathPropertyDialogTest : public ProgramTest {
protected:
  void SetUp() override {
    // The base SetUp runs before Start. A fatal assertion in this SetUp keeps gtest from running
    // the test body.
    ProgramTest::SetUp();
    Start();
    const std::string file = folder.File("path.nc");
    testsupport::WriteFile(file, kProgram);
    // Emitting the frame's drop signal loads the file as a drop would. The item count is checked
    // right after it, and any messages recorded during loading are appended to the failure text.
    emit app->Frame()->filesDropped({QUrl::fromLocalFile(QString::fromStdString(file))});
    ASSERT_EQ(Tree()->topLevelItemCount(), 1) << recorder.messages.join(QStringLiteral("; ")).toStdString();
    path = dynamic_cast<TP*>(ObjectAt(0));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->ElementCount(), 4);
  }

  QTreeWidgetItem* PathItem() const { return Tree()->topLevelItem(0); }

  // Clicks the tool path in the tree and runs the item id of its menu.
  void RunMenuCommand(int id) {
    // Clicking the label selects the path, so the tool path menu's commands act on this object.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->LabelRect(PathItem()).center());
    QMenu* menu = app->Frame()->ObjectTreePane()->ContextMenu(CDockablePaneObjectTree::kMenuToolPath);
    // Menu items are matched by the command id stored in their data, and separators are skipped.
    // processEvents lets a dialog opened by the item appear before the caller looks for it.
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->data().toInt() == id) {
        action->trigger();
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no menu item " << id;
  }

  // Runs the menu command, then asks the path for its open dialog of that kind. The dynamic_cast
  // gives null for a dialog of another class. Waiting until the window is exposed lets later
  // clicks and grabs reach it.
  template <typename Dialog>
  Dialog* Open(int command, int kind) {
    RunMenuCommand(command);
    auto* dialog = dynamic_cast<Dialog*>(path->FindDialog(kind));
    EXPECT_NE(dialog, nullptr) << kind;
    if (dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }

  // Draws the view now and returns how many display lists that compiled.
  uint64_t CompilesOfARedraw() const {
    // CompileCount is a counter shared by all rendering objects, so its difference over one Grab
    // counts the display lists that this redraw compiled. 0 means every cached list was reused.
    const uint64_t before = CRenderingObject::CompileCount();
    Grab();
    return CRenderingObject::CompileCount() - before;
  }
  // Element 2 is the G02 half circle; the number of its polyline points depends on the arc
  // precision.
  size_t ArcPoints() const { return static_cast<const CZtNcCodeArc*>(path->codes.codes[2])->points.size(); }

  // Holds path.nc for the lifetime of the fixture.
  testsupport::TempDir folder;
  TP* path = nullptr;
};

TEST_F(ToolPathPropertyDialogTest, EachCommandOpensOneDialogPerPathAndClosingThePathClosesThem) {
  const struct {
    int command;
    int kind;
    const char16_t* caption;
  } cases[] = {
      {cmd::kTreeArcPrecision, kDialogArcPrecision, u"円弧描画精度"},
      {cmd::kTreeMachiningStartPoint, kDialogMachiningStartPoint, u"加工開始点"},
      {cmd::kTreeRapidFeedrate, kDialogRapidFeedrate, u"早送り速度"},
      {cmd::kTreeToolPathColor, kDialogToolPathLineColor, u"線の色"},
  };
  // QPointer turns null once its dialog is deleted, which lets the test see the dialogs close
  // without touching freed objects.
  std::vector<QPointer<CDialogRenderingObject>> open;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto* dialog = Open<CDialogRenderingObject>(c.command, c.kind);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(c.caption));
    // The dialog must be at least its minimum size hint in both directions, so none of its content
    // is cut off.
    EXPECT_LE(dialog->minimumSizeHint().width(), dialog->width());
    EXPECT_LE(dialog->minimumSizeHint().height(), dialog->height());
    Shot(dialog->grab().toImage(), QStringLiteral("tool-path-dialog-%1").arg(c.kind));
    // The same command again brings the open dialog back.
    RunMenuCommand(c.command);
    EXPECT_EQ(path->FindDialog(c.kind), dialog);
    open.push_back(dialog);
  }
  // One dialog per kind, because repeating a command brought back the open dialog rather than
  // adding a second one.
  EXPECT_EQ(path->dialogs.size(), 4u);

  RunMenuCommand(cmd::kTreeClose);
  // Polled, because the dialogs may go away only after events that follow the close command.
  EXPECT_TRUE(guitest::WaitFor(
      [&] { return std::all_of(open.begin(), open.end(), [](const auto& d) { return d.isNull(); }); }));
  EXPECT_TRUE(Tree()->IsEmpty());
}

TEST_F(ToolPathPropertyDialogTest, TypedPrecisionStartPointAndRapidFeedrateReachThePath) {
  auto* precision = Open<CDialogToolPathArcPrecision>(cmd::kTreeArcPrecision, kDialogArcPrecision);
  auto* start =
      Open<CDialogToolPathMachiningStartPoint>(cmd::kTreeMachiningStartPoint, kDialogMachiningStartPoint);
  auto* rapid = Open<CDialogToolPathRapidFeedrate>(cmd::kTreeRapidFeedrate, kDialogRapidFeedrate);
  ASSERT_TRUE(precision && start && rapid);
  // These are the template's values: precision 0.001, start Z 200 and rapid feedrate 16000.
  EXPECT_EQ(precision->Precision()->text(), QStringLiteral("0.001"));
  EXPECT_EQ(start->Coordinate(2)->text(), QStringLiteral("200"));
  EXPECT_EQ(rapid->Feedrate()->text(), QStringLiteral("16000"));

  // An untouched "適用" keeps every display list.
  Grab();
  // The Grab above compiles the lists first, so any compile counted next comes from the apply
  // clicks alone.
  for (CDialogRenderingObject* dialog :
       {static_cast<CDialogRenderingObject*>(precision), static_cast<CDialogRenderingObject*>(start),
        static_cast<CDialogRenderingObject*>(rapid)})
    Click(dialog, "apply");
  EXPECT_EQ(CompilesOfARedraw(), 0u);
  EXPECT_TRUE(recorder.messages.isEmpty());

  // Taken at precision 0.001; the coarser 0.5 must give fewer points and a recompile.
  const size_t finePoints = ArcPoints();
  Type(precision->Precision(), QStringLiteral("0.5"));
  Click(precision, "apply");
  EXPECT_EQ(path->codes.arcPrecision, 0.5f);
  EXPECT_LT(ArcPoints(), finePoints) << "the half circle has fewer chords";
  EXPECT_GT(CompilesOfARedraw(), 0u) << "and is drawn anew";

  Type(rapid->Feedrate(), QStringLiteral("8000"));
  Click(rapid, "apply");
  EXPECT_EQ(path->codes.rapidFeedrate, 8000.0f);
  // Element 3 is the G00 move up, so it takes the new rapid feedrate.
  EXPECT_EQ(path->codes.codes[3]->feedrate, 8000.0f) << "the G00 moves take it";
  EXPECT_NE(path->GetInformationText().find(L"早送り速度[mm/min] :   8000\r\n"), std::wstring::npos);

  Type(start->Coordinate(0), QStringLiteral("5"));
  Type(start->Coordinate(1), QStringLiteral("-3.5"));
  Type(start->Coordinate(2), QStringLiteral("100"));
  Click(start, "apply");
  EXPECT_EQ(path->codes.startPoint, (CZtNcPoint{5.0f, -3.5f, 100.0f}));
  // Index 4 equals the element count, which names the machining start point.
  EXPECT_EQ(path->GetPointByIndex(4), (TZtVector3<float>{5.0f, -3.5f, 100.0f}));
  EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ToolPathPropertyDialogTest, RefusedFieldsAndAnArcPrecisionBeyondTheMemoryLimitChangeNothing) {
  auto* precision = Open<CDialogToolPathArcPrecision>(cmd::kTreeArcPrecision, kDialogArcPrecision);
  auto* start =
      Open<CDialogToolPathMachiningStartPoint>(cmd::kTreeMachiningStartPoint, kDialogMachiningStartPoint);
  auto* rapid = Open<CDialogToolPathRapidFeedrate>(cmd::kTreeRapidFeedrate, kDialogRapidFeedrate);
  ASSERT_TRUE(precision && start && rapid);
  const QString tooFine = QStringLiteral("0.000001 から 1000000 までの数値を入力してください。");
  const QString farAway = QStringLiteral("-1000000 から 1000000 までの数値を入力してください。");
  const QString rapidRange = QStringLiteral("1 から 1000000000 までの数値を入力してください。");
  struct Case {
    CDialogRenderingObject* dialog;
    QLineEdit* edit;
    const char* text;
    QString message;
  };
  const Case cases[] = {
      {precision, precision->Precision(), "abc", kNotANumber},
      {precision, precision->Precision(), "0", tooFine},
      {precision, precision->Precision(), "-0.01", tooFine},
      {precision, precision->Precision(), "nan", kNotANumber},
      {rapid, rapid->Feedrate(), "", kNotANumber},
      {rapid, rapid->Feedrate(), "inf", kNotANumber},
      {rapid, rapid->Feedrate(), "0", rapidRange},
      {rapid, rapid->Feedrate(), "1e39", kNotANumber},
      {start, start->Coordinate(1), "1e7", farAway},
      {start, start->Coordinate(2), "1,5", kNotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared so each case sees only its own message.
    recorder.messages.clear();
    // The X of the start point is typed too: a refused Y or Z must keep it out.
    Type(start->Coordinate(0), QStringLiteral("7"));
    // The expected messages show the limits: precision 0 and -0.01 fall below 0.000001, a rapid
    // feedrate of 0 falls below 1, and 1e7 lies outside ±1000000.
    Type(c.edit, QString::fromLatin1(c.text));
    Click(c.dialog, "apply");
    EXPECT_EQ(recorder.messages, QStringList{c.message});
    EXPECT_EQ(path->codes.arcPrecision, 0.001f);
    EXPECT_EQ(path->codes.rapidFeedrate, 16000.0f);
    EXPECT_EQ(path->codes.startPoint, (CZtNcPoint{0.0f, 0.0f, 200.0f}));
    EXPECT_EQ(c.dialog->focusWidget(), c.edit) << "the refused field takes the focus";
    // Each field gets back a valid value. Otherwise a bad Y left from one case would produce the
    // message in a later case that applies the same dialog for Z.
    c.edit->setText(c.edit == precision->Precision() ? QStringLiteral("0.001")
                    : c.edit == rapid->Feedrate()    ? QStringLiteral("16000")
                                                     : QStringLiteral("0"));
    start->Coordinate(0)->setText(QStringLiteral("0"));
  }

  // Polylines that do not fit into the program's memory keep the old ones.
  const size_t points = ArcPoints();
  // A limit of 1 leaves no room for the finer polyline that precision 0.0001 needs, so the apply
  // must be refused. The old precision and the old points stay in place.
  path->codes.SetMemoryLimit(1);
  recorder.messages.clear();
  Type(precision->Precision(), QStringLiteral("0.0001"));
  Click(precision, "apply");
  ASSERT_EQ(recorder.messages.size(), 1);
  EXPECT_EQ(recorder.messages[0],
            QStringLiteral("この円弧描画精度では円弧の点がメモリの上限に収まりません。\n"
                           "円弧描画精度を大きくしてください。"));
  EXPECT_EQ(path->codes.arcPrecision, 0.001f);
  EXPECT_EQ(ArcPoints(), points);
  // The view still draws the path.
  EXPECT_FALSE(Grab().isNull());
}

// The dialog opens on the template's mode. The band pages are filled from the template's borders,
// such as 15000 for feedrate border 6 and 0.01 for length border 0.
TEST_F(ToolPathPropertyDialogTest, LineColourShowsThePageOfTheModeAndAppliesEveryPage) {
  auto* dialog = Open<CDialogToolPathLineColor>(cmd::kTreeToolPathColor, kDialogToolPathLineColor);
  ASSERT_NE(dialog, nullptr);
  QComboBox* mode = dialog->Mode();
  EXPECT_EQ(mode->currentText(), QStringLiteral("コード別")) << "the template's mode";
  EXPECT_TRUE(dialog->Page(TP::kByCode)->isVisible());
  EXPECT_EQ(Child<QLineEdit>(dialog->Page(TP::kByFeedrate), "border6")->text(), QStringLiteral("15000"));
  EXPECT_EQ(Child<QLineEdit>(dialog->Page(TP::kByLength), "border0")->text(), QStringLiteral("0.01"));

  // Single colour.
  SelectEntry(mode, TP::kSingleColor);
  // Exactly one page is visible: the page of the chosen mode.
  for (int m = 0; m < 4; ++m) EXPECT_EQ(dialog->Page(m)->isVisible(), m == TP::kSingleColor) << m;
  auto* single = static_cast<CFormviewToolPathSingleColor*>(dialog->Page(TP::kSingleColor));
  // Rows 0 to 2 hold red, green and blue, which gives MakeColorRef(10, 20, 30) after a successful
  // apply.
  Type(single->Color()->Row(0)->Edit(), QStringLiteral("10"));
  Type(single->Color()->Row(1)->Edit(), QStringLiteral("20"));
  Type(single->Color()->Row(2)->Edit(), QStringLiteral("30"));
  // By code: G01's colour, G02 hidden.
  SelectEntry(mode, TP::kByCode);
  auto* code = static_cast<CFormviewToolPathCodeColor*>(dialog->Page(TP::kByCode));
  ChooseColor(code->Swatch(1), 0x123456);
  // Hiding G02 clears bit 2 of the code mask: 0x40F becomes 0x40B.
  Toggle(code->Shown(2));
  // By feedrate: the first border, the last band hidden.
  SelectEntry(mode, TP::kByFeedrate);
  auto* feedrate = static_cast<CFormviewToolPathBands*>(dialog->Page(TP::kByFeedrate));
  Type(feedrate->Border(0), QStringLiteral("25"));
  // Hiding band 7 clears bit 7 of the feedrate mask: 0x4FF becomes 0x47F.
  Toggle(feedrate->Shown(7));
  // By length: the last border and a band colour.
  SelectEntry(mode, TP::kByLength);
  auto* length = static_cast<CFormviewToolPathBands*>(dialog->Page(TP::kByLength));
  Type(length->Border(6), QStringLiteral("5000"));
  ChooseColor(length->Swatch(3), 0x00A0B0);

  for (int m = 0; m < 4; ++m) {
    SelectEntry(mode, m);
    Shot(dialog->grab().toImage(), QStringLiteral("tool-path-line-colour-%1").arg(m));
  }

  // A refused border stops everything and shows its page.
  SelectEntry(mode, TP::kByFeedrate);
  // The bad border sits on the length page while the feedrate page is shown. The apply refuses it,
  // switches to the length page and applies nothing, so the mode, colours, borders and masks keep
  // the template's values.
  Type(length->Border(2), QStringLiteral("x"));
  Click(dialog, "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNotANumber});
  EXPECT_EQ(mode->currentIndex(), TP::kByLength);
  EXPECT_TRUE(length->isVisible());
  EXPECT_EQ(path->lineColorMode, TP::kByCode);
  EXPECT_EQ(path->GetLineColor(), 0xC0C0C0u);
  EXPECT_EQ(path->GetCodeColor(1), 0xFF0000u);
  EXPECT_EQ(path->feedrateBorders[0], 50.0f);
  EXPECT_EQ(path->renderLineBitCode, 0x40Fu);

  recorder.messages.clear();
  Type(length->Border(2), QStringLiteral("1"));
  // After the fix, one apply writes every page and not only the page that is shown. Feedrate
  // border 1 and the length mask keep their earlier values because they were not edited.
  SelectEntry(mode, TP::kByFeedrate);
  Click(dialog, "apply");
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(path->lineColorMode, TP::kByFeedrate);
  EXPECT_EQ(path->GetLineColor(), MakeColorRef(10, 20, 30));
  EXPECT_EQ(path->GetCodeColor(1), 0x123456u);
  EXPECT_EQ(path->GetCodeColor(0), 0x0000FFu);
  EXPECT_EQ(path->renderLineBitCode, 0x40Bu);
  EXPECT_EQ(path->feedrateBorders[0], 25.0f);
  EXPECT_EQ(path->feedrateBorders[1], 100.0f);
  EXPECT_EQ(path->renderLineBitFeedrate, 0x47Fu);
  EXPECT_EQ(path->lengthBorders[6], 5000.0f);
  EXPECT_EQ(path->GetLengthColor(3), 0x00A0B0u);
  EXPECT_EQ(path->renderLineBitLength, 0x4FFu);
  // The feed move at F100 falls into band 2 now (100 <= F < 500).
  EXPECT_EQ(path->GetColorClass(1), 2);
}

// ---- the template's pages in the options dialog ------------------------------

class ToolPathColorOptionTest : public ProgramTest {
protected:
  // Opens the options from the menu item, runs work on the open dialog,
  // then presses button ("ok" or "cancel").
  void RunOptions(const std::function<void(CDialogOption&)>& work, const char* button) {
    // The handler is installed before the menu action because triggering the action opens the
    // options dialog. Any popup that is not a CDialogOption is ignored.
    bool ran = false;
    guitest::WhenPopupOpens([&](QWidget* popup) {
      auto* dialog = qobject_cast<CDialogOption*>(popup);
      if (!dialog) return;
      ran = true;
      work(*dialog);
      QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
      // If the pressed button left the dialog open, reject closes it, so the options dialog does
      // not stay open after the test's edits.
      if (dialog->isVisible()) dialog->reject();
    });
    Action(cmd::kOptions)->trigger();
    EXPECT_TRUE(ran);
  }
  template <typename Page>
  static Page* Show(CDialogOption& dialog, const char16_t* item) {
    // Pages are addressed by the tree path under the tool path branch. SelectPage reports an
    // unknown path, and the dynamic_cast checks the page class.
    const QString path = QStringLiteral("ツールパス/") + QString::fromUtf16(item);
    EXPECT_TRUE(dialog.SelectPage(path)) << path.toStdString();
    auto* page = dynamic_cast<Page*>(dialog.Page(path));
    EXPECT_NE(page, nullptr) << path.toStdString();
    return page;
  }
  // Edits one value on each of the four pages.
  static void EditEveryPage(CDialogOption& dialog) {
    // Each page is shown before it is edited, and an edit is skipped when its page is missing.
    // Setting single-colour green to 0 turns 0xC0C0C0 into 0xC000C0. Hiding G00 clears bit 0 of
    // the code mask, giving 0x40E. Hiding length band 7 gives 0x47F.
    if (auto* single = Show<CFormviewToolPathSingleColor>(dialog, u"デフォルト単色"))
      Type(single->Color()->Row(1)->Edit(), QStringLiteral("0"));
    if (auto* code = Show<CFormviewToolPathCodeColor>(dialog, u"デフォルトコード別色"))
      Toggle(code->Shown(0));
    if (auto* feedrate = Show<CFormviewToolPathBands>(dialog, u"デフォルト速度別色"))
      Type(feedrate->Border(3), QStringLiteral("2000"));
    if (auto* length = Show<CFormviewToolPathBands>(dialog, u"デフォルト長さ別色")) Toggle(length->Shown(7));
  }
};

TEST_F(ToolPathColorOptionTest, TheTemplatePagesWriteOnOkAndCancelDropsTheEdits) {
  Start();
  // The edits act on the template that the rendering object manager holds, not on a loaded path.
  auto* templ = dynamic_cast<TP*>(CManagerRenderingObject::GetInstance()->toolPathDefault.get());
  ASSERT_NE(templ, nullptr);

  RunOptions(
      [](CDialogOption& dialog) {
        // Lists the children of the tool path branch; only the first five are checked, in order.
        QStringList items;
        const QList<QTreeWidgetItem*> found =
            dialog.Tree()->findItems(QStringLiteral("ツールパス"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        for (int i = 0; i < found[0]->childCount(); ++i) items << found[0]->child(i)->text(0);
        EXPECT_EQ(items.mid(0, 5),
                  (QStringList{QStringLiteral("デフォルト"), QStringLiteral("デフォルト単色"),
                               QStringLiteral("デフォルトコード別色"), QStringLiteral("デフォルト速度別色"),
                               QStringLiteral("デフォルト長さ別色")}));
        EditEveryPage(dialog);
      },
      "cancel");
  // After cancel, every edited value still holds the template's original value.
  EXPECT_EQ(templ->GetLineColor(), 0xC0C0C0u);
  EXPECT_EQ(templ->renderLineBitCode, 0x40Fu);
  EXPECT_EQ(templ->feedrateBorders[3], 1000.0f);
  EXPECT_EQ(templ->renderLineBitLength, 0x4FFu);

  RunOptions(EditEveryPage, "ok");
  EXPECT_EQ(templ->GetLineColor(), 0xC000C0u);
  EXPECT_EQ(templ->renderLineBitCode, 0x40Eu);
  EXPECT_EQ(templ->feedrateBorders[3], 2000.0f);
  EXPECT_EQ(templ->renderLineBitLength, 0x47Fu);
  // None of the four pages sets the mode, so it stays by code.
  EXPECT_EQ(templ->lineColorMode, TP::kByCode) << "the mode is the デフォルト page's";
}

}  // namespace
