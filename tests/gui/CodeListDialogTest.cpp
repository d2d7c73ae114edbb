// The code list of a tool path in the running NC product: opened from the
// object tree, driven with real clicks and keys on its buttons and rows,
// and told about picks in the view.
//
// The program has ten lines (N: non-cutting, C: cutting):
//   0 N  G90 G00 X0. Y0. Z5.     5 N  X20.
//   1 C  G01 Z-1. F300.          6 C  G01 Z-1.
//   2 C  X10.                    7 C  X40.
//   3 C  Y10.                    8 N  G00 Z5.
//   4 N  G00 Z5.                 9 N  X0. Y0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "nc/ui/DialogCodeList.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;
using CodeList = CDialogRenderingObjectCodeList;
using States = CodeList::ButtonStates;

// Enabled flags of the five replay buttons, in the order the tests use them: step back, replay
// back, stop, replay forward, step forward. At the last line (kAllDrawn) stepping forward is off.
// At the first line (kAtFirstLine) both backward buttons are off. While replaying (kReplaying)
// only stop is on.
constexpr States kAllDrawn{true, true, false, true, false};
constexpr States kIdle{true, true, false, true, true};
constexpr States kAtFirstLine{false, false, false, true, true};
constexpr States kReplaying{false, false, true, false, false};

// The table above as text, one line per newline, so row r of the list and element r of the tool
// path are program line r counted from zero.
const char kProgram[] =
    "G90 G00 X0. Y0. Z5.\nG01 Z-1. F300.\nX10.\nY10.\nG00 Z5.\nX20.\nG01 Z-1.\nX40.\nG00 Z5.\nX0. Y0.\n";

// Turns the flags into a string of '1' and '0' (kIdle gives "11011"), so a failed comparison shows
// which button differs.
std::string Text(const States& s) {
  std::string text;
  for (bool on : s) text += on ? '1' : '0';
  return text;
}

// Drives the code list of the imported program with real mouse and key events. An ASSERT inside
// one of these helpers ends only that helper, not the test.
class CodeListTest : public ProgramTest {
protected:
  // Starts the program with the ten-line program imported.
  void StartWithProgram() {
    // The import goes through the frame's filesDropped signal, the same road as a drop from a file
    // manager. The recorded messages are joined into the failure text, so a refused import shows
    // why.
    Start();
    testsupport::WriteFile(m_folder.File("pocket.nc"), kProgram);
    emit app->Frame()->filesDropped(
        {QUrl::fromLocalFile(QString::fromStdString(m_folder.File("pocket.nc")))});
    ASSERT_EQ(Tree()->topLevelItemCount(), 1) << recorder.messages.join(" | ").toStdString();
    ASSERT_NE(Path(), nullptr);
    ASSERT_EQ(Path()->ElementCount(), 10);
  }

  // Returns nullptr when the first object is missing or is not a tool path; the dynamic_cast is
  // the check.
  CRenderingObjectToolPath* Path() const { return dynamic_cast<CRenderingObjectToolPath*>(ObjectAt(0)); }
  // The code list registered on the tool path under kDialogCodeList, or nullptr when none is open,
  // so a test can look for a dialog without opening one.
  CodeList* Open() const { return dynamic_cast<CodeList*>(Path()->FindDialog(kDialogCodeList)); }

  // "コードリスト..." from the tool path's context menu in the object tree.
  CodeList* OpenFromTree() {
    QTreeWidgetItem* item = Tree()->topLevelItem(0);
    QWidget* viewport = Tree()->viewport();
    const QPoint at = Tree()->LabelRect(item).center();
    // The press comes first, as with a real right click; aiming at the label's centre keeps it on
    // the item's text.
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    // Armed before the context menu event is sent, so it is in place when the menu appears. If the
    // entry is not in the menu, the menu is closed and the test does not wait on it.
    guitest::WhenPopupOpens([](QWidget* popup) {
      auto* menu = qobject_cast<QMenu*>(popup);
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("コードリスト...")) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          return;
        }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    // Lets the chosen command create and show the dialog before it is looked up.
    QApplication::processEvents();
    CodeList* dialog = Open();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used in a
    // function that returns a pointer.
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }

  static QPoint RowCentre(CodeList* dialog, int row) {
    QTableView* list = dialog->List();
    // Scrolling first puts the row's visual rectangle inside the viewport; column 1 holds the code
    // text.
    list->scrollTo(list->model()->index(row, 0));
    return list->visualRect(list->model()->index(row, 1)).center();
  }
  static void ClickRow(CodeList* dialog, int row) {
    QTest::mouseClick(dialog->List()->viewport(), Qt::LeftButton, {}, RowCentre(dialog, row));
  }
  // What a double click delivers: press, release, double click, release.
  static void DoubleClickRow(CodeList* dialog, int row) {
    QWidget* viewport = dialog->List()->viewport();
    const QPoint at = RowCentre(dialog, row);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  }
  static void Click(CodeList* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    // A missing button fails and returns from Click only; the test then goes on without the click.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Right-clicks at pos in the list's viewport; chooses choice from the
  // menu that opens and returns its title and its items' texts.
  static QStringList ContextMenuAt(CodeList* dialog, QPoint pos, const QString& choice) {
    QWidget* viewport = dialog->List()->viewport();
    QStringList seen;
    QTest::mousePress(viewport, Qt::RightButton, {}, pos);
    guitest::WhenPopupOpens([&](QWidget* popup) {
      auto* menu = qobject_cast<QMenu*>(popup);
      if (!menu) return;
      // The returned list holds the title first, then each entry's text. Separators are left out,
      // so it compares against plain texts.
      seen << menu->title();
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        seen << action->text();
        if (action->text() == choice) chosen = action;
      }
      // Clicking at the entry's own geometry runs it as a user would. With no match the menu just
      // closes and the range stays as it was.
      if (chosen)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
      else
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, pos);
    QApplication::processEvents();
    return seen;
  }

  // The draw range, the buttons and the grey rows agree with start..end.
  void ExpectState(CodeList* dialog, int start, int end, const States& buttons, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Path()->drawStartLine, start);
    EXPECT_EQ(Path()->drawEndLine, end);
    EXPECT_EQ(Text(dialog->EnabledButtons()), Text(buttons));
    // Every row is checked. A row counts as grey only when its foreground is exactly 0x808080, and
    // a row with no foreground counts as not grey. With start 4 and end 5, rows 0 to 3 and 6 to 9
    // must be grey.
    QAbstractItemModel* model = dialog->List()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QVariant foreground = model->index(row, 1).data(Qt::ForegroundRole);
      const bool grey =
          foreground.isValid() && foreground.value<QBrush>().color() == QColor(0x80, 0x80, 0x80);
      EXPECT_EQ(grey, row < start || row > end) << "row " << row;
    }
  }

  static void SetSettings(CodeList* dialog, int unit, uint32_t stepCount, uint32_t trailCount,
                          double interval = 0.5) {
    // Sets the replay settings on the dialog directly, bypassing the settings dialog. The default
    // interval 0.5 is the value the settings dialog shows on opening.
    CodeListReplaySettings settings;
    settings.stepUnit = unit;
    settings.stepCount = stepCount;
    settings.trailCount = trailCount;
    settings.updateInterval = interval;
    dialog->SetSettings(settings);
  }

  testsupport::TempDir m_folder;
};

TEST_F(CodeListTest, OpensFromTheTreeOncePerObjectListsEveryLineAndClosesWithTheObject) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("pocket.nc"));
  QAbstractItemModel* model = dialog->List()->model();
  // One row per program line. The line column is 1-based and right-aligned to five characters, so
  // row 0 shows "    1" and row 9 shows "   10".
  ASSERT_EQ(model->rowCount(), 10);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("行"));
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("コード"));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("    1"));
  EXPECT_EQ(model->index(9, 0).data().toString(), QStringLiteral("   10"));
  EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("G01 Z-1. F300."));
  ExpectState(dialog, 0, 9, kAllDrawn, "opened");
  const QStringList tips = {QStringLiteral("手動逆送り"), QStringLiteral("自動逆送り"),
                            QStringLiteral("停止"), QStringLiteral("自動順送り"),
                            QStringLiteral("手動順送り")};
  // Tooltip k belongs to ReplayButton(k), the same order the States constants follow.
  for (int k = 0; k < CodeList::kReplayButtonCount; ++k)
    EXPECT_EQ(dialog->Button(CodeList::ReplayButton(k))->toolTip(), tips[k]);

  // A second "コードリスト..." brings the open one to the front.
  EXPECT_EQ(OpenFromTree(), dialog);

  // The QPointer turns null once the dialog is deleted, so the wait sees the deletion without
  // touching a dangling pointer. WaitFor allows for the deletion happening later in the event
  // loop.
  QPointer<CodeList> watched(dialog);
  Tree()->SelectOnly(Tree()->topLevelItem(0));
  ASSERT_TRUE(app->Frame()->ObjectTreePane()->OnCommand(cmd::kTreeClose));
  EXPECT_TRUE(guitest::WaitFor([&] { return watched.isNull(); }));
}

TEST_F(CodeListTest, ButtonsMoveTheRangeAndGreyTheLinesOutsideIt) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  // Steps of three lines with no trail. From the first line the end goes 0, 3, 6, 9, the third
  // step reaching the last line, and stepping back retraces 6, 3, 0.
  SetSettings(dialog, kStepLines, 3, 0);

  Click(dialog, "stepForward");  // disabled at the last line
  ExpectState(dialog, 0, 9, kAllDrawn, "disabled step");
  Click(dialog, "firstLine");
  ExpectState(dialog, 0, 0, kAtFirstLine, "先頭行");
  Click(dialog, "stepForward");
  ExpectState(dialog, 0, 3, kIdle, "first step");
  Click(dialog, "stepForward");
  ExpectState(dialog, 0, 6, kIdle, "second step");
  Click(dialog, "stepForward");
  ExpectState(dialog, 0, 9, kAllDrawn, "third step reaches the end");
  Click(dialog, "stepBackward");
  ExpectState(dialog, 0, 6, kIdle, "step back");
  Click(dialog, "stepBackward");
  Click(dialog, "stepBackward");
  ExpectState(dialog, 0, 0, kAtFirstLine, "back at the first line");
  Click(dialog, "drawAll");
  ExpectState(dialog, 0, 9, kAllDrawn, "全描画");

  // A trail of two lines keeps the start two lines behind the end.
  SetSettings(dialog, kStepLines, 1, 2);
  Click(dialog, "firstLine");
  for (int k = 0; k < 5; ++k) Click(dialog, "stepForward");
  ExpectState(dialog, 4, 5, kIdle, "trail of two");
  ClickRow(dialog, 5);
  Shot(dialog->grab().toImage(), QStringLiteral("code_list"));
}

TEST_F(CodeListTest, ReplayRunsToTheEndOnItsTimerAndStopRestoresTheButtons) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  // Cutting sections end at lines 3, 7 and then the last line.
  SetSettings(dialog, kStepCuttingSection, 1, 0, 0.02);
  // Each dataChanged of the list model records the end line, giving one entry per replay step.
  std::vector<int> ends;
  QObject::connect(dialog->List()->model(), &QAbstractItemModel::dataChanged,
                   [&] { ends.push_back(Path()->drawEndLine); });

  Click(dialog, "replayForward");  // from the last line it starts over
  EXPECT_EQ(dialog->ReplayState(), CodeList::kReplayingForward);
  EXPECT_EQ(Text(dialog->EnabledButtons()), Text(kReplaying));
  ASSERT_TRUE(guitest::WaitFor([&] { return dialog->ReplayState() == CodeList::kStopped; }));
  EXPECT_EQ(ends, (std::vector<int>{0, 3, 7, 9}));
  ExpectState(dialog, 0, 9, kAllDrawn, "replayed to the end");
  EXPECT_TRUE(dialog->List()->visualRect(dialog->List()->model()->index(9, 0)).isValid());

  // Backwards, stopped by hand before it gets anywhere.
  SetSettings(dialog, kStepLines, 1, 0, 60.0);
  // A 60 s interval keeps the timer from firing during the test, so the range seen is the one the
  // click sets by itself: one line back, from 9 to 8.
  Click(dialog, "replayBackward");
  EXPECT_EQ(dialog->ReplayState(), CodeList::kReplayingBackward);
  ExpectState(dialog, 0, 8, kReplaying, "replaying backwards");
  Click(dialog, "stop");
  EXPECT_EQ(dialog->ReplayState(), CodeList::kStopped);
  ExpectState(dialog, 0, 8, kIdle, "stopped");

  // A command stops a running replay too.
  Click(dialog, "replayBackward");
  Click(dialog, "firstLine");
  EXPECT_EQ(dialog->ReplayState(), CodeList::kStopped);
  ExpectState(dialog, 0, 0, kAtFirstLine, "先頭行 during a replay");
}

TEST_F(CodeListTest, TheContextMenuFollowsTheRowAndItsCommandsSetTheRange) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  const QString start = QStringLiteral("この行を描画開始行にする");
  const QString end = QStringLiteral("この行を描画終了行にする");
  const QString only = QStringLiteral("この行以外を非描画");
  const QString all = QStringLiteral("すべての行を描画");

  // Row 5 lies inside 0..9, so all four entries are offered; choosing the start entry gives 5..9.
  EXPECT_EQ(ContextMenuAt(dialog, RowCentre(dialog, 5), start),
            (QStringList{QStringLiteral("[描画行]"), start, end, only, all}));
  ExpectState(dialog, 5, 9, kAllDrawn, "start line 5");
  // Row 2 lies before start 5, so the end entry is not offered; drawing only that line gives 2..2.
  EXPECT_EQ(ContextMenuAt(dialog, RowCentre(dialog, 2), only),
            (QStringList{QStringLiteral("[前方非描画行]"), start, only, all}));
  ExpectState(dialog, 2, 2, kIdle, "only line 2");
  // Row 7 lies after end 2, so the start entry is not offered; making it the end widens the range
  // to 2..7.
  EXPECT_EQ(ContextMenuAt(dialog, RowCentre(dialog, 7), end),
            (QStringList{QStringLiteral("[後方非描画行]"), end, only, all}));
  ExpectState(dialog, 2, 7, kIdle, "end line 7");
  // Below the last row no row is selected.
  QTableView* list = dialog->List();
  // A point ten pixels below the last row's bottom, in the code column. The assertion keeps it
  // inside the viewport, so the right click lands on the list's empty area.
  const QPoint beside(RowCentre(dialog, 9).x(), list->visualRect(list->model()->index(9, 0)).bottom() + 10);
  ASSERT_LT(beside.y(), list->viewport()->height());
  EXPECT_EQ(ContextMenuAt(dialog, beside, all), (QStringList{QStringLiteral("[アイテム外]"), all}));
  EXPECT_EQ(dialog->SelectedRow(), -1);
  ExpectState(dialog, 0, 9, kAllDrawn, "all lines");
}

TEST_F(CodeListTest, DoubleClickOrSpaceOnARowOutsideTheRangeWidensIt) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  // Starts from 4..4 so there are rows on both sides of the range.
  ContextMenuAt(dialog, RowCentre(dialog, 4), QStringLiteral("この行以外を非描画"));
  ExpectState(dialog, 4, 4, kIdle, "line 4 only");
  // Row 1 lies before the range and becomes its start, row 8 lies after it and becomes its end,
  // and row 5 lies inside and leaves 1..8 as it was.
  DoubleClickRow(dialog, 1);
  ExpectState(dialog, 1, 4, kIdle, "double click before");
  DoubleClickRow(dialog, 8);
  ExpectState(dialog, 1, 8, kIdle, "double click after");
  DoubleClickRow(dialog, 5);
  ExpectState(dialog, 1, 8, kIdle, "double click inside");
  // Space acts on the selected row as the double click does: row 0 moves the start down to 0, and
  // row 9 moves the end up to 9.
  ClickRow(dialog, 0);
  QTest::keyClick(dialog->List(), Qt::Key_Space);
  ExpectState(dialog, 0, 8, kIdle, "space before");
  ClickRow(dialog, 9);
  QTest::keyClick(dialog->List(), Qt::Key_Space);
  ExpectState(dialog, 0, 9, kIdle, "space after");
}

TEST_F(CodeListTest, EnterNeverClosesTheDialogAndEscapeDoes) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  QPointer<CodeList> watched(dialog);
  // The dialog must be the active window for the key clicks below to reach it.
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  ClickRow(dialog, 3);
  // Return on the list and Enter on the focused firstLine button must neither close the dialog nor
  // press the button, so the range stays 0..9.
  QTest::keyClick(dialog->List(), Qt::Key_Return);
  auto* first = dialog->findChild<QPushButton*>(QStringLiteral("firstLine"));
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Enter);
  QApplication::processEvents();
  ASSERT_FALSE(watched.isNull());
  EXPECT_TRUE(dialog->isVisible());
  ExpectState(dialog, 0, 9, kAllDrawn, "Enter pressed no button");
  // Escape closes the dialog and deletes it; the QPointer shows when.
  QTest::keyClick(dialog->List(), Qt::Key_Escape);
  EXPECT_TRUE(guitest::WaitFor([&] { return watched.isNull(); }));
}

TEST_F(CodeListTest, TheSettingsDialogRefusesTextThatIsNoNumberAndStoresWhatOkReads) {
  StartWithProgram();
  CodeList* dialog = OpenFromTree();
  ASSERT_NE(dialog, nullptr);
  QStringList shown;
  bool stayedOpen = false;
  // Runs when the settings dialog opens from the click on the setting button. Any other popup is
  // closed.
  guitest::WhenPopupOpens([&](QWidget* popup) {
    auto* setting = qobject_cast<CDialogRenderingObjectCodeListSetting*>(popup);
    if (!setting) {
      popup->close();
      return;
    }
    Shot(setting->grab().toImage(), QStringLiteral("code_list_setting"));
    // Records the values shown on opening: title, interval, step count, step-unit text and trail
    // count.
    shown << setting->windowTitle() << setting->UpdateInterval()->text() << setting->StepCount()->text()
          << setting->StepUnit()->currentText() << setting->TrailCount()->text();
    const auto type = [](QLineEdit* edit, const QString& text) {
      edit->selectAll();
      QTest::keyClicks(edit, text);
    };
    // OK with "2.5" as the step count is refused. One message is recorded and the dialog stays
    // open.
    type(setting->StepCount(), QStringLiteral("2.5"));
    QTest::mouseClick(setting->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    stayedOpen = setting->isVisible();
    type(setting->UpdateInterval(), QStringLiteral("0.25"));
    type(setting->StepCount(), QStringLiteral("4"));
    // Index 0 of the step-unit box is the line unit, as the kStepLines check below expects.
    setting->StepUnit()->setCurrentIndex(0);
    type(setting->TrailCount(), QStringLiteral("3"));
    QTest::mouseClick(setting->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
  });
  Click(dialog, "setting");
  EXPECT_EQ(shown,
            (QStringList{QStringLiteral("コードリスト設定"), QStringLiteral("0.5"), QStringLiteral("1"),
                         QStringLiteral("非切削-切削区間"), QStringLiteral("0")}));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("数値を入力してください。")});
  EXPECT_EQ(dialog->Settings().updateInterval, 0.25);
  EXPECT_EQ(dialog->Settings().stepCount, 4u);
  EXPECT_EQ(dialog->Settings().stepUnit, kStepLines);
  EXPECT_EQ(dialog->Settings().trailCount, 3u);
}

TEST_F(CodeListTest, APickedMoveSelectsItsRowAndAnImportCanOpenTheList) {
  Start();
  // Set before the drop so that the import itself opens the code list.
  View()->Pipeline().showCodeListAfterImport = true;
  testsupport::WriteFile(m_folder.File("pocket.nc"), kProgram);
  emit app->Frame()->filesDropped({QUrl::fromLocalFile(QString::fromStdString(m_folder.File("pocket.nc")))});
  ASSERT_NE(Path(), nullptr);
  CodeList* dialog = Open();
  ASSERT_NE(dialog, nullptr) << "opened by the import";
  EXPECT_TRUE(dialog->isVisible());

  // Line 7 runs from (20, 10, -1) to (40, 10, -1): a double click on its
  // middle picks it.
  app->Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
  const QPoint middle = WindowPos(V3{30, 10, -1});
  QTest::mouseDClick(View(), Qt::LeftButton, {}, middle);
  ASSERT_TRUE(guitest::WaitFor([&] { return dialog->SelectedRow() == 7; }))
      << dialog->SelectedRow() << " at " << middle.x() << "," << middle.y();
  QTableView* list = dialog->List();
  // The picked row's code cell must have been scrolled into the viewport.
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(7, 1)).center()));
}

}  // namespace
