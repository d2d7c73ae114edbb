// Solid check, volume, min-max and projection area in the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "geometry/ui/DialogCalcMinMax.h"
#include "geometry/ui/DialogCalcProjectionArea.h"
#include "geometry/ui/DialogCalcVolume.h"
#include "geometry/ui/DialogIsSolid.h"
#include "render/DisplayObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectModel.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using testsupport::Facet;

// Each test starts the program through the base fixture and builds its models in a temporary
// folder. It drives one analysis dialog directly through OnCalculate and ResultText, then reads
// the dialog's drawings back from the temporary-object manager.
class AnalysisDialogTest : public ProgramTest {
protected:
  // Imports facets written as a binary STL named name; returns its model object.
  CRenderingObjectModel* Import(const std::vector<Facet>& facets, const std::string& name) {
    // The STL goes into the fixture's own folder, so each test's files live only as long as the
    // fixture.
    const std::string path = folder.File(name);
    testsupport::WriteFile(path, testsupport::BinaryStl(facets));
    View()->Pipeline().ImportFiles({QString::fromStdString(path)}, 0);
    // Returns the object of the last top-level tree entry, which relies on an import appending its
    // model after those already in the tree. The cast assumes an STL import yields a model object.
    return static_cast<CRenderingObjectModel*>(ObjectAt(Tree()->topLevelItemCount() - 1));
  }

  // Opens the dialog of command id and makes it the active window.
  template <typename Dialog>
  Dialog* Open(int id) {
    // The dialog opens through the frame's command, as a menu would open it, and is then looked up
    // among the frame's children. A command that opened nothing gives null, and the caller's
    // ASSERT stops the test.
    app->Frame()->TriggerCommand(id);
    auto* dialog = app->Frame()->findChild<Dialog*>();
    if (!dialog) return nullptr;
    // The dialog is activated and waited for because the tests then read the pick mode it sets and
    // click inside it.
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    return dialog;
  }

  // Picks the whole model object as a click on one of its groups would.
  void PickModel(CRenderingObjectModel* model) {
    // The record names two levels, the object's id and kKindModel, which the tests treat as a pick
    // of the entire model rather than of a single group.
    auto* pick = new CPickObject;
    pick->renderingObject = model;
    pick->information.nameCount = 2;
    pick->information.names[0] = static_cast<uint32_t>(model->id);
    pick->information.names[1] = kKindModel;
    // Picks accumulate: each call adds one record, which is how the min-max and projection tests
    // select two objects.
    Picks()->AddPickObject(pick);
  }

  // Counts everything drawn in the shared temporary-object manager; the tests compare it with the
  // number of edges, lines and labels they expect.
  size_t TemporaryCount() const { return CManagerTemporaryObject::GetInstance()->displayObjects.size(); }

  testsupport::TempDir folder;
};

// Two triangles cover the square from (0,0) to (size,size) in the plane z. With size 10 its area
// is 100, and being open it has no volume.
std::vector<Facet> Square(float size, float z = 0) {
  return {{0, 0, z, size, 0, z, size, size, z}, {0, 0, z, size, size, z, 0, size, z}};
}

TEST_F(AnalysisDialogTest, SolidCheckListsTheGapEdgesAndDrawsThem) {
  Start();
  std::vector<Facet> holed = testsupport::CubeFacets();
  // Dropping the first facet leaves a triangular hole bounded by three edges, so the result lists
  // [  0] to [  2] but no [  3], and three drawings are made.
  holed.erase(holed.begin());
  CRenderingObjectModel* open = Import(holed, "holed.stl");
  CRenderingObjectModel* closed = Import(testsupport::CubeFacets(), "cube.stl");
  auto* dialog = Open<CDialogIsSolid>(cmd::kIsSolid);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Picks()->GetPickMode(), 44);
  EXPECT_EQ(dialog->ResultText(), L"(未計算)");

  // With nothing picked, the calculation only reports a message asking for a pick.
  dialog->OnCalculate();
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("モデルをピックしてください。")});

  PickModel(open);
  dialog->OnCalculate();
  const std::wstring text = dialog->ResultText();
  EXPECT_TRUE(text.starts_with(L"ソリッドでない（隙間あり）\r\n---隙間境界---\r\n[  0]("))
      << QString::fromStdWString(text).toStdString();
  EXPECT_NE(text.find(L"\r\n[  2]("), std::wstring::npos);
  EXPECT_EQ(text.find(L"[  3]"), std::wstring::npos);
  EXPECT_EQ(TemporaryCount(), 3u);
  // A finished calculation empties the pick list, so the closed cube is picked afresh below.
  EXPECT_TRUE(Picks()->picks.empty());

  PickModel(closed);
  dialog->OnCalculate();
  EXPECT_EQ(dialog->ResultText(), L"ソリッド（隙間なし）");
}

TEST_F(AnalysisDialogTest, SolidCheckGapLinesAreReadWhole) {
  Start();
  auto* dialog = Open<CDialogIsSolid>(cmd::kIsSolid);
  ASSERT_NE(dialog, nullptr);
  auto* result = dialog->findChild<QPlainTextEdit*>(QStringLiteral("result"));
  ASSERT_NE(result, nullptr);
  // The offsets turn the cube's small coordinates into numbers with more digits, so each gap line
  // gets wider. In every case the line must still fit in the result box without a horizontal
  // scroll bar, and the dialog must stay inside the screen's available area.
  const struct {
    const char* where;
    float offset;  // numbers of nine characters at the origin, more far from it
  } cases[] = {{"at_origin", 0.0f}, {"far_away", -12345.5f}, {"grown_past_the_screen_edge", -1234567.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::vector<Facet> holed = testsupport::CubeFacets();
    holed.erase(holed.begin());
    for (Facet& f : holed)
      for (float& v : f) v += c.offset;
    PickModel(Import(holed, std::string(c.where) + ".stl"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("calculate")), Qt::LeftButton);
    ASSERT_NE(dialog->ResultText().find(L"[  2]("), std::wstring::npos);
    // Lets the text box lay out the new text before the scroll bar range and the line widths are
    // read.
    QApplication::processEvents();
    Shot(dialog->grab().toImage(), QStringLiteral("solid_check_%1").arg(QString::fromLatin1(c.where)));
    EXPECT_EQ(result->horizontalScrollBar()->maximum(), 0) << "no line runs past the box";
    int widest = 0;
    // Measures the widest line with the box's own font metrics, so it can be compared with the
    // visible width below.
    for (const QString& line : result->toPlainText().split(QLatin1Char('\n')))
      widest = std::max(widest, result->fontMetrics().horizontalAdvance(line));
    EXPECT_LE(widest, result->viewport()->width());
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
  }
}

TEST_F(AnalysisDialogTest, VolumeOfAClosedCubeAndRefusalOfAnOpenOne) {
  Start();
  CRenderingObjectModel* cube = Import(testsupport::CubeFacets(), "cube.stl");
  CRenderingObjectModel* square = Import(Square(10), "square.stl");
  auto* dialog = Open<CDialogCalcVolume>(cmd::kVolume);
  ASSERT_NE(dialog, nullptr);
  // The cube gives 1.0000, while the open square is refused instead of being given a volume.
  EXPECT_EQ(Picks()->GetPickMode(), 42);
  PickModel(cube);
  dialog->OnCalculate();
  EXPECT_EQ(dialog->ResultText(), L"   1.0000");
  PickModel(square);
  dialog->OnCalculate();
  EXPECT_EQ(dialog->ResultText(), L"ソリッドでない");
}

TEST_F(AnalysisDialogTest, MinMaxPrintsTheCommonBoxAndDrawsItWithTwelveLabels) {
  Start({QStringLiteral("bracket.stl"), QStringLiteral("ring.stl")});
  auto* dialog = Open<CDialogCalcMinMax>(cmd::kMinMax);
  ASSERT_NE(dialog, nullptr);
  dialog->OnCalculate();
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("オブジェクトをピックしてください。")});
  PickModel(static_cast<CRenderingObjectModel*>(ObjectAt(0)));
  PickModel(static_cast<CRenderingObjectModel*>(ObjectAt(1)));
  dialog->OnCalculate();
  // One box covers both objects, and Dif is MAX minus min on each axis: X gives 40 - (-40) = 80, Z
  // gives 10 - (-8) = 18.
  EXPECT_EQ(dialog->ResultText(),
            L"         X          Y         Z\r\n"
            L"MAX :   40.0000,   38.0000,   10.0000\r\n"
            L"min :  -40.0000,  -38.0000,   -8.0000\r\n"
            L"Dif :   80.0000,   76.0000,   18.0000\r\n");
  // Bottom and top outlines, four vertical edges, twelve labels.
  ASSERT_EQ(TemporaryCount(), 18u);
  int labels = 0;
  // Only objects of type kText count as labels; the other six of the 18 are the box lines.
  for (const CDisplayObject* object : CManagerTemporaryObject::GetInstance()->displayObjects)
    if (object->type == CDisplayObject::kText) ++labels;
  EXPECT_EQ(labels, 12);
  // Resetting the picks also drops the printed result.
  dialog->OnPickReset();
  EXPECT_EQ(dialog->ResultText(), L"(未計算)");
}

TEST_F(AnalysisDialogTest, ClosingObjectsClearsTheResultsAndDrawingsThatDescribeThem) {
  Start({QStringLiteral("bracket.stl"), QStringLiteral("ring.stl")});
  auto* bracket = static_cast<CRenderingObjectModel*>(ObjectAt(0));
  auto* ring = static_cast<CRenderingObjectModel*>(ObjectAt(1));
  auto* volume = Open<CDialogCalcVolume>(cmd::kVolume);
  ASSERT_NE(volume, nullptr);
  PickModel(bracket);
  volume->OnCalculate();
  auto* minMax = Open<CDialogCalcMinMax>(cmd::kMinMax);
  ASSERT_NE(minMax, nullptr);
  PickModel(ring);
  minMax->OnCalculate();
  // The count is the same 18 as the min-max box alone, so the volume result added no drawing that
  // remains here.
  ASSERT_EQ(TemporaryCount(), 18u);
  const std::wstring bracketVolume = volume->ResultText();
  ASSERT_NE(bracketVolume, L"(未計算)");

  // Closing the ring's one group through the tree's menu drops the min-max
  // of the ring and its box; the bracket's volume stays.
  Tree()->SelectOnly(Tree()->topLevelItem(1)->child(0));
  // Close is sent to the tree pane as its menu command would be, and it acts on the selected group
  // only.
  app->Frame()->ObjectTreePane()->OnCommand(cmd::kTreeClose);
  EXPECT_EQ(minMax->ResultText(), L"(未計算)");
  EXPECT_EQ(TemporaryCount(), 0u);
  EXPECT_EQ(volume->ResultText(), bracketVolume);

  // Closing everything leaves no result and no drawing behind.
  PickModel(bracket);
  // A fresh min-max of the bracket restores the 18 drawings, so closing everything has something
  // to clear.
  minMax->OnCalculate();
  ASSERT_EQ(TemporaryCount(), 18u);
  app->Frame()->TriggerCommand(cmd::kCloseAll);
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(minMax->ResultText(), L"(未計算)");
  EXPECT_EQ(volume->ResultText(), L"(未計算)");
  EXPECT_EQ(TemporaryCount(), 0u);
}

TEST_F(AnalysisDialogTest, ProjectionAreaCountsOverlapsOnceAndFailsForOneDivision) {
  Start();
  CRenderingObjectModel* first = Import(Square(10), "a.stl");
  std::vector<Facet> shifted = Square(10, 5);
  for (Facet& f : shifted)
    for (int k = 0; k < 3; ++k) f[3 * k] += 5;  // overlaps the first square by half
  CRenderingObjectModel* second = Import(shifted, "b.stl");
  auto* dialog = Open<CDialogCalcProjectionArea>(cmd::kProjectionArea);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Picks()->GetPickMode(), 43);

  PickModel(first);
  dialog->OnCalculate();
  // The text is parsed as a number because the computed area only approximates 100, so a narrow
  // range is checked instead of exact text.
  const double one = std::stod(dialog->ResultText());
  EXPECT_GT(one, 100.0);
  EXPECT_LT(one, 100.5);
  EXPECT_GT(TemporaryCount(), 0u) << "the outline is drawn";

  PickModel(first);
  PickModel(second);
  dialog->OnCalculate();
  const double both = std::stod(dialog->ResultText());
  EXPECT_GT(both, 150.0);
  EXPECT_LT(both, 151.0);

  // With a single division the calculation gives no area and reports failure.
  View()->projectionDivisionCount = 1;
  PickModel(first);
  dialog->OnCalculate();
  EXPECT_EQ(dialog->ResultText(), L"計算失敗");
}

TEST_F(AnalysisDialogTest, AMiddleClickComputesWhilePicksExistAndARightClickPicksTheWholeModel) {
  Start({QStringLiteral("bracket.stl")});
  auto* dialog = Open<CDialogCalcVolume>(cmd::kVolume);
  ASSERT_NE(dialog, nullptr);
  // The frame is made active again so the clicks reach the view while the dialog is open but not
  // active.
  app->Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
  // A point on the plate's top face, between the holes.
  const QPoint onPlate = WindowPos({0.0f, 0.0f, 10.0f});
  Picks()->SetPickMode(42);  // the dialog is not active; keep its mode
  // A right click on the plate picks the whole bracket, as the single record pointing at the first
  // object shows.
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, onPlate);
  ASSERT_EQ(Picks()->picks.size(), 1u);
  EXPECT_EQ(Picks()->picks[0]->renderingObject, ObjectAt(0));
  QTest::mouseClick(View(), Qt::MiddleButton, Qt::NoModifier, onPlate);
  // Polls until the result appears, since it arrives only once the event loop has handled the
  // posted press.
  QTRY_VERIFY(dialog->ResultText() == L"27990.2285");  // the view posts the press of "計算"
}

}  // namespace
