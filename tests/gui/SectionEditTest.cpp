// Cross sections and model edits in the running program: the bracket sample
// (an 80 x 40 x 10 mm plate, (-40, -20, 0) to (40, 20, 10), with round holes
// of radius 8 around (-20, 0) and (20, 0)) cut by a picked plane and by user
// planes, and models moved, turned, scaled and smoothed through their
// dialogs, with real clicks where a user clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cmath>
#include <memory>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DialogCrossSection.h"
#include "app/DialogUserDefinedPlaneClipping.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/MessageBox.h"
#include "geometry/ui/DialogAverageVertexNormal.h"
#include "geometry/ui/DialogEnlarge.h"
#include "geometry/ui/DialogRotate.h"
#include "geometry/ui/DialogTranslate.h"
#include "render/DisplayObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectModel.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;
using guitest::WaitFor;
using testsupport::Facet;

// Drives the running program through its command ids and dialogs, and judges the result by
// sampling pixels of grabbed frames, reading the view's clipping state, and reading model vertices
// and extents. Open triggers a command, fetches the dialog the view holds for that id and waits
// for it to be the active window. Type and Click then act on named child widgets as a user would,
// and PickModel adds a model pick by hand where a test needs a pick without a click. kTop is the z
// of the plate's top face, so every point probed with Shows lies on that face.
constexpr float kTop = 10.0f;

class SectionEditTest : public ProgramTest {
protected:
  // Returns null without waiting when the view holds no dialog for the id, so callers ASSERT_NE on
  // the result; the window-active check is only an EXPECT, so a dialog that never takes focus is
  // still returned and the test carries on.
  template <typename Dialog>
  Dialog* Open(int id) {
    app->Frame()->TriggerCommand(id);
    auto* dialog = View()->DialogOf<Dialog>(id);
    if (!dialog) return nullptr;
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    return dialog;
  }

  template <typename Widget = QLineEdit>
  static Widget* Child(QWidget* parent, const char* name) {
    // Searches all descendants by object name; a missing name fails the test with the name as the
    // message and still returns null.
    auto* widget = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Whether the plate's surface shows at p: its colour differs from the
  // background's beside the plate.
  bool Shows(const QImage& frame, const V3& p) const {
    // The background sample is taken at y = -30, 10 mm outside the plate's edge at y = -20 but at
    // the same x and z, so both pixels are projected alike; the alpha byte is masked off before
    // the colours are compared.
    const QRgb background = frame.pixel(WindowPos({p.x, -30, kTop}));
    return (frame.pixel(WindowPos(p)) & 0xFFFFFF) != (background & 0xFFFFFF);
  }

  // A right click on the top face at p, as the user picks.
  void ClickTop(const V3& p) {
    // processEvents lets the view handle the pick before the caller looks at the picks or the clip
    // planes.
    QTest::mouseClick(View(), Qt::RightButton, {}, WindowPos(p));
    QApplication::processEvents();
  }

  // Four Down and two Right presses tilt the view for the screenshots taken right after it.
  void TiltView() {
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Down);
    for (int i = 0; i < 2; ++i) Key(Qt::Key_Right);
  }

  // Writes the facets as a binary STL into the test's folder, imports it through the view's
  // pipeline, and returns the last top-level tree item as the new model; the static_cast does not
  // check the object's type.
  CRenderingObjectModel* Import(const std::vector<Facet>& facets, const std::string& name) {
    const std::string path = folder.File(name);
    testsupport::WriteFile(path, testsupport::BinaryStl(facets));
    View()->Pipeline().ImportFiles({QString::fromStdString(path)}, 0);
    return static_cast<CRenderingObjectModel*>(ObjectAt(Tree()->topLevelItemCount() - 1));
  }

  // Builds the pick record a click on the model would produce, with two names (the model's id and
  // kKindModel), and hands the pointer to the pick manager; the edit dialogs read this pick when
  // their action button is pressed.
  void PickModel(CRenderingObjectModel* model) {
    auto* pick = new CPickObject;
    pick->renderingObject = model;
    pick->information.nameCount = 2;
    pick->information.names[0] = static_cast<uint32_t>(model->id);
    pick->information.names[1] = kKindModel;
    Picks()->AddPickObject(pick);
  }

  // A click on the box of a check box, where a user clicks (the middle of
  // a wide check box is outside what it takes as a click).
  static void Click(QCheckBox* box) {
    // x = 8 lands on the indicator at the box's left edge, halfway down.
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  }

  static void Type(QLineEdit* edit, const QString& text) {
    // Selecting everything first makes the typed text replace what the field held instead of being
    // added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (edit->text() != text) edit->setText(text);  // an input method may have had its say
  }

  // Folder for files the tests write, such as the imported sphere.
  testsupport::TempDir folder;
};

// ---- cross section through a picked point -------------------------------------------

TEST_F(SectionEditTest, APickedPlaneCutsTheDrawingOnlyWhileTheDialogIsOpen) {
  Start({QStringLiteral("bracket.stl")});
  // Points at x = ±30, y = -10 lie on the top face between the hole centres and the plate's ends,
  // about 14 mm from the nearer hole centre and so clear of both holes of radius 8.
  const V3 right{30, -10, kTop}, left{-30, -10, kTop};
  ASSERT_TRUE(Shows(Grab(), right));
  auto* dialog = Open<CDialogCrossSection>(cmd::kCrossSectionPick);
  ASSERT_NE(dialog, nullptr);
  // Opening the dialog puts the pick manager in the dialog's own pick mode and turns the cross
  // section on before any plane exists.
  EXPECT_EQ(Picks()->GetPickMode(), 45);
  EXPECT_TRUE(View()->clipping.crossSectionActive);

  // Normal (1, 0, 0) through a point picked at x = 10: the part beyond
  // x = 10 goes.
  Type(Child(dialog, "normalX"), QStringLiteral("1"));
  // With x = 1 and z = 0 the normal lies along x, as long as normalY holds 0; the test types 0
  // there explicitly later.
  Type(Child(dialog, "normalZ"), QStringLiteral("0"));
  EXPECT_FALSE(View()->clipping.clipPlaneSet[0]) << "no pick, no plane";
  // The pick at x = 10 places plane 0 through that point.
  ClickTop({10, 10, kTop});
  ASSERT_EQ(Picks()->picks.size(), 1u);
  ASSERT_TRUE(View()->clipping.Clips(0));
  QImage frame = Grab();
  EXPECT_FALSE(Shows(frame, right));
  EXPECT_TRUE(Shows(frame, left));
  // Index 3 is the constant term of the stored plane, so it carries the picked x.
  EXPECT_NEAR(View()->clipping.clipPlanes[0][3], 10.0, 0.2) << "-x + 10 >= 0, x picked within a pixel";

  // "可視領域反転" keeps the other side.
  Click(Child<QCheckBox>(dialog, "invertVisible"));
  // After the toggle the kept side swaps: the right probe shows and the left one is cut.
  frame = Grab();
  EXPECT_TRUE(Shows(frame, right));
  EXPECT_FALSE(Shows(frame, left));
  TiltView();
  Shot(Grab(), QStringLiteral("cross-section-picked-point"));
  // ResetObjectXform undoes the tilt so the pixel probes that follow see the view as before;
  // update schedules a repaint.
  View()->ResetObjectXform();
  View()->update();

  // A field that does not hold a number leaves the plane as it is.
  const CZtClipPlane placed = View()->clipping.clipPlanes[0];
  Type(Child(dialog, "normalY"), QStringLiteral("-"));
  EXPECT_EQ(View()->clipping.clipPlanes[0], placed);
  EXPECT_TRUE(recorder.messages.isEmpty()) << "no message while typing";
  // Puts normalY back to 0 so the next pick again gives a plane along x.
  Type(Child(dialog, "normalY"), QStringLiteral("0"));

  // pickReset empties the picks and with them the plane, so the left side shows again.
  QTest::mouseClick(Child<QPushButton>(dialog, "pickReset"), Qt::LeftButton);
  EXPECT_TRUE(Picks()->picks.empty());
  EXPECT_FALSE(View()->clipping.Clips(0));
  EXPECT_TRUE(Shows(Grab(), left));

  // A fresh pick sets the plane again, so the test can show that closing lifts the cut without
  // forgetting the plane.
  ClickTop({10, 10, kTop});
  ASSERT_TRUE(View()->clipping.Clips(0));
  dialog->close();
  // The view may drop its dialog only after events run, so the test waits for that before it
  // checks that the pick mode is back to 0.
  ASSERT_TRUE(WaitFor([&] { return View()->DialogOf(cmd::kCrossSectionPick) == nullptr; }));
  EXPECT_EQ(Picks()->GetPickMode(), 0);
  frame = Grab();
  EXPECT_TRUE(Shows(frame, right));
  EXPECT_TRUE(Shows(frame, left));

  // Opened again, the last plane cuts again.
  ASSERT_NE(Open<CDialogCrossSection>(cmd::kCrossSectionPick), nullptr);
  // The left side stays hidden, so the reopened dialog brings back the inverted setting along with
  // the plane.
  EXPECT_FALSE(Shows(Grab(), left));
}

// ---- user planes --------------------------------------------------------------------

TEST_F(SectionEditTest, TwoUserPlanesCutTogetherAndStepWithTheArrows) {
  Start({QStringLiteral("bracket.stl")});
  // Kept to show that this dialog leaves the pick mode alone, unlike the picked-plane dialog.
  const int modeBefore = Picks()->GetPickMode();
  auto* dialog = Open<CDialogUserDefinedPlaneClipping>(cmd::kCrossSectionEquation);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Picks()->GetPickMode(), modeBefore) << "the dialog picks nothing";
  // The tabs are labelled from 1: page n is fetched with Page(n) but selected with tab index n -
  // 1.
  ASSERT_EQ(dialog->Tabs()->count(), 5);
  EXPECT_EQ(dialog->Tabs()->tabText(1), QStringLiteral("2"));
  EXPECT_EQ(dialog->Tabs()->currentIndex(), 0);

  // Page 2: 1 x + 0 y + 0 z = 10, the part with x > 10 goes.
  dialog->Tabs()->setCurrentIndex(1);
  QWidget* page2 = dialog->Page(2);
  Type(Child(page2, "a"), QStringLiteral("1"));
  // Only a and d are typed, so b and c keep the values the page starts with.
  Type(Child(page2, "d"), QStringLiteral("10"));
  // Typing alone changes nothing in the drawing; a page's plane applies only once its enabled box
  // is checked.
  EXPECT_TRUE(Shows(Grab(), {30, -10, kTop})) << "not enabled yet";
  Click(Child<QCheckBox>(page2, "enabled"));
  QImage frame = Grab();
  EXPECT_FALSE(Shows(frame, {30, -10, kTop}));
  EXPECT_TRUE(Shows(frame, {-30, -10, kTop}));

  // Page 3, inverted: 0 x + 1 y + 0 z >= 0 keeps y >= 0; both planes cut.
  dialog->Tabs()->setCurrentIndex(2);
  QWidget* page3 = dialog->Page(3);
  Type(Child(page3, "b"), QStringLiteral("1"));
  Click(Child<QCheckBox>(page3, "invertVisible"));
  Click(Child<QCheckBox>(page3, "enabled"));
  // With x <= 10 kept by page 2 and y >= 0 kept by page 3, only (-30, 10) survives of the four
  // probes: (30, 10) falls to page 2, and both y = -10 points fall to page 3.
  frame = Grab();
  EXPECT_FALSE(Shows(frame, {30, -10, kTop}));
  EXPECT_FALSE(Shows(frame, {-30, -10, kTop}));
  EXPECT_TRUE(Shows(frame, {-30, 10, kTop}));
  EXPECT_FALSE(Shows(frame, {30, 10, kTop}));
  TiltView();
  Shot(Grab(), QStringLiteral("user-planes-two-at-once"));
  View()->ResetObjectXform();
  View()->update();

  // The arrows beside d: up adds one, down takes one away.
  dialog->Tabs()->setCurrentIndex(1);
  // Each arrow steps d by one and reapplies the page at once.
  QTest::mouseClick(Child<QToolButton>(page2, "dUp"), Qt::LeftButton);
  EXPECT_EQ(Child(page2, "d")->text(), QStringLiteral("11"));
  // Page 2 fills clipPlanes[2] with the coefficients negated and d as the constant: -1·x + 11 >= 0
  // keeps x <= 11, and the zero terms come out negated as -0.0.
  EXPECT_EQ(View()->clipping.clipPlanes[2], (CZtClipPlane{-1, -0.0, -0.0, 11}));
  QTest::mouseClick(Child<QToolButton>(page2, "dDown"), Qt::LeftButton);
  QTest::mouseClick(Child<QToolButton>(page2, "dDown"), Qt::LeftButton);
  // Two downs from 11 leave 9.
  EXPECT_EQ(View()->clipping.clipPlanes[2][3], 9.0);

  // Unchecking "有効" gives the part back; closing the dialog gives all back.
  Click(Child<QCheckBox>(page2, "enabled"));
  // With page 2 off, only page 3 cuts, and (30, 10) has y >= 0, so it shows again.
  EXPECT_TRUE(Shows(Grab(), {30, 10, kTop}));
  dialog->close();
  ASSERT_TRUE(WaitFor([&] { return View()->DialogOf(cmd::kCrossSectionEquation) == nullptr; }));
  // (-30, -10) was cut only by page 3, so seeing it shows that closing lifts every plane.
  EXPECT_TRUE(Shows(Grab(), {-30, -10, kTop}));
}

TEST_F(SectionEditTest, PagesOpenedAgainShowTheirPlanesAndApplyingThemUnchangedStoresTheSame) {
  Start({QStringLiteral("bracket.stl")});
  auto* dialog = Open<CDialogUserDefinedPlaneClipping>(cmd::kCrossSectionEquation);
  ASSERT_NE(dialog, nullptr);
  // Each case fills one page and sets its boxes; shown is what that page must display after
  // reopening. A plane comes back with its first non-zero coefficient positive: -1, 0, 0, -10
  // uninverted reads 1, 0, 0, 10 inverted. With a, b and c all 0, the sign lands on d: 0, 0, 0, 5
  // inverted reads 0, 0, 0, -5 uninverted.
  const struct {
    int plane;
    std::array<const char*, 4> typed;
    bool invert, enabled;
    std::array<const char*, 4> shown;  // after opening again
    bool shownInverted;
  } cases[] = {
      {1, {"1", "0", "0", "10"}, false, true, {"1", "0", "0", "10"}, false},
      {2, {"1", "0", "0", "10"}, true, true, {"1", "0", "0", "10"}, true},
      {3, {"0", "2.5", "-1", "-3.25"}, true, false, {"0", "2.5", "-1", "-3.25"}, true},
      // Leading with a negative coefficient: the same plane, shown the other way round.
      {4, {"-1", "0", "0", "-10"}, false, true, {"1", "0", "0", "10"}, true},
      {5, {"0", "0", "0", "5"}, true, true, {"0", "0", "0", "-5"}, false},
  };
  const char* const names[4] = {"a", "b", "c", "d"};
  for (const auto& c : cases) {
    dialog->Tabs()->setCurrentIndex(c.plane - 1);
    QWidget* page = dialog->Page(c.plane);
    for (int i = 0; i < 4; ++i) Type(Child(page, names[i]), QString::fromLatin1(c.typed[i]));
    // Click toggles, so these steps rely on each box starting unchecked on a freshly opened
    // dialog.
    if (c.invert) Click(Child<QCheckBox>(page, "invertVisible"));
    if (c.enabled) Click(Child<QCheckBox>(page, "enabled"));
  }
  // A full copy of the clipping state with all five pages applied, used as the reference for the
  // Apply calls after reopening.
  const COpenGLClipPlanes stored = View()->clipping;
  dialog->close();
  ASSERT_TRUE(WaitFor([&] { return View()->DialogOf(cmd::kCrossSectionEquation) == nullptr; }));
  // Closing turns user clipping off; the second half checks that the reopened pages rebuild their
  // fields from the stored planes.
  EXPECT_FALSE(View()->clipping.userClippingActive);

  dialog = Open<CDialogUserDefinedPlaneClipping>(cmd::kCrossSectionEquation);
  ASSERT_NE(dialog, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    CFormviewUserDefinedPlaneClipping* page = dialog->Page(c.plane);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Child(page, names[i])->text(), QString::fromLatin1(c.shown[i])) << i;
    EXPECT_EQ(Child<QCheckBox>(page, "invertVisible")->isChecked(), c.shownInverted);
    EXPECT_EQ(Child<QCheckBox>(page, "enabled")->isChecked(), c.enabled);
    // Applying an unchanged page must store exactly the plane and set flag captured before
    // closing, so reading a plane back into the fields and writing it again loses nothing, values
    // such as 2.5 and -3.25 included.
    page->Apply();
    // Page n writes clipPlanes[n]; index 0 belongs to the picked-point section.
    EXPECT_EQ(View()->clipping.clipPlanes[c.plane], stored.clipPlanes[c.plane]);
    EXPECT_EQ(View()->clipping.clipPlaneSet[c.plane], stored.clipPlaneSet[c.plane]);
  }
}

// ---- model edits ----------------------------------------------------------------------

TEST_F(SectionEditTest, EditDialogsCheckTheirValuesAndThePickBeforeTheyEdit) {
  Start({QStringLiteral("bracket.stl")});
  auto* model = static_cast<CRenderingObjectModel*>(ObjectAt(0));
  // A copy of the vertices: every case must leave them equal and add no vertex normals.
  const std::vector<V3> before = model->model->vertices;
  const QString number = QStringLiteral("数値を入力してください。"),
                pick = QStringLiteral("モデルをピックしてください。");
  // Each case opens one edit dialog, types the listed fields over its defaults, picks the model or
  // not, presses action, and expects exactly one message and no edit. The rows with picked false
  // hold valid values, so the missing pick is their only fault. nan, inf and 1e39, which is beyond
  // the float range, all give the number message.
  const struct {
    int command, pickMode;
    std::vector<std::pair<const char*, const char*>> fields;
    bool picked;
    QString message;
  } cases[] = {
      {cmd::kTranslate, 14, {}, true, QStringLiteral("移動量を指定してください。")},
      {cmd::kTranslate, 14, {{"moveX", "1"}}, false, pick},
      {cmd::kTranslate, 14, {{"moveY", "nan"}}, true, number},
      {cmd::kTranslate, 14, {{"moveZ", "1e39"}}, true, number},
      {cmd::kRotate,
       15,
       {{"angle", "90"}, {"endZ", "0"}},
       true,
       QStringLiteral("回転軸を指定してください。")},
      {cmd::kRotate, 15, {}, true, QStringLiteral("回転角度を指定してください。")},
      {cmd::kRotate, 15, {{"angle", "inf"}}, true, number},
      {cmd::kRotate, 15, {{"angle", "30"}}, false, pick},
      {cmd::kEnlarge, 16, {}, true, QStringLiteral("倍率を指定してください。")},
      {cmd::kEnlarge, 16, {{"scaleFactor", "-1"}}, true, QStringLiteral("倍率は正の数を指定してください。")},
      {cmd::kEnlarge, 16, {{"scaleFactor", "0"}}, true, QStringLiteral("倍率は正の数を指定してください。")},
      {cmd::kEnlarge, 16, {{"scaleFactor", "2"}}, false, pick},
      {cmd::kAverageVertexNormal,
       18,
       {{"maxAngle", "-1"}},
       true,
       QStringLiteral("平均化最大角度を指定してください。")},
      {cmd::kAverageVertexNormal, 18, {}, false, pick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.message.toStdString());
    app->Frame()->TriggerCommand(c.command);
    // All four dialogs are fetched as their common base CDialogModelEdit, which lets one loop
    // serve every command.
    auto* dialog = View()->DialogOf<CDialogModelEdit>(c.command);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Picks()->GetPickMode(), c.pickMode);
    for (const auto& [name, text] : c.fields) Type(Child(dialog, name), QString::fromLatin1(text));
    if (c.picked) PickModel(model);
    // Cleared right before the click so that only messages from the action count.
    recorder.messages.clear();
    QTest::mouseClick(Child<QPushButton>(dialog, "action"), Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList{c.message});
    EXPECT_EQ(model->model->vertices, before);
    EXPECT_TRUE(model->model->vertexNormals.empty());
    // Each dialog is closed and gone before the next case opens a new one with its default values.
    dialog->close();
    ASSERT_TRUE(WaitFor([&] { return View()->DialogOf(c.command) == nullptr; }));
  }
}

TEST_F(SectionEditTest, EditsMoveTurnAndScaleThePickedModelAndItsBox) {
  Start({QStringLiteral("bracket.stl")});
  auto* model = static_cast<CRenderingObjectModel*>(ObjectAt(0));
  TZtVector3<float> min, max;

  auto* translate = Open<CDialogTranslate>(cmd::kTranslate);
  ASSERT_NE(translate, nullptr);
  Type(Child(translate, "moveX"), QStringLiteral("5"));
  Type(Child(translate, "moveZ"), QStringLiteral("-10"));
  PickModel(model);
  QTest::mouseClick(Child<QPushButton>(translate, "action"), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_TRUE(Picks()->picks.empty()) << "the picks are reset";
  ASSERT_TRUE(model->GetExtents(min, max));
  // Moving by (5, 0, -10) shifts the box (-40, -20, 0)–(40, 20, 10) to (-35, -20, -10)–(45, 20,
  // 0).
  EXPECT_EQ(min, (V3{-35, -20, -10}));
  EXPECT_EQ(max, (V3{45, 20, 0}));
  translate->close();

  // A quarter turn about the default axis, the z axis: x becomes y.  The
  // axis is shown while the dialog is open.
  auto* rotate = Open<CDialogRotate>(cmd::kRotate);
  ASSERT_NE(rotate, nullptr);
  // With endZ 20 the axis runs from the origin to (0, 0, 20), which the one temporary display
  // object draws as a two-point polyline.
  Type(Child(rotate, "endZ"), QStringLiteral("20"));
  CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
  ASSERT_EQ(temporary->displayObjects.size(), 1u);
  EXPECT_EQ(temporary->displayObjects[0]->Polyline(), (std::vector<V3>{{0, 0, 0}, {0, 0, 20}}));
  Type(Child(rotate, "angle"), QStringLiteral("90"));
  PickModel(model);
  QTest::mouseClick(Child<QPushButton>(rotate, "action"), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.isEmpty());
  ASSERT_TRUE(model->GetExtents(min, max));
  // A quarter turn anticlockwise about z maps (x, y) to (-y, x): x in [-35, 45] becomes y in [-35,
  // 45], y in [-20, 20] becomes x in [-20, 20], and z is untouched.
  EXPECT_EQ(min, (V3{-20, -35, -10}));
  EXPECT_EQ(max, (V3{20, 45, 0}));
  rotate->close();

  // Scale 1e30 once is representable; again it would pass the float range:
  // "失敗", and the model stays as it was.
  auto* scale = Open<CDialogEnlarge>(cmd::kEnlarge);
  ASSERT_NE(scale, nullptr);
  Type(Child(scale, "scaleFactor"), QStringLiteral("1e30"));
  PickModel(model);
  QTest::mouseClick(Child<QPushButton>(scale, "action"), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.isEmpty());
  ASSERT_TRUE(model->GetExtents(min, max));
  EXPECT_FLOAT_EQ(max.y, 45e30f);
  // Kept to show that the failed second scale leaves each vertex as the first scale left it.
  const std::vector<V3> scaled = model->model->vertices;
  PickModel(model);
  QTest::mouseClick(Child<QPushButton>(scale, "action"), Qt::LeftButton);
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("失敗")});
  EXPECT_EQ(model->model->vertices, scaled);
  // The wait cursor must be restored on the failure path as well.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
}

// A closed UV sphere of radius 30 mm wound outwards: facets of 22.5 degrees.
std::vector<Facet> Sphere(int slices = 16, int stacks = 8) {
  auto point = [&](int i, int j) -> std::array<float, 3> {
    // theta runs from pole to pole in stacks steps and phi around the axis in slices steps, 180/8
    // and 360/16, both 22.5 degrees; j % slices makes column slices reuse column 0, so the surface
    // closes without a seam.
    const double theta = M_PI * i / stacks, phi = 2 * M_PI * (j % slices) / slices;
    // Each pole returns one exact point, so every column meets at the same vertex there.
    if (i == 0) return {0, 0, 30};
    if (i == stacks) return {0, 0, -30};
    return {static_cast<float>(30 * std::sin(theta) * std::cos(phi)),
            static_cast<float>(30 * std::sin(theta) * std::sin(phi)),
            static_cast<float>(30 * std::cos(theta))};
  };
  std::vector<Facet> facets;
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      const auto a = point(i, j), b = point(i + 1, j), c = point(i, j + 1), d = point(i + 1, j + 1);
      // In the top row a and c are both the north pole, so that triangle would be degenerate and
      // is skipped; in the bottom row b and d are both the south pole, and the second test skips
      // it. With 8 stacks and 16 slices this gives 2·8·16 − 16 − 16 = 224 facets.
      if (i != 0) facets.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
      if (i != stacks - 1) facets.push_back({c[0], c[1], c[2], b[0], b[1], b[2], d[0], d[1], d[2]});
    }
  return facets;
}

// The largest step in brightness between neighbouring pixels along the row
// through the middle of the sphere, inside 80 % of its radius: facet edges
// show as steps, smooth shading has none.
int LargestStep(const QImage& frame, QPoint centre, int radius) {
  // The row runs from centre.x − 0.8 r to centre.x + 0.8 r in integer arithmetic (r = 60 gives 48
  // pixels on each side); staying inside the outline keeps the sphere's edge against the
  // background from counting as a step.
  int largest = 0;
  for (int x = centre.x() - radius * 8 / 10; x < centre.x() + radius * 8 / 10; ++x)
    largest = std::max(largest,
                       std::abs(qGray(frame.pixel(x + 1, centre.y())) - qGray(frame.pixel(x, centre.y()))));
  return largest;
}

TEST_F(SectionEditTest, AveragingAt30DegreesTurnsAFacetedSphereSmooth) {
  // Started without files, so the imported sphere is the only model.
  Start();
  CRenderingObjectModel* sphere = Import(Sphere(), "sphere.stl");
  ASSERT_NE(sphere, nullptr);
  TiltView();
  const QPoint centre = WindowPos({0, 0, 0});
  // 30 mm times the view's renderingRate is taken as the sphere's radius in pixels; above 50
  // pixels the 0.8 r row crosses several facet edges.
  const int radius = static_cast<int>(30 * View()->renderingRate);
  ASSERT_GT(radius, 50);
  const QImage faceted = Grab();
  Shot(faceted, QStringLiteral("sphere-before-averaging"));

  auto* dialog = Open<CDialogAverageVertexNormal>(cmd::kAverageVertexNormal);
  ASSERT_NE(dialog, nullptr);
  // The default maximum angle of 30 is above the roughly 22.5-degree turn between neighbouring
  // facets' normals, so their shared edges are averaged.
  EXPECT_EQ(Child(dialog, "maxAngle")->text(), QStringLiteral("30"));
  PickModel(sphere);
  QTest::mouseClick(Child<QPushButton>(dialog, "action"), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.isEmpty()) << "smooth shading is on: no question";
  // One normal for each triangle corner: three per triangle, not one per shared vertex.
  ASSERT_EQ(sphere->model->vertexNormals.size(), 3 * sphere->model->triangles.size());
  const QImage smooth = Grab();
  Shot(smooth, QStringLiteral("sphere-after-averaging-30"));
  const int before = LargestStep(faceted, centre, radius), after = LargestStep(smooth, centre, radius);
  EXPECT_GT(before, 8) << "facet edges show";
  // A step of more than 8 grey levels counts as a visible facet edge, and halving the largest step
  // counts as smooth shading.
  EXPECT_LT(after, before / 2) << "no more steps at the edges";
}

TEST_F(SectionEditTest, WithFlatShadingAveragingAsksWhetherToTurnSmooth) {
  Start();
  CRenderingObjectModel* sphere = Import(Sphere(), "sphere.stl");
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  // The answer to the flat-shading question: Cancel averages nothing and keeps the mode; No
  // averages and keeps mode 1; Yes averages and switches the mode to 2.
  const struct {
    QMessageBox::StandardButton answer;
    int shadingAfter;
    bool averaged;
  } cases[] = {
      {QMessageBox::Cancel, 1, false},
      {QMessageBox::No, 1, true},
      {QMessageBox::Yes, 2, true},
  };
  auto* dialog = Open<CDialogAverageVertexNormal>(cmd::kAverageVertexNormal);
  ASSERT_NE(dialog, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Flat shading is set again in every round because the Yes case changes the mode, and the
    // normals are cleared so that each round starts unaveraged.
    app->Frame()->TriggerCommand(cmd::kFlatShading);
    ASSERT_EQ(manager->geometricModelShadingMode, 1);
    sphere->model->vertexNormals.clear();
    // Made inside the loop, so each round answers with its own button and records only its own
    // question.
    guitest::MessageRecorder answers(c.answer);
    PickModel(sphere);
    QTest::mouseClick(Child<QPushButton>(dialog, "action"), Qt::LeftButton);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].startsWith(
        QStringLiteral("シェーディングモードがフラットシェーディングになっています。\n")));
    EXPECT_EQ(manager->geometricModelShadingMode, c.shadingAfter);
    EXPECT_EQ(!sphere->model->vertexNormals.empty(), c.averaged);
    // The picks are emptied after every answer, Cancel included, so each round picks the sphere
    // again.
    EXPECT_TRUE(Picks()->picks.empty());
  }
}

}  // namespace
