// Tool paths in the running program: real programs dropped on the view and
// drawn in every colour mode, a model and a path in one scene, and a move
// picked with the element property dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <string>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "geometry/ui/DialogElementProperty.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "render/ManagerPickObject.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;

// Pixels of the frame within 40 of colour in every channel.
int PixelsNear(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      count += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
               std::abs(qBlue(p) - qBlue(colour)) < 40;
    }
  return count;
}

class ToolPathProgramTest : public ProgramTest {
protected:
  // Chooses entry index of a combo box with the keyboard.
  static void SelectEntry(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
  }

  CRenderingObjectToolPath* Drop(const std::string& path) {
    const int before = Tree()->topLevelItemCount();
    emit app->Frame()->filesDropped({QUrl::fromLocalFile(QString::fromStdString(path))});
    EXPECT_EQ(Tree()->topLevelItemCount(), before + 1)
        << path << " " << recorder.messages.join(QStringLiteral("; ")).toStdString();
    if (Tree()->topLevelItemCount() != before + 1) return nullptr;
    return dynamic_cast<CRenderingObjectToolPath*>(ObjectAt(before));
  }
};

TEST_F(ToolPathProgramTest, RealProgramsAreDrawnInTheColoursOfEachMode) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  // The corpus names its programs .ngc and .gcode: the user's option takes
  // every file that no plug-in claims for an NC program.
  settingsstore::Store().setValue(QStringLiteral("Pilvo3DView/AnyExtNcFile"), 1);
  Start();
  // G17 arcs, some helical (CamBam); G18 with R arcs (the reader takes no
  // R words); G00 and G01 only.
  struct Program {
    const char* file;
    bool arcs;
  } programs[] = {{"ugs__Gates_combined_R12.nc", true},
                  {"linuxcnc__test_12mmflat.ngc", false},
                  {"cncjs__tball-pocket.gcode", false}};
  for (const Program& program : programs) {
    SCOPED_TRACE(program.file);
    CRenderingObjectToolPath* path = Drop(PILVO_CORPUS_DIR "/nc/files/" + std::string(program.file));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
    // Only this path is shown, fitted into the view.
    for (int i = 0; i + 1 < Tree()->topLevelItemCount(); ++i) {
      Tree()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    Key(Qt::Key_F8);
    struct Mode {
      int mode;
      const char* name;
      QRgb expected;  // a colour the frame must show
    } modes[] = {{0, "single", qRgb(192, 192, 192)},
                 {1, "code", qRgb(0, 0, 255)},  // G01 blue
                 {2, "feedrate", qRgb(0, 0, 0)},
                 {3, "length", qRgb(0, 0, 0)}};
    QImage previous;
    for (const Mode& m : modes) {
      path->SetLineColorMode(m.mode);
      const QImage frame = Grab();
      Shot(frame,
           QStringLiteral("toolpath-%1-%2").arg(QLatin1String(program.file)).arg(QLatin1String(m.name)));
      if (m.expected != qRgb(0, 0, 0)) {
        EXPECT_GT(PixelsNear(frame, m.expected), 50) << m.name;
      }
      if (m.mode == 1) {
        EXPECT_GT(DifferingPixels(frame, previous), 50) << "the G code colours look like the single colour";
      }
      previous = frame;
    }
    if (program.arcs) {
      path->SetLineColorMode(1);
      EXPECT_GT(PixelsNear(Grab(), qRgb(255, 255, 0)) + PixelsNear(Grab(), qRgb(0, 255, 0)), 50) << "G02/G03";
    }
  }
}

TEST_F(ToolPathProgramTest, AModelAndAPathShareTheSceneAndAPickedMoveShowsItsNcFigures) {
  Start({QStringLiteral("ring.stl")});
  testsupport::TempDir folder;
  const std::string program = folder.File("side.nc");
  testsupport::WriteFile(program, "G90 G00 X200. Y200. Z0.\nG01 X300. F700\nG00 Z50.\n");
  CRenderingObjectToolPath* path = Drop(program);
  ASSERT_NE(path, nullptr);
  Key(Qt::Key_F8);
  V3 min, max;
  ASSERT_TRUE(Tree()->GetSceneExtents(min, max));
  EXPECT_EQ(max.x, 300.0f);
  EXPECT_EQ(max.z, 200.0f) << "the start point";
  EXPECT_NEAR(View()->rotationCenter.x, (min.x + 300.0f) / 2, 1e-3);

  app->Frame()->TriggerCommand(cmd::kElementProperty);
  auto* dialog = View()->DialogOf<CDialogElementProperty>(cmd::kElementProperty);
  ASSERT_NE(dialog, nullptr);
  QComboBox* mode = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
  SelectEntry(mode, 1);  // "線分"
  ASSERT_EQ(Picks()->GetPickMode(), 32);
  QTest::mouseClick(View(), Qt::RightButton, {}, WindowPos({250, 200, 0}));
  ASSERT_EQ(Picks()->picks.size(), 1u);
  EXPECT_EQ(Picks()->picks[0]->renderingObject, path);
  const QString text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("result"))->toPlainText();
  EXPECT_EQ(text, QStringLiteral("座標値 :     x         y         z\n"
                                 "始点　 :  200.0000  200.0000    0.0000\n"
                                 "終点　 :  300.0000  200.0000    0.0000\n"
                                 "----------------------------------------\n"
                                 "送り速度[mm/min] :  700.0000\n"
                                 "長さ   :  100.0000"));

  SelectEntry(mode, 3);  // "描画オブジェクト"
  QTest::mouseClick(View(), Qt::RightButton, {}, WindowPos({250, 200, 0}));
  ASSERT_EQ(Picks()->picks.size(), 1u);
  EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("result"))
                  ->toPlainText()
                  .startsWith(QStringLiteral("NAME : side.nc\nMAX : (  300.0000,  200.0000,  200.0000 )\n")));
}

}  // namespace
