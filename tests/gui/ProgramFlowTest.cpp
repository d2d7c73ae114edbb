// Dropped files, the export dialog and shortcuts while a dialog has the
// focus, in the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DialogExport.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "geometry/DialogCalcVolume.h"
#include "render/ManagerPickObject.h"

namespace {

using guitest::ProgramTest;

TEST_F(ProgramTest, ThreeDroppedFilesAreImportedAndTheViewFittedOnce) {
  Start();
  const float rateBefore = View()->renderingRate;
  emit app->Frame()->filesDropped({QUrl::fromLocalFile(QStringLiteral(PILVO_SAMPLES_DIR "/bracket.stl")),
                                   QUrl::fromLocalFile(QStringLiteral(PILVO_SAMPLES_DIR "/ring.stl")),
                                   QUrl::fromLocalFile(QStringLiteral(PILVO_SAMPLES_DIR "/assembly.stl"))});
  ASSERT_EQ(Tree()->topLevelItemCount(), 3);
  EXPECT_EQ(Tree()->topLevelItem(2)->text(0), QStringLiteral("assembly.stl"));
  // One fit after the last file: the rotation centre is the middle of all
  // three (from the bracket's -40 to the assembly's 130), not of the first.
  EXPECT_NEAR(View()->rotationCenter.x, (-40.0f + 130.0f) / 2, 1e-4);
  EXPECT_NE(View()->renderingRate, rateBefore);
  EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ProgramTest, ExportDialogAsksForAModelAndEscapeEndsItsPickMode) {
  Start({QStringLiteral("ring.stl")});
  app->Frame()->TriggerCommand(cmd::kExport);
  auto* dialog = View()->exportDialog;
  ASSERT_NE(dialog, nullptr);
  dialog->activateWindow();
  QTRY_COMPARE(Picks()->GetPickMode(), 11);
  dialog->OnOK();
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("モデルをピックしてください。")});

  QTest::keyClick(dialog, Qt::Key_Escape);
  QTRY_VERIFY(View()->exportDialog == nullptr);
  EXPECT_EQ(Picks()->GetPickMode(), 0);
  // The command opens a fresh dialog afterwards.
  app->Frame()->TriggerCommand(cmd::kExport);
  EXPECT_NE(View()->exportDialog, nullptr);
}

TEST_F(ProgramTest, F8WorksWhileAModelessDialogHasTheFocus) {
  Start({QStringLiteral("bracket.stl")});
  View()->renderingRate = 0.5f;
  app->Frame()->TriggerCommand(cmd::kVolume);
  QWidget* dialog = View()->volumeDialog;
  ASSERT_NE(dialog, nullptr);
  QTRY_VERIFY(QApplication::activeWindow() == dialog);
  QTest::keyClick(dialog, Qt::Key_F8);
  QTRY_VERIFY(View()->renderingRate > 1.0f);
  EXPECT_TRUE(recorder.messages.isEmpty());
}

}  // namespace
