// The material library dialog: the presets by name, the index chosen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "GuiTestSupport.h"
#include "render/DialogMaterialLibrary.h"

namespace {

// Runs the dialog with answer doing what the user does while it is open.
int RunDialog(CDialogMaterialLibrary& dialog, const std::function<void()>& answer) {
  // A zero timeout fires only once exec below has started its event loop, so answer drives the
  // dialog while it is modal, and exec returns the dialog's result when answer closes it.
  QTimer::singleShot(0, &dialog, answer);
  return dialog.exec();
}

TEST(MaterialLibraryDialog, ListsThePresetsInLibraryOrderAndReturnsTheChosenIndex) {
  guitest::Managers managers;
  CDialogMaterialLibrary dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("物質ライブラリ"));
  QComboBox* presets = dialog.findChild<QComboBox*>(QStringLiteral("presets"));
  ASSERT_NE(presets, nullptr);
  ASSERT_EQ(presets->count(), 24);
  EXPECT_EQ(presets->itemText(0), QStringLiteral("エメラルド"));
  EXPECT_EQ(presets->itemText(6), QStringLiteral("真鍮"));
  EXPECT_EQ(presets->itemText(12), QStringLiteral("黒プラスチック"));
  EXPECT_EQ(presets->itemText(23), QStringLiteral("黄ゴム"));
  QPushButton* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
  QPushButton* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));

  // Three Down presses from index 0 move the selection to index 3, and OK makes exec return that
  // index.
  const int chosen = RunDialog(dialog, [&] {
    presets->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(presets, Qt::Key_Down);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(chosen, 3);  // "真珠"

  // The same dialog is run again: moving the selection does not count, because cancelling makes
  // exec return -1.
  const int cancelled = RunDialog(dialog, [&] {
    QTest::keyClick(presets, Qt::Key_Down);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  EXPECT_EQ(cancelled, -1);

  // Escape ends the run the same way as cancel does.
  EXPECT_EQ(RunDialog(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), -1);
}

TEST(MaterialLibraryDialog, AnEmptyLibraryOffersNothingToChoose) {
  // This library is built before the dialog and left empty, so the dialog has no presets to list.
  CManagerMaterialLibrary empty;
  CDialogMaterialLibrary dialog;
  EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("presets"))->count(), 0);
  const int chosen = RunDialog(dialog, [&] {
    // Pressing OK when nothing can be selected also gives -1.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
  });
  EXPECT_EQ(chosen, -1);
}

}  // namespace
