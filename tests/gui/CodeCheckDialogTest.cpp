// The code check of a tool path in the running program with the checks
// that ship with it: rows, runs, highlights in the view, the reference value
// dialog; and the template's checks in the settings and the options page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "ProgramTestSupport.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "nc/ui/DialogCodeCheck.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "options/FormviewOptionNcPages.h"
#include "render/ManagerTemporaryObject.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;

// Rapid moves below Z0 at lines 3 and 4, cutting faster than 5000 mm/min at
// lines 2, 5 and 6 (9000 mm/min from line 5 on), and an R arc at line 6.
const char kProgram[] =
    "G90 G00 X0 Y0 Z5.\n"
    "G01 Z-1. F300\n"
    "X40. F6000\n"
    "G00 X60. Z-2.\n"
    "X80.\n"
    "G01 X100. F9000\n"
    "G02 X120. Y0 R10.\n";

// Pixels in the highlight colour.
int HighlightPixels(const QImage& image) {
  // Each pixel adds 1 when red is above 215, green lies between 89 and 167, and blue is below 40.
  // The tests compare counts before and after, so matches that were there before count only as a
  // baseline.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      count += qRed(p) > 215 && std::abs(qGreen(p) - 128) < 40 && qBlue(p) < 40;
    }
  return count;
}

class CodeCheckDialogTest : public ProgramTest {
protected:
  // Each test starts with the program running and the NC program loaded through the drop handler,
  // so the tree holds exactly one tool path.
  void SetUp() override {
    ProgramTest::SetUp();
    Start();
    const std::string path = folder.File("checked.nc");
    testsupport::WriteFile(path, kProgram);
    // Emitting the frame's signal takes the same path as a file the user drops on the window.
    emit app->Frame()->filesDropped({QUrl::fromLocalFile(QString::fromStdString(path))});
    // On failure, the recorded messages are printed to show why the import produced no tree entry.
    ASSERT_EQ(Tree()->topLevelItemCount(), 1) << recorder.messages.join(QStringLiteral("; ")).toStdString();
    toolPath = dynamic_cast<CRenderingObjectToolPath*>(ObjectAt(0));
    ASSERT_NE(toolPath, nullptr);
  }

  // Chooses "コードチェック..." from the path's context menu in the tree.
  CDialogRenderingObjectCodeCheck* OpenCodeCheck() {
    QTreeWidgetItem* item = Tree()->topLevelItem(0);
    QWidget* viewport = Tree()->viewport();
    // The click selects the item at its label before the context menu is requested for it.
    const QPoint at = Tree()->LabelRect(item).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // Registered before the event is sent, so it is ready when the menu appears. A menu without
    // the entry is closed rather than left open.
    guitest::WhenPopupOpens([](QWidget* popup) {
      auto* menu = qobject_cast<QMenu*>(popup);
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("コードチェック...")) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          return;
        }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    // The dialog is found through the tool path, which keeps it under kDialogCodeCheck; null means
    // the menu entry opened nothing.
    auto* dialog = dynamic_cast<CDialogRenderingObjectCodeCheck*>(toolPath->FindDialog(kDialogCodeCheck));
    if (dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }

  // Finds a check's row by its name in the tool path's check list, and the tests use that index as
  // the table row. A missing name records a failure and falls back to row 0 so the test goes on.
  int RowOf(const QString& name) const {
    for (size_t k = 0; k < toolPath->checks.size(); ++k)
      if (toolPath->checks[k].name == name.toStdWString()) return static_cast<int>(k);
    ADD_FAILURE() << "no check " << name.toStdString();
    return 0;
  }

  static QString Cell(CNcCheckList* list, int row, int column) { return list->item(row, column)->text(); }

  static void Click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // A single click first selects the row, so the double click acts on it.
  static void DoubleClickRow(CNcCheckList* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  testsupport::TempDir folder;
  CRenderingObjectToolPath* toolPath = nullptr;
};

TEST_F(CodeCheckDialogTest, RunsTheShippedChecksAndDrawsWhatTheyFoundUntilItCloses) {
  // A QPointer lets the test tell when closing the dialog has deleted it.
  QPointer<CDialogRenderingObjectCodeCheck> dialog = OpenCodeCheck();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->windowTitle(), QString::fromStdWString(toolPath->name));
  CNcCheckList* list = dialog->List();
  ASSERT_EQ(list->rowCount(), 3);
  const int rapid = RowOf(QStringLiteral("早送りでの切り込み"));
  const int feed = RowOf(QStringLiteral("送り速度超過"));
  const int words = RowOf(QStringLiteral("解釈外ワード"));
  EXPECT_EQ(Cell(list, rapid, 1), QStringLiteral("早送り下限Z"));
  EXPECT_EQ(Cell(list, feed, 2), QStringLiteral("5000.0000"));
  EXPECT_EQ(Cell(list, words, 1), QStringLiteral("N/A"));
  EXPECT_EQ(Cell(list, words, 2), QStringLiteral("N/A"));
  // Before any run, every row's count column shows the same unrun mark.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(list, row, 3), QStringLiteral("未"));

  Click(dialog, "runChecks");
  // Counts are right-aligned to five characters: two rapid cuts, three lines faster than 5000
  // mm/min (one at F6000 and two at F9000), and one uninterpreted word.
  EXPECT_EQ(Cell(list, rapid, 3), QStringLiteral("    2"));
  EXPECT_EQ(Cell(list, feed, 3), QStringLiteral("    3"));
  EXPECT_EQ(Cell(list, words, 3), QStringLiteral("    1"));

  // Enter neither closes the dialog nor runs a button.
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  // The main window's shortcuts work while the dialog has the focus: F8
  // fits the view again.
  View()->renderingRate = 0.01f;
  dialog->activateWindow();
  ASSERT_TRUE(guitest::WaitFor([&] { return QApplication::activeWindow() == dialog; }));
  QTest::keyClick(list, Qt::Key_F8);
  EXPECT_TRUE(guitest::WaitFor([&] { return View()->renderingRate != 0.01f; }));

  // The rapid moves into the stock are drawn over the path.
  const int before = HighlightPixels(Grab());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(rapid, 0)).center());
  Click(dialog, "draw");
  CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
  ASSERT_EQ(temporary->displayObjects.size(), 4u);  // two polylines, two points
  // The first polyline ends at the path's point of index 3.
  EXPECT_EQ(temporary->displayObjects[0]->Polyline().back(), toolPath->GetPointByIndex(3));
  const QImage highlighted = Grab();
  Shot(highlighted, QStringLiteral("code_check_highlight"));
  Shot(dialog->grab().toImage(), QStringLiteral("code_check_dialog"));
  EXPECT_GT(HighlightPixels(highlighted), before + 50);

  dialog->close();
  // WaitFor is needed because the dialog is deleted later, from the event loop. Closing must also
  // clear its drawings and bring the view back to no more highlight than the baseline.
  EXPECT_TRUE(guitest::WaitFor([&] { return dialog.isNull(); }));
  EXPECT_TRUE(temporary->IsEmpty());
  EXPECT_LE(HighlightPixels(Grab()), before);
}

TEST_F(CodeCheckDialogTest, TheReferenceValueDialogRefusesTextAndTheNextRunUsesTheNewValue) {
  CDialogRenderingObjectCodeCheck* dialog = OpenCodeCheck();
  ASSERT_NE(dialog, nullptr);
  CNcCheckList* list = dialog->List();
  const int feed = RowOf(QStringLiteral("送り速度超過"));
  const int words = RowOf(QStringLiteral("解釈外ワード"));
  Click(dialog, "runChecks");

  // Text first (refused, the dialog stays), then a number, then OK.
  int refusedBefore = -1;
  // The handler types into the reference dialog while it is open. The text is refused with one
  // message and the dialog stays; then 8500 is accepted.
  guitest::WhenPopupOpens([&](QWidget* popup) {
    auto* reference = qobject_cast<CDialogReferenceValue*>(popup);
    if (!reference) return;
    EXPECT_EQ(reference->findChild<QLabel*>(QStringLiteral("referenceName"))->text(),
              QStringLiteral("送り速度上限"));
    QLineEdit* edit = reference->Edit();
    EXPECT_EQ(edit->text(), QStringLiteral("5000"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("fast"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Read right after the refused Return, so the count shows the refusal produced exactly one
    // message.
    refusedBefore = recorder.messages.size();
    EXPECT_TRUE(reference->isVisible());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("8500"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  DoubleClickRow(list, feed);
  EXPECT_EQ(refusedBefore, 1);
  EXPECT_EQ(recorder.messages.value(0), QStringLiteral("数値を入力してください。"));
  EXPECT_EQ(Cell(list, feed, 2), QStringLiteral("8500.0000"));
  EXPECT_EQ(Cell(list, feed, 3), QStringLiteral("    3")) << "the hits stay until the next run";
  Click(dialog, "runChecks");
  // With a limit of 8500 the F6000 line no longer counts, while the two lines at F9000 still do,
  // so 3 becomes 2.
  EXPECT_EQ(Cell(list, feed, 3), QStringLiteral("    2"));
  // The template keeps its value: the edit belongs to this program.
  auto* templ =
      dynamic_cast<CRenderingObjectToolPath*>(CManagerRenderingObject::GetInstance()->toolPathDefault.get());
  EXPECT_EQ(templ->checks[static_cast<size_t>(feed)].referenceValue, 5000.0);

  // A check without a reference value opens nothing.  A modal window that
  // came anyway is closed by the guard, which ends with this test.
  bool opened = false;
  // The timer looks for a modal window every 20 ms, so a dialog opened by mistake is closed
  // instead of blocking the test; it is stopped before the check.
  QTimer guard;
  guard.setInterval(20);
  QObject::connect(&guard, &QTimer::timeout, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  guard.start();
  // The words row has no reference value, so double-clicking it must open nothing.
  DoubleClickRow(list, words);
  QTest::qWait(100);
  guard.stop();
  EXPECT_FALSE(opened);
}

// ---- the template's checks -----------------------------------------------------

TEST(CodeCheckTemplate, ReferenceValuesAreSavedUnderNameAndReferenceNameAndTheOptionsPageEditsACopy) {
  // Runs without the application, using the managers alone with the NC rendering parts installed
  // so the tool path template exists.
  guitest::Managers managers;
  InstallNcRenderingParts(managers.rendering);
  auto* templ = dynamic_cast<CRenderingObjectToolPath*>(managers.rendering.toolPathDefault.get());
  ASSERT_NE(templ, nullptr);
  CNcCheckItem feed;
  feed.name = L"送り速度超過";
  feed.referenceName = L"送り速度上限";
  feed.referenceValue = 5000.0;
  CNcCheckItem words;
  words.name = L"解釈外ワード";
  // Two checks are set up: one with a reference name and value, one with neither.
  templ->checks = {feed, words};

  QSettings& store = settingsstore::Store();
  // Removing the empty key clears the whole store, so only the keys written here are read.
  store.remove(QString());
  const QString section = QStringLiteral("RenderingObjectToolPath-ToolPathDefault/");
  // The key is the template's section, then the check name and the reference name joined with '_'.
  const QString key = section + QStringLiteral("送り速度超過_送り速度上限");
  store.setValue(key, QStringLiteral("not a number"));
  // Profile(false) reads the store into the template; text that does not parse leaves the value as
  // it was.
  managers.rendering.Profile(false);
  EXPECT_EQ(templ->checks[0].referenceValue, 5000.0) << "text that is no number keeps the plug-in's value";
  store.setValue(key, QStringLiteral("7500.5"));
  managers.rendering.Profile(false);
  EXPECT_EQ(templ->checks[0].referenceValue, 7500.5);

  // A new program copies the template's checks with their values.
  CRenderingObjectToolPath copy(templ);
  ASSERT_EQ(copy.checks.size(), 2u);
  EXPECT_EQ(copy.checks[0].referenceValue, 7500.5);

  // The options page: an edit reaches the template only on commit.
  COptionTargets targets;
  // The page edits its own list, and the template changes only on Commit.
  CFormviewOptionCodeCheck page(targets, templ, nullptr);
  ASSERT_EQ(page.List()->rowCount(), 2);
  EXPECT_EQ(page.List()->columnCount(), 3);
  EXPECT_EQ(page.List()->item(0, 2)->text(), QStringLiteral("7500.5000"));
  EXPECT_EQ(page.List()->item(1, 2)->text(), QStringLiteral("N/A"));
  guitest::WhenPopupOpens([](QWidget* popup) {
    auto* reference = qobject_cast<CDialogReferenceValue*>(popup);
    if (!reference) return;
    reference->Edit()->setText(QStringLiteral("6000"));
    reference->accept();
  });
  // The popup handler enters 6000 and accepts, so the page's cell shows it while the template
  // still holds 7500.5.
  EXPECT_TRUE(page.EditReferenceValue(0));
  EXPECT_EQ(page.List()->item(0, 2)->text(), QStringLiteral("6000.0000"));
  EXPECT_EQ(templ->checks[0].referenceValue, 7500.5);
  // The second check has no reference value, so editing it returns false.
  EXPECT_FALSE(page.EditReferenceValue(1));
  page.Commit();
  EXPECT_EQ(templ->checks[0].referenceValue, 6000.0);

  // Profile(true) writes the template back, storing the value with six decimals.
  managers.rendering.Profile(true);
  EXPECT_EQ(store.value(key).toString(), QStringLiteral("6000.000000"));
  EXPECT_FALSE(store.contains(section + QStringLiteral("解釈外ワード_")))
      << "no key without a reference value";
  // Cleared again so this test's keys do not reach other tests.
  store.remove(QString());
}

}  // namespace
