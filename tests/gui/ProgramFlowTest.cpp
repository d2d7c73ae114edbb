// Dropped files, the export dialog and shortcuts while a dialog has the
// focus, in the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUrl>
#include <cmath>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DialogExport.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "geometry/ui/DialogCalcVolume.h"
#include "render/ManagerPickObject.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;

TEST_F(ProgramTest, ThreeDroppedFilesAreImportedAndTheViewFittedOnce) {
  Start();
  const float rateBefore = View()->renderingRate;
  // The frame's signal is emitted directly, without a real drag and drop, with all three samples
  // in one list.
  emit app->Frame()->filesDropped({QUrl::fromLocalFile(QStringLiteral(PILVO_SAMPLES_DIR "/bracket.stl")),
                                   QUrl::fromLocalFile(QStringLiteral(PILVO_SAMPLES_DIR "/ring.stl")),
                                   QUrl::fromLocalFile(QStringLiteral(PILVO_SAMPLES_DIR "/assembly.stl"))});
  ASSERT_EQ(Tree()->topLevelItemCount(), 3);
  // Items keep the order of the drop: the third URL becomes the last top-level item.
  EXPECT_EQ(Tree()->topLevelItem(2)->text(0), QStringLiteral("assembly.stl"));
  // One fit after the last file: the rotation centre is the middle of all
  // three (from the bracket's -40 to the assembly's 130), not of the first.
  EXPECT_NEAR(View()->rotationCenter.x, (-40.0f + 130.0f) / 2, 1e-4);
  // The fit after the imports changes the rate; the expected centre above is 45.
  EXPECT_NE(View()->renderingRate, rateBefore);
  // An empty recorder means none of the imports raised a message.
  EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ProgramTest, CornersAtNaNOrInfinityDoNotSpoilTheFit) {
  Start({QStringLiteral("bracket.stl")});
  // F8 fits the view to the bracket alone. The rate and centre after it are the baseline for the
  // fit once the damaged file is in.
  Key(Qt::Key_F8);
  const float rate = View()->renderingRate;
  const V3 centre = View()->rotationCenter;
  testsupport::TempDir folder;
  const std::string damaged = folder.File("damaged.stl");
  // In this ASCII STL only the corners (1, 1, 0) and (1, 2, 0) are finite; every other corner has
  // a nan or inf coordinate.
  testsupport::WriteFile(damaged,
                         "solid damaged\n"
                         "facet normal 0 0 1\n outer loop\n  vertex nan 0 0\n  vertex 1 inf 0\n"
                         "  vertex 0 1 -inf\n endloop\nendfacet\n"
                         "facet normal 0 0 1\n outer loop\n  vertex 1 1 0\n  vertex 2 1 nan\n"
                         "  vertex 1 2 0\n endloop\nendfacet\nendsolid\n");
  emit app->Frame()->filesDropped({QUrl::fromLocalFile(QString::fromStdString(damaged))});
  ASSERT_EQ(Tree()->topLevelItemCount(), 2);
  Key(Qt::Key_F8);
  // The fit covers the bracket and the finite corners (1, 1, 0), (1, 2, 0):
  // inside the bracket, so nothing changes.
  EXPECT_EQ(View()->renderingRate, rate);
  EXPECT_TRUE(std::isfinite(View()->rotationCenter.x) && std::isfinite(View()->rotationCenter.y) &&
              std::isfinite(View()->rotationCenter.z));
  EXPECT_NEAR(View()->rotationCenter.x, centre.x, 1e-4);
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
}

TEST_F(ProgramTest, ExportDialogAsksForAModelAndEscapeEndsItsPickMode) {
  Start({QStringLiteral("ring.stl")});
  app->Frame()->TriggerCommand(cmd::kExport);
  auto* dialog = View()->DialogOf<CDialogExport>(cmd::kExport);
  ASSERT_NE(dialog, nullptr);
  dialog->activateWindow();
  // QTRY_COMPARE keeps processing events until the dialog has become active and set the pick mode
  // to 11.
  QTRY_COMPARE(Picks()->GetPickMode(), 11);
  // OK with no model picked raises only the message asking for a pick.
  dialog->OnOK();
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("モデルをピックしてください。")});

  QTest::keyClick(dialog, Qt::Key_Escape);
  QTRY_VERIFY(View()->DialogOf(cmd::kExport) == nullptr);
  // Closing the dialog with Escape must also set the pick mode back to 0.
  EXPECT_EQ(Picks()->GetPickMode(), 0);
  // The command opens a fresh dialog afterwards.
  app->Frame()->TriggerCommand(cmd::kExport);
  EXPECT_NE(View()->DialogOf(cmd::kExport), nullptr);
}

TEST_F(ProgramTest, F8WorksWhileAModelessDialogHasTheFocus) {
  Start({QStringLiteral("bracket.stl")});
  // The rate is forced down to 0.5, so a fit that lifts it above 1 for the bracket can be seen.
  View()->renderingRate = 0.5f;
  app->Frame()->TriggerCommand(cmd::kVolume);
  QWidget* dialog = View()->DialogOf(cmd::kVolume);
  ASSERT_NE(dialog, nullptr);
  QTRY_VERIFY(QApplication::activeWindow() == dialog);
  // The key goes to the dialog, which has the focus, and must still reach the view's fit.
  QTest::keyClick(dialog, Qt::Key_F8);
  QTRY_VERIFY(View()->renderingRate > 1.0f);
  EXPECT_TRUE(recorder.messages.isEmpty());
}

}  // namespace
