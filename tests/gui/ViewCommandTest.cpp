// The view's commands, mouse and keys in the running program: a sample
// model opened from the command line, real mouse, wheel and key events on
// the view, and what the view then shows.
//
// bracket.stl is an 80 x 40 x 10 mm plate, (-40, -20, 0) to (40, 20, 10),
// with two 16 mm holes at (-20, 0) and (20, 0); ring.stl a torus about the
// z axis (R 30, r 8).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "render/DialogPickObjectDecision.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"
#include "view/OGLJText.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;

// Float value of pi used by Radians() to turn degree counts from the tests into radians for the
// trigonometry of the expected axes.
constexpr float kPi = 3.14159265358979f;
// Chosen clear of both holes: from each hole centre at (±20, 0) it lies sqrt(20² + 10²) ≈ 22.4 mm
// away, well beyond the 8 mm radius, so the pixel always shows solid plate.
const V3 kTopMiddle{0.0f, 10.0f, 10.0f};    // on the bracket's top face, clear of the holes
// 2.33 and 0.33 follow the groups' spacing used below (0.33, 2.33, 4.33): one third into the group
// whose x starts at 2, so the point falls in that group and not on a shared edge.
const V3 kMiddleGroup{2.33f, 0.33f, 0.0f};  // inside the first triangle of the middle group
// The exact message the program records when F8 or the context menu's view adjust runs with no
// object loaded; compared whole against recorder.messages.
const QString kNoObject = QStringLiteral("オブジェクトが存在しません。");

// Example: 18 degrees gives 18 × 3.14159 / 180 ≈ 0.314 radians.
float Radians(float degrees) { return degrees * kPi / 180.0f; }

// The view's four camera values, compared exactly.
struct ViewState {
  // Copy of the view's 4 × 4 object matrix, filled by memcpy in the constructor so that later
  // moves of the view cannot change the snapshot.
  float xform[16];
  V3 rotationCenter, renderingCenter;
  float rate, farPlane;

  // Takes a snapshot of a live view; tests build one before a gesture and compare it afterwards to
  // prove which camera values moved.
  explicit ViewState(const CPilvo3DView& view)
      : rotationCenter(view.rotationCenter),
        renderingCenter(view.renderingCenter),
        rate(view.renderingRate),
        farPlane(view.farPlane) {
    // sizeof xform is the 16 floats of this array, so exactly the view's matrix is copied and
    // nothing past it.
    std::memcpy(xform, view.objectXform, sizeof xform);
  }
  // Equality is exact: memcmp compares the matrix bit for bit, so a value that differs only in its
  // last bit makes two states unequal, which is what restore and no-op checks need.
  bool operator==(const ViewState& other) const {
    return std::memcmp(xform, other.xform, sizeof xform) == 0 && rotationCenter == other.rotationCenter &&
           renderingCenter == other.renderingCenter && rate == other.rate && farPlane == other.farPlane;
  }
};

// Checks that a projected point moved by exactly the mouse shift, within a thousandth of a pixel,
// for pans that must follow the pointer one to one.
void ExpectShifted(QPointF after, QPointF before, QPoint shift) {
  EXPECT_NEAR(after.x() - before.x(), shift.x(), 1e-3);
  EXPECT_NEAR(after.y() - before.y(), shift.y(), 1e-3);
}

// Compares a vector component by component; the label passed in is streamed into each failure so
// it is clear which axis was off.
void ExpectNear(const V3& actual, const V3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// qRgb fills the alpha byte with 0xFF; masking with 0xFFFFFF keeps only red, green and blue so
// colours compare equal to grabbed pixels whatever their alpha.
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
// Same masking as Rgb, so a pixel and a colour built by Rgb compare by colour alone.
QRgb PixelAt(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

class ViewCommandTest : public ProgramTest {
protected:
  // Integer halves of the drawing area; for a width of 301 the centre column is 150.
  QPoint Centre() const { return {View()->viewWidth / 2, View()->viewHeight / 2}; }
  // Builds the highlight colour from the first three bytes of the pick manager's selectedColor, so
  // pixel checks follow whatever colour the program is set to.
  QRgb SelectedColour() const {
    const uint8_t* c = Picks()->selectedColor;
    return Rgb(c[0], c[1], c[2]);
  }
  // A press and release at the same point with no modifier, the form the view treats as a click
  // rather than a drag.
  void RightClick(QPoint at) const { QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, at); }
  // A model of three groups, each two unit triangles side by side along x
  // at z = 0, added as an import adds one and fitted with F8.  STL files
  // always give one group, so the model is built here.
  CRenderingObject* AddThreeGroupModel() {
    // release() takes the model out of its unique_ptr, so it is not freed at the end of this
    // statement once the raw pointer is handed over.
    auto* model = new CRenderingObjectModel(guitest::MakeStripModel({2, 2, 2}).release());
    model->SetName(L"strips");
    QTreeWidgetItem* item = Tree()->AddObject(model);
    // One geometric rendering object per group, each added as a child item under the model's tree
    // item and recorded in the model's children set, matching the shape that the later highlight
    // and selection checks walk.
    for (CZtGroup* group : model->model->groups) {
      auto* object = new CRenderingObjectGeometricModel(
          group, *CManagerRenderingObject::GetInstance()->geometricDefault);
      Tree()->AddObject(object, item);
      model->children.insert(object);
    }
    // F8 fits the view to the new model so that WindowPos gives pixels on screen for the
    // unit-sized triangles.
    Key(Qt::Key_F8);
    return model;
  }
  // The candidates of a click on the bracket's top right corner in the top
  // view: the top and the bottom corner lie under the same pixel.
  void ClickTheCornerTwoVerticesShare() {
    // Ctrl+Z sets the top view first, so the top and bottom corners at z = 10 and z = 0 project to
    // the same pixel.
    Key(Qt::Key_Z, Qt::ControlModifier);
    // Turning off picking on elements leaves the click to find the corner vertices themselves,
    // which is what yields the two candidates.
    Picks()->enablePickPointOnElement = false;
    Picks()->SetPickMode(21);
    RightClick(WindowPos({40.0f, 20.0f, 10.0f}));
  }
};

// ---------------------------------------------------------------------------
// Opening, the mouse with its default buttons, the wheel

TEST_F(ViewCommandTest, AnOpenedModelIsFittedAndTheDefaultButtonsRotateAndPan) {
  // Start opens the listed file as if it were given on the command line and waits for the first
  // draw.
  Start({QStringLiteral("bracket.stl")});
  CPilvo3DView* view = View();
  // Fitted: the box (diagonal 90 mm) fits the smaller side at a whole rate,
  // its middle at the window centre, turning about its middle.
  const int smaller = std::min(view->viewWidth, view->viewHeight);
  // The bracket's diagonal is sqrt(80² + 40² + 10²) = 90 mm; for a 600 pixel smaller side, 600 /
  // 90 ≈ 6.67, floored to a rate of 6.
  EXPECT_EQ(view->renderingRate, std::floor(smaller / 90.0f));
  EXPECT_EQ(view->rotationCenter, (V3{0.0f, 0.0f, 5.0f}));
  ExpectAtMiddle(view->rotationCenter);
  // The depth range is checked as exactly 900 mm past the near plane, ten times the 90 mm
  // diagonal.
  EXPECT_FLOAT_EQ(view->farPlane, view->nearPlane + 900.0f);
  const QImage opened = Grab();
  Shot(opened, QStringLiteral("open_bracket"));
  // Five pixels from the left edge at mid-height lies outside the fitted plate, so it gives the
  // background colour to compare against.
  const QRgb background = PixelAt(opened, QPoint(5, view->viewHeight / 2));
  EXPECT_NE(PixelAt(opened, WindowPos(kTopMiddle)), background) << "the plate is drawn";
  // (20, 5) is 5 mm from the hole centre at (20, 0), inside the 8 mm radius, so the background
  // must show through there.
  EXPECT_EQ(PixelAt(opened, WindowPos({20.0f, 5.0f, 10.0f})), background) << "through the hole";

  // Left drag of 60 pixels to the right: a turn of 60 x 180 / smaller
  // degrees about the screen's vertical axis, through the rotation centre.
  Drag(Qt::LeftButton, Centre(), Centre() + QPoint(60, 0));
  // For a smaller side of 600, 60 × 180 / 600 = 18 degrees; the model's x axis then points to (cos
  // 18°, 0, -sin 18°) ≈ (0.951, 0, -0.309).
  const float angle = Radians(60.0f * 180.0f / smaller);
  ExpectNear(Direction({1.0f, 0.0f, 0.0f}), {std::cos(angle), 0.0f, -std::sin(angle)}, 1e-5f, "model x");
  ExpectNear(Direction({0.0f, 1.0f, 0.0f}), {0.0f, 1.0f, 0.0f}, 1e-5f, "model y");
  ExpectAtMiddle(view->rotationCenter, 1e-3);
  // After the release the view must have left tracking, so later mouse moves without a button do
  // nothing.
  EXPECT_EQ(view->trackingMode, COpenGLTrackView::kTrackNone);
  const QImage turned = Grab();
  Shot(turned, QStringLiteral("left_drag_rotated"));
  // More than 1000 changed pixels shows the turn reached the screen, not just the matrix.
  EXPECT_GT(DifferingPixels(opened, turned), 1000);

  // Middle drag: the model follows the mouse; the orientation stays.
  const ViewState beforePan(*view);
  // Projected before the pan so the same model point can be compared after it; a pan alone must
  // shift it by exactly the mouse offset.
  const QPointF corner = WindowPointF({-40.0f, -20.0f, 10.0f});
  Drag(Qt::MiddleButton, Centre(), Centre() + QPoint(50, 30));
  // The orientation matrix must be bit-identical: a middle drag may only move the centre.
  EXPECT_EQ(std::memcmp(view->objectXform, beforePan.xform, sizeof beforePan.xform), 0);
  ExpectShifted(WindowPointF({-40.0f, -20.0f, 10.0f}), corner, QPoint(50, 30));
  Shot(Grab(), QStringLiteral("middle_drag_panned"));
}

TEST_F(ViewCommandTest, OneWheelNotchZoomsTwoStepsAboutTheRotationCentre) {
  Start({QStringLiteral("bracket.stl")});
  CPilvo3DView* view = View();
  struct Case {
    int delta;
    // Worked: delta 120 gives 120 / 3 = 40 pixels per step, 2 × 40 × 0.002 = 0.16; delta 100 gives
    // 33 pixels in integer division, 2 × 33 × 0.002 = 0.132.
    float exponent;  // two steps of delta / 3 pixels each, 0.002 per pixel
  };
  for (const Case& c : {Case{120, 0.16f}, Case{-120, -0.16f}, Case{100, 0.132f}}) {
    SCOPED_TRACE(c.delta);
    const float rate = view->renderingRate;
    const QImage before = Grab();
    // The pointer is off centre on purpose: the rotation centre must stay at the middle of the
    // window even though the wheel event happens elsewhere.
    Wheel(Centre() + QPoint(120, -40), c.delta);
    // The tolerance scales with the rate so the check is relative: one part in ten thousand.
    EXPECT_NEAR(view->renderingRate, rate * std::pow(2.0f, c.exponent), 1e-4f * rate);
    ExpectAtMiddle(view->rotationCenter, 0.05);
    EXPECT_TRUE(view->moved);
    EXPECT_GT(DifferingPixels(before, Grab()), 500);
  }
}

TEST_F(ViewCommandTest, ARemappedLeftButtonPans) {
  // Written to the settings store before Start so the view reads the remapping when it is created;
  // the value sends the left button to panning.
  settingsstore::Store().setValue(QStringLiteral("Pilvo3DView/TrackingMode_MouseButton[0]"), 2);
  Start({QStringLiteral("bracket.stl")});
  const ViewState before(*View());
  const QPointF corner = WindowPointF({40.0f, 20.0f, 10.0f});
  Drag(Qt::LeftButton, Centre(), Centre() + QPoint(-70, 25));
  EXPECT_EQ(std::memcmp(View()->objectXform, before.xform, sizeof before.xform), 0) << "no turn";
  ExpectShifted(WindowPointF({40.0f, 20.0f, 10.0f}), corner, QPoint(-70, 25));
}

TEST_F(ViewCommandTest, LeftAndRightTogetherPanLikeTheMiddleButtonInEitherOrder) {
  Start({QStringLiteral("bracket.stl")});
  // The pick mode is set so a right press over the plate could pick, which makes the final picks
  // check meaningful.
  Picks()->SetPickMode(44);  // a right click on the plate would pick it
  for (const bool leftFirst : {true, false}) {
    SCOPED_TRACE(leftFirst ? "left first" : "right first");
    const ViewState before(*View());
    const QPointF corner = WindowPointF({40.0f, 20.0f, 10.0f});
    const Qt::MouseButton first = leftFirst ? Qt::LeftButton : Qt::RightButton;
    const Qt::MouseButton second = leftFirst ? Qt::RightButton : Qt::LeftButton;
    // Both buttons pressed at one point, in the order of the loop case; the view must enter pan
    // tracking after the second press either way.
    QTest::mousePress(View(), first, Qt::NoModifier, Centre());
    QTest::mousePress(View(), second, Qt::NoModifier, Centre());
    EXPECT_EQ(View()->trackingMode, COpenGLTrackView::kTrackPan);
    // Three moves of (10, 20) each end at (30, 60), the offset the pan must show.
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(View(), Centre() + QPoint(10, 20) * step);
    QTest::mouseRelease(View(), first, Qt::NoModifier, Centre() + QPoint(30, 60));
    QTest::mouseRelease(View(), second, Qt::NoModifier, Centre() + QPoint(30, 60));
    EXPECT_EQ(std::memcmp(View()->objectXform, before.xform, sizeof before.xform), 0);
    ExpectShifted(WindowPointF({40.0f, 20.0f, 10.0f}), corner, QPoint(30, 60));
    // No pick shows that releasing the right button after a two-button pan is not taken as a right
    // click.
    EXPECT_TRUE(Picks()->picks.empty()) << "the right release was no click";
  }
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(ViewCommandTest, PageKeysZoomArrowsTurnAndKeypadDigitsPan) {
  Start({QStringLiteral("bracket.stl")});
  CPilvo3DView* view = View();

  // Page keys change the rate by a factor of 2^0.02 ≈ 1.014 up or down, with no tracking left
  // behind.
  for (const auto& [key, exponent] :
       {std::pair{Qt::Key_PageUp, 0.02f}, std::pair{Qt::Key_PageDown, -0.02f}}) {
    SCOPED_TRACE(key);
    const float rate = view->renderingRate;
    Key(key);
    EXPECT_NEAR(view->renderingRate, rate * std::pow(2.0f, exponent), 1e-5f * rate);
    EXPECT_EQ(view->trackingMode, COpenGLTrackView::kTrackNone);
  }

  // Each arrow turns 10 degrees about a screen axis; the image of one model
  // axis shows which way.
  const float c = std::cos(Radians(10.0f)), s = std::sin(Radians(10.0f));
  struct Turn {
    Qt::Key key;
    V3 axis, image;
  };
  for (const Turn& t : {Turn{Qt::Key_Right, {1, 0, 0}, {c, 0, -s}}, Turn{Qt::Key_Left, {1, 0, 0}, {c, 0, s}},
                        Turn{Qt::Key_Up, {0, 1, 0}, {0, c, -s}}, Turn{Qt::Key_Down, {0, 1, 0}, {0, c, s}}}) {
    SCOPED_TRACE(t.key);
    // Each arrow starts from the top view, so its expected image of the axis does not depend on
    // the arrows before it.
    Key(Qt::Key_Z, Qt::ControlModifier);  // back to the top view
    const QImage before = Grab();
    Key(t.key);
    ExpectNear(Direction(t.axis), t.image, 1e-5f, "turned axis");
    ExpectAtMiddle(view->rotationCenter, 1e-3);
    EXPECT_GT(DifferingPixels(before, Grab()), 500);
  }

  // Keypad digits move the scene one pixel in their direction.
  struct Pan {
    Qt::Key key;
    QPoint shift;
  };
  // Each entry is the direction on screen, with y growing downward, that the keypad digit stands
  // for.
  for (const Pan& p :
       {Pan{Qt::Key_1, {-1, 1}}, Pan{Qt::Key_2, {0, 1}}, Pan{Qt::Key_3, {1, 1}}, Pan{Qt::Key_4, {-1, 0}},
        Pan{Qt::Key_6, {1, 0}}, Pan{Qt::Key_7, {-1, -1}}, Pan{Qt::Key_8, {0, -1}}, Pan{Qt::Key_9, {1, -1}}}) {
    SCOPED_TRACE(p.key);
    const V3 centre = view->renderingCenter;
    // The keypad modifier is what marks the key as coming from the numeric keypad; the same digit
    // without it must not pan.
    Key(p.key, Qt::KeypadModifier);
    // One pixel in model units is 1 / rate: at a rate of 6, keypad 6 lowers renderingCenter.x by
    // 1/6 mm; the y sign is flipped because screen y runs down.
    EXPECT_FLOAT_EQ(view->renderingCenter.x, centre.x - p.shift.x() / view->renderingRate);
    EXPECT_FLOAT_EQ(view->renderingCenter.y, centre.y + p.shift.y() / view->renderingRate);
  }
  // The digits of the main keyboard do not pan.
  const V3 centre = view->renderingCenter;
  // Key_6 without the keypad modifier is the main keyboard digit and must leave the centre
  // untouched.
  Key(Qt::Key_6);
  EXPECT_EQ(view->renderingCenter, centre);
}

TEST_F(ViewCommandTest, StandardViewShortcutsTurnTheModelAndCentreTheRotationCentre) {
  Start({QStringLiteral("bracket.stl")});
  // Where the model's x, y and z axes point in view space (x right, y up,
  // z toward the viewer).
  struct Case {
    Qt::KeyboardModifier modifier;
    Qt::Key key;
    V3 x, y, z;
  };
  // Each row gives where the model's x, y and z axes must point after the shortcut, in the view
  // space the comment above describes.
  const Case cases[] = {
      {Qt::ControlModifier, Qt::Key_Z, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // top
      {Qt::AltModifier, Qt::Key_Z, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},     // bottom
      {Qt::AltModifier, Qt::Key_Y, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},      // front
      {Qt::ControlModifier, Qt::Key_Y, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // back
      {Qt::AltModifier, Qt::Key_X, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},     // left side
      {Qt::ControlModifier, Qt::Key_X, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   // right side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.modifier | c.key).toString().toStdString());
    // A turn and a pan first, so each shortcut must replace a view that is neither standard nor
    // centred.
    Drag(Qt::LeftButton, Centre(), Centre() + QPoint(33, -47));  // somewhere else first
    Drag(Qt::MiddleButton, Centre(), Centre() + QPoint(40, 40));
    const float rate = View()->renderingRate;
    Key(c.key, c.modifier);
    ExpectNear(Direction({1, 0, 0}), c.x, 1e-5f, "x");
    ExpectNear(Direction({0, 1, 0}), c.y, 1e-5f, "y");
    ExpectNear(Direction({0, 0, 1}), c.z, 1e-5f, "z");
    ExpectAtMiddle(View()->rotationCenter, 1e-3);
    // A standard view changes only the orientation and centring; the zoom rate must survive
    // unchanged.
    EXPECT_EQ(View()->renderingRate, rate);
  }
  Shot(Grab(), QStringLiteral("right_side_view"));
}

TEST_F(ViewCommandTest, AltThreeThenCtrlThreeRestoresTheSavedView) {
  Start({QStringLiteral("bracket.stl")});
  // A turn with both a horizontal and a vertical component, so the saved view differs from any
  // standard one.
  Key(Qt::Key_Left);
  Key(Qt::Key_Up);
  const ViewState saved(*View());
  const QImage savedImage = Grab();
  // Alt+3 stores the current view in slot 3; everything after it changes all four camera values
  // before the restore.
  Key(Qt::Key_3, Qt::AltModifier);

  Drag(Qt::LeftButton, Centre(), Centre() + QPoint(-80, 35));
  Drag(Qt::MiddleButton, Centre(), Centre() + QPoint(25, 25));
  Wheel(Centre(), 240);
  // Guards the test itself: if the gestures had not moved the view, the restore check would prove
  // nothing.
  EXPECT_FALSE(ViewState(*View()) == saved);

  Key(Qt::Key_3, Qt::ControlModifier);
  // Ctrl+3 restores the stored values exactly, checked by ViewState's bitwise comparison and by an
  // identical image.
  EXPECT_TRUE(ViewState(*View()) == saved);
  EXPECT_EQ(DifferingPixels(savedImage, Grab()), 0);
  // Another slot was never saved: it holds the initial view.
  Key(Qt::Key_4, Qt::ControlModifier);
  // An unsaved slot gives a rate of 10 and a rendering centre at the origin.
  EXPECT_EQ(View()->renderingRate, 10.0f);
  EXPECT_EQ(View()->renderingCenter, (V3{0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Fitting, closing, capture, help

TEST_F(ViewCommandTest, F8FitsAgainAndOnAnEmptyViewOnlySaysThereIsNoObject) {
  Start({QStringLiteral("bracket.stl")});
  const ViewState fitted(*View());
  // Zoom out and pan away so F8 has something to undo.
  Wheel(Centre(), -360);
  Drag(Qt::MiddleButton, Centre(), Centre() + QPoint(90, -20));
  Key(Qt::Key_F8);
  // With an object loaded, F8 fits silently: no message is recorded.
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(View()->renderingRate, fitted.rate);
  EXPECT_EQ(View()->rotationCenter, fitted.rotationCenter);
  ExpectAtMiddle(View()->rotationCenter, 1e-3);

  Action(cmd::kCloseAll)->trigger();
  // Moved so the empty view is distinguishable from the initial one, which proves F8 does not
  // reset it.
  Drag(Qt::MiddleButton, Centre(), Centre() + QPoint(15, 15));  // a view that is not the initial one
  const ViewState empty(*View());
  Key(Qt::Key_F8);
  EXPECT_EQ(recorder.messages, QStringList{kNoObject});
  // On an empty view F8 records only the message and leaves the camera exactly as it was.
  EXPECT_TRUE(ViewState(*View()) == empty);
}

TEST_F(ViewCommandTest, CloseAllEmptiesTheTreeAndTheViewAndResetsTheCentres) {
  Start({QStringLiteral("bracket.stl"), QStringLiteral("ring.stl")});
  // A turn first, so the reset of the centres after closing is visible against a non-standard
  // view.
  Key(Qt::Key_Right);
  const QImage before = Grab();
  const QRgb background = PixelAt(before, QPoint(5, View()->viewHeight / 2));
  Action(cmd::kCloseAll)->trigger();
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(View()->rotationCenter, (V3{0, 0, 0}));
  // The rendering centre is compared against the origin mapped into view space, since that centre
  // is kept in view coordinates.
  EXPECT_EQ(View()->renderingCenter, View()->ToViewSpace({0, 0, 0}));
  const QImage after = Grab();
  Shot(after, QStringLiteral("closed_all"));
  // Where the plate was drawn, the background now shows.
  EXPECT_EQ(PixelAt(after, WindowPos(kTopMiddle)), background);
}

TEST_F(ViewCommandTest, CtrlCCopiesAViewOf301PixelsAsABitmapWithRowsOf304Pixels) {
  Start({QStringLiteral("bracket.stl")});
  CMainFrame* frame = app->Frame();
  // Grows or shrinks the frame by the difference between 301 and the view's current width, so the
  // view ends up exactly 301 pixels wide.
  frame->resize(frame->width() + 301 - View()->width(), frame->height());
  // Both the widget width and the view's own viewWidth must update before the copy, otherwise the
  // capture would use the old size.
  ASSERT_TRUE(guitest::WaitFor([this] { return View()->width() == 301 && View()->viewWidth == 301; }));
  // Cleared first so the image found afterwards can only come from Ctrl+C.
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);

  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));
  const QByteArray bitmap = data->data(QStringLiteral("image/bmp"));
  const int h = View()->viewHeight;
  // Reads a little-endian 32-bit value by taking bytes 3 down to 0, shifting each previous byte up
  // by 8 bits.
  const auto u32 = [&bitmap](int offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bitmap[offset + i]);
    return value;
  };
  // Reads a little-endian 16-bit value: low byte first, high byte shifted up by 8.
  const auto u16 = [&bitmap](int offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bitmap[offset]) |
                                 static_cast<uint8_t>(bitmap[offset + 1]) << 8);
  };
  // The image size the header must report, h × 3 × 304 bytes; the data holds exactly the 40-byte
  // header plus that, with no 14-byte file header in front.
  const uint32_t imageSize = static_cast<uint32_t>(h * 3 * 304);
  ASSERT_EQ(bitmap.size(), 40 + static_cast<qsizetype>(imageSize));
  // These offsets follow the 40-byte BMP info header: header size, width, height (positive, so
  // rows run bottom up), 1 plane, 24 bits per pixel, no compression, image size, then four zero
  // fields.
  EXPECT_EQ(u32(0), 40u);
  EXPECT_EQ(u32(4), 301u);
  EXPECT_EQ(u32(8), static_cast<uint32_t>(h));
  EXPECT_EQ(u16(12), 1u);
  EXPECT_EQ(u16(14), 24u);
  EXPECT_EQ(u32(16), 0u);
  EXPECT_EQ(u32(20), imageSize);
  for (int offset = 24; offset < 40; offset += 4) EXPECT_EQ(u32(offset), 0u) << offset;

  // Bottom row first, blue-green-red, rows 904 bytes apart (4-byte aligned).
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), QSize(301, h));
  const QPoint plate = WindowPos(kTopMiddle);
  const QRgb shown = image.pixel(plate);
  // Window row y is stored h - 1 - y rows into the data because rows run bottom up; for h = 400
  // the top row y = 0 is row 399.
  const char* pixel = bitmap.constData() + 40 + (h - 1 - plate.y()) * 904 + 3 * plate.x();
  // Bytes within a pixel are stored blue, green, red, so each is compared against the matching
  // channel of the Qt image.
  EXPECT_EQ(static_cast<uint8_t>(pixel[0]), qBlue(shown));
  EXPECT_EQ(static_cast<uint8_t>(pixel[1]), qGreen(shown));
  EXPECT_EQ(static_cast<uint8_t>(pixel[2]), qRed(shown));
  Shot(image, QStringLiteral("capture_301"));
}

TEST_F(ViewCommandTest, KeyHelpRunsFromF5ToTheRightSideViewInTheTopLeftField) {
  // The help text is checked on its own first, then against what the view shows in its top-left
  // field once the program runs.
  const std::wstring help = CPilvo3DView::KeyHelpText();
  EXPECT_EQ(help.substr(0, 3), L" F5");
  const std::wstring end = L"：右面図\n";
  ASSERT_GE(help.size(), end.size());
  EXPECT_EQ(help.substr(help.size() - end.size()), end);
  // Sixteen newlines with the text ending in a newline means exactly sixteen lines.
  EXPECT_EQ(std::count(help.begin(), help.end(), L'\n'), 16);
  Start();
  EXPECT_EQ(View()->systemText[COGLJTextField::TFP_LEFTTOP], help);
  EXPECT_EQ(View()->systemText[COGLJTextField::TFP_RIGHTTOP], CPilvo3DView::MouseHelpText());
  Shot(Grab(), QStringLiteral("empty_view_with_help"));
}

// ---------------------------------------------------------------------------
// The menu commands' states

TEST_F(ViewCommandTest, OnlyTheCommandsOfFeaturesNotThereYetAreGrey) {
  // Started with no model, so the enabled state of each command is the one shown with nothing
  // loaded.
  Start();
  std::set<int> grey;
  // A depth-first walk using a vector as a stack: submenus are pushed, and every disabled
  // non-separator leaf adds its command id, taken from the action's data.
  for (QAction* menuAction : app->Frame()->menuBar()->actions()) {
    std::vector<QMenu*> menus = {menuAction->menu()};
    while (!menus.empty()) {
      QMenu* menu = menus.back();
      menus.pop_back();
      for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
          menus.push_back(sub);
        else if (!action->isSeparator() && !action->isEnabled())
          grey.insert(action->data().toInt());
      }
    }
  }
  // Comparing sets means both an extra grey command and a missing one fail the test.
  EXPECT_EQ(grey, (std::set<int>{cmd::kRecentFileFirst,  // the empty list's placeholder
                                 cmd::kTranslate, cmd::kRotate, cmd::kEnlarge, cmd::kAverageVertexNormal,
                                 cmd::kCrossSectionPick, cmd::kCrossSectionEquation, cmd::kToolModel,
                                 cmd::kOptions}));
}

TEST_F(ViewCommandTest, EachSwitchTurnsItsOwnSettingAndItsCheckMarkFollows) {
  Start();
  CManagerRenderingObject& manager = *CManagerRenderingObject::GetInstance();
  // Each entry ties a checkable command to the flag it must toggle; the pick-manager flag sits
  // beside the rendering manager's flags.
  const std::pair<int, bool*> switches[] = {
      {cmd::kMovementRendering, &manager.movementRendering},
      {cmd::kAxisRenderPoint, &manager.axisRenderPoint},
      {cmd::kAxisRenderLine, &manager.axisRenderLine},
      {cmd::kAxisRenderLabel, &manager.axisRenderLabel},
      {cmd::kGeometricModelRenderPoint, &manager.geometricModelRenderPoint},
      {cmd::kGeometricModelRenderLine, &manager.geometricModelRenderLine},
      {cmd::kGeometricModelRenderFace, &manager.geometricModelRenderFace},
      {cmd::kGeometricModelRenderLabel, &manager.geometricModelRenderLabel},
      {cmd::kToolPathRenderPoint, &manager.toolPathRenderPoint},
      {cmd::kToolPathRenderLine, &manager.toolPathRenderLine},
      {cmd::kToolPathRenderLabel, &manager.toolPathRenderLabel},
      {cmd::kPickPointOnElement, &Picks()->enablePickPointOnElement},
  };
  // Every switch is toggled on its own: its flag and check mark must flip, every other check mark
  // must still match its own flag, and a second trigger restores the state so the next entry
  // starts clean.
  for (const auto& [id, setting] : switches) {
    SCOPED_TRACE(id);
    const bool before = *setting;
    EXPECT_EQ(Action(id)->isChecked(), before);
    Action(id)->trigger();
    EXPECT_EQ(*setting, !before);
    EXPECT_EQ(Action(id)->isChecked(), !before);
    for (const auto& [other, otherSetting] : switches) {
      if (other != id) {
        EXPECT_EQ(Action(other)->isChecked(), *otherSetting) << other;
      }
    }
    Action(id)->trigger();
    EXPECT_EQ(*setting, before);
  }

  // A command that sets a shared setting to one value; entries with the same setting pointer form
  // one group where only one may be checked.
  struct Choice {
    int id;
    const int* setting;
    int value;
  };
  const Choice choices[] = {
      {cmd::kZoomCenterCursor, &View()->zoomCenterMode, CPilvo3DView::kZoomCursor},
      {cmd::kZoomCenterScreen, &View()->zoomCenterMode, CPilvo3DView::kZoomWindowCenter},
      {cmd::kZoomCenterRotation, &View()->zoomCenterMode, CPilvo3DView::kZoomRotationCenter},
      {cmd::kFlatShading, &manager.geometricModelShadingMode, 1},
      {cmd::kSmoothShading, &manager.geometricModelShadingMode, 2},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.id);
    Action(choice.id)->trigger();
    EXPECT_EQ(*choice.setting, choice.value);
    for (const Choice& other : choices) {
      // Only commands that write the same setting are compared, so the zoom group of three and the
      // shading group of two are checked separately.
      if (other.setting == choice.setting) {
        EXPECT_EQ(Action(other.id)->isChecked(), other.id == choice.id) << other.id;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Right clicks, picks and the choice among several hits

TEST_F(ViewCommandTest, ARightClickOnTheModelInTheExportDialogsModeSelectsIt) {
  Start({QStringLiteral("bracket.stl")});
  // Opening the export dialog is what sets the pick mode the test then waits for; the wait covers
  // the dialog's setup finishing after trigger returns.
  Action(cmd::kExport)->trigger();
  ASSERT_NE(View()->DialogOf(cmd::kExport), nullptr);
  ASSERT_TRUE(guitest::WaitFor([this] { return Picks()->GetPickMode() == 11; }));
  CRenderingObject* model = ObjectAt(0);
  const QImage before = Grab();

  RightClick(WindowPos(kTopMiddle));
  ASSERT_EQ(Picks()->picks.size(), 1u);
  EXPECT_EQ(Picks()->picks[0]->renderingObject, model);
  // A highlight of 1 marks the whole model as picked.
  EXPECT_EQ(model->highlight, 1);
  const QImage selected = Grab();
  Shot(before, QStringLiteral("export_pick_before"));
  Shot(selected, QStringLiteral("export_pick_selected"));
  EXPECT_NE(PixelAt(before, WindowPos(kTopMiddle)), SelectedColour());
  EXPECT_EQ(PixelAt(selected, WindowPos(kTopMiddle)), SelectedColour());
  // (-35, -15) is sqrt(15² + 15²) ≈ 21.2 mm from the nearer hole, so it is solid plate far from
  // the click, proving the whole model is lit.
  EXPECT_EQ(PixelAt(selected, WindowPos({-35.0f, -15.0f, 10.0f})), SelectedColour()) << "the whole model";

  // The same click again takes the pick back.
  RightClick(WindowPos(kTopMiddle));
  // A second right click on an already picked model removes the pick, and the image must match the
  // one before the first click exactly.
  EXPECT_TRUE(Picks()->picks.empty());
  EXPECT_EQ(model->highlight, 0);
  EXPECT_EQ(DifferingPixels(before, Grab()), 0);
}

TEST_F(ViewCommandTest, ARightClickCountsOnlyWhenItsPressCameAfterTheLastDrag) {
  Start({QStringLiteral("bracket.stl")});
  // The mode in which a right click on the plate picks, so each case below ends with either one
  // pick or none.
  Picks()->SetPickMode(44);
  struct Case {
    const char* name;
    std::function<void(QPoint)> events;
    bool picks;
  };
  const Case cases[] = {
      {"a right click after a left drag",
       [this](QPoint at) {
         // A three-pixel left drag, then the top view again, then a fresh right click: the click
         // comes after the drag ended and must pick.
         Drag(Qt::LeftButton, at, at + QPoint(0, 3), 1);
         Key(Qt::Key_Z, Qt::ControlModifier);
         RightClick(at);
       },
       true},
      {"a right press, a left drag while it is held, the right release",
       [this](QPoint at) {
         // The right press comes before the left drag, so its later release must not count as a
         // click.
         QTest::mousePress(View(), Qt::RightButton, Qt::NoModifier, at);
         QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, at);
         QTest::mouseMove(View(), at);
         QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, at);
         QTest::mouseRelease(View(), Qt::RightButton, Qt::NoModifier, at);
       },
       false},
      {"a right drag (the right button starts no tracking)",
       [this](QPoint at) {
         // Right-button movement alone starts no tracking, so the press and release still make one
         // pick.
         QTest::mousePress(View(), Qt::RightButton, Qt::NoModifier, at);
         QTest::mouseMove(View(), at + QPoint(2, 1));
         QTest::mouseRelease(View(), Qt::RightButton, Qt::NoModifier, at);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the top view with no picks, so earlier cases cannot affect the counts.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Picks()->ResetPicks();
    c.events(WindowPos(kTopMiddle));
    EXPECT_EQ(Picks()->picks.size(), c.picks ? 1u : 0u);
  }
}

TEST_F(ViewCommandTest, ARightClickOnNothingOpensTheContextMenuWhoseItemsAreViewCommands) {
  Start();
  Picks()->SetPickMode(44);
  QStringList items;
  // The hook runs when the context menu pops up: it records each item's text, marks disabled
  // items, selects the view-adjust item by its command id and presses Return so the menu closes
  // and runs it.
  guitest::WhenPopupOpens([&items](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (!menu) return;
    QAction* adjust = nullptr;
    for (QAction* action : menu->actions()) {
      items << action->text();
      if (!action->isEnabled()) items << QStringLiteral("(disabled)");
      if (action->data().toInt() == cmd::kViewAdjust) adjust = action;
    }
    if (adjust) menu->setActiveAction(adjust);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  // Lower left of the origin, where the main axis has no arm.
  RightClick(Centre() + QPoint(-150, 120));
  EXPECT_EQ(items,
            (QStringList{QStringLiteral("回転中心(&R)...\tF5"), QStringLiteral("描画中心(&P)...\tF6"),
                         QStringLiteral("描画倍率(&Z)...\tF7"), QStringLiteral("ビューアジャスト(&A)\tF8")}));
  // The recorded empty-view message proves the menu's view-adjust item ran the same F8 command.
  EXPECT_EQ(recorder.messages, QStringList{kNoObject}) << "the view adjust of the menu ran";
  EXPECT_TRUE(Picks()->picks.empty());
}

TEST_F(ViewCommandTest, AThirdPointPickInTheTwoPointModeStartsAFreshSet) {
  Start({QStringLiteral("bracket.stl")});
  Picks()->SetPickMode(22);
  // All three points are on the top face and clear of the holes: (-30, 10) is about 14.1 mm and
  // (30, -12) about 15.6 mm from their nearest hole centre.
  const V3 points[] = {{-30.0f, 10.0f, 10.0f}, {0.0f, 12.0f, 10.0f}, {30.0f, -12.0f, 10.0f}};
  // The first two clicks build a set of two; the third clears it and starts again with one.
  const size_t expectedCounts[] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) {
    RightClick(WindowPos(points[i]));
    EXPECT_EQ(Picks()->picks.size(), expectedCounts[i]) << "click " << i;
  }
  EXPECT_FALSE(View()->DecisionDialog()->isVisible()) << "points on elements are picked at once";
  ASSERT_EQ(Picks()->picks.size(), 1u);
  // What is left is the third click's point, on the top face.  (It lies on
  // the first facet the pick region met, not always the one under the
  // click's centre, so only "nearest to the third click" is certain.)
  V3 point;
  ASSERT_TRUE(Picks()->picks[0]->GetPoint(point));
  EXPECT_FLOAT_EQ(point.z, 10.0f);
  const float toThird = (point - points[2]).Length();
  EXPECT_LT(toThird, (point - points[0]).Length());
  EXPECT_LT(toThird, (point - points[1]).Length());
}

TEST_F(ViewCommandTest, AClickOnOneGroupInModelModePicksTheWholeModel) {
  Start();
  CRenderingObject* model = AddThreeGroupModel();
  Picks()->SetPickMode(44);
  const QImage before = Grab();
  // A click on the middle group only; in this mode the pick must still name the model, not the
  // group.
  RightClick(WindowPos(kMiddleGroup));
  ASSERT_EQ(Picks()->picks.size(), 1u);
  const CPickObject* pick = Picks()->picks[0];
  EXPECT_EQ(pick->renderingObject, model);
  EXPECT_EQ(pick->information.nameCount, 2u);
  EXPECT_EQ(pick->information.names[1], 4096u);
  // All three children, one per group, carry the highlight, not just the group that was clicked.
  for (int child = 0; child < 3; ++child) EXPECT_EQ(ObjectAt(0, child)->highlight, 1) << child;
  const QImage image = Grab();
  Shot(before, QStringLiteral("three_groups_before"));
  Shot(image, QStringLiteral("three_groups_whole_model"));
  for (const V3& p : {V3{0.33f, 0.33f, 0.0f}, kMiddleGroup, V3{4.33f, 0.33f, 0.0f}}) {
    EXPECT_NE(PixelAt(before, WindowPos(p)), SelectedColour()) << p.x;
    EXPECT_EQ(PixelAt(image, WindowPos(p)), SelectedColour()) << "every group lights up: " << p.x;
  }
}

TEST_F(ViewCommandTest, OneVertexUnderTheClickGivesOneCandidateAndTwoOpenTheChoice) {
  Start({QStringLiteral("bracket.stl")});
  // F9 turns off picking points on elements, checked just after, so only vertices are candidates.
  Key(Qt::Key_F9);  // vertices only
  ASSERT_FALSE(Picks()->enablePickPointOnElement);
  Picks()->SetPickMode(21);

  // Turned so that no other vertex shares the corner's pixels: the corner
  // is hit once through each triangle that has it, and that is one point.
  for (int i = 0; i < 3; ++i) {
    Key(Qt::Key_Up);
    Key(Qt::Key_Right);
  }
  const V3 corner{40.0f, 20.0f, 10.0f};
  RightClick(WindowPos(corner));
  EXPECT_FALSE(View()->DecisionDialog()->isVisible());
  ASSERT_EQ(Picks()->picks.size(), 1u);
  V3 point;
  ASSERT_TRUE(Picks()->picks[0]->GetPoint(point));
  // Hits on the same corner through different triangles are merged, so exactly one candidate is
  // picked at once without the dialog.
  EXPECT_EQ(point, corner);

  // From the top the bottom corner lies under the same pixel: two
  // candidates and the choice dialog, the nearer (top) one shown first.
  Key(Qt::Key_Z, Qt::ControlModifier);
  RightClick(WindowPos(corner));
  ASSERT_TRUE(View()->DecisionDialog()->isVisible());
  EXPECT_EQ(Picks()->candidates.size(), 2u);
  ASSERT_NE(Picks()->candidate, nullptr);
  ASSERT_TRUE(Picks()->candidate->GetPoint(point));
  EXPECT_EQ(point, corner);
  const QImage choosing = Grab();
  Shot(choosing, QStringLiteral("choice_dialog_candidate"));
  const uint8_t* yellow = Picks()->highlightedColor;
  // The current candidate is drawn in the pick manager's highlighted colour at the corner's pixel.
  EXPECT_EQ(PixelAt(choosing, WindowPos(corner)), Rgb(yellow[0], yellow[1], yellow[2]));
  EXPECT_EQ(Picks()->picks.size(), 1u) << "the earlier pick stays while the choice is open";
}

TEST_F(ViewCommandTest, DuringTheChoiceTheWheelStepsTheCandidateAndZoomsOnceAndTheMiddleButtonDecides) {
  Start({QStringLiteral("bracket.stl")});
  ClickTheCornerTwoVerticesShare();
  ASSERT_TRUE(View()->DecisionDialog()->isVisible());
  const float rate = View()->renderingRate;
  // With two candidates, stepping back from index 0 wraps to index 1, the bottom corner at z = 0.
  Wheel(WindowPos({40.0f, 20.0f, 10.0f}), 120);  // toward the previous candidate: wraps to the last
  EXPECT_EQ(Picks()->candidateIndex, 1);
  V3 point;
  ASSERT_TRUE(Picks()->candidate->GetPoint(point));
  EXPECT_EQ(point, (V3{40.0f, 20.0f, 0.0f}));
  // The wheel also zooms, but once: 40 pixels × 0.002 gives 2^0.08 ≈ 1.057, half a normal notch's
  // two steps.
  EXPECT_NEAR(View()->renderingRate, rate * std::pow(2.0f, 0.08f), 1e-4f * rate) << "one zoom step";

  // A middle click decides on the current candidate, closes the dialog and makes that candidate
  // the pick.
  QTest::mouseClick(View(), Qt::MiddleButton, Qt::NoModifier, Centre());
  EXPECT_FALSE(View()->DecisionDialog()->isVisible());
  EXPECT_EQ(Picks()->candidate, nullptr);
  ASSERT_EQ(Picks()->picks.size(), 1u);
  ASSERT_TRUE(Picks()->picks[0]->GetPoint(point));
  EXPECT_EQ(point, (V3{40.0f, 20.0f, 0.0f}));
}

// Deleting objects while the choice is open: the candidate goes with its
// object and the view carries on (also run under AddressSanitizer).
TEST_F(ViewCommandTest, ClosingTheCandidatesItemDuringTheChoiceDropsTheCandidate) {
  Start({QStringLiteral("bracket.stl"), QStringLiteral("ring.stl")});
  ClickTheCornerTwoVerticesShare();
  ASSERT_TRUE(View()->DecisionDialog()->isVisible());
  // Confirms the first item is the bracket, which owns both candidates, before closing it.
  ASSERT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("bracket.stl"));
  Tree()->SelectOnly(Tree()->topLevelItem(0));
  // The tree pane's own close command removes the selected item while the choice dialog is still
  // open.
  app->Frame()->ObjectTreePane()->FindAction(cmd::kTreeClose)->trigger();
  EXPECT_EQ(Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(Picks()->candidate, nullptr);
  EXPECT_FALSE(View()->DecisionDialog()->isVisible());
  // The view goes on as usual: the wheel zooms, a click picks on the ring.
  const float rate = View()->renderingRate;
  Wheel(Centre(), 120);
  EXPECT_GT(View()->renderingRate, rate);
  // The flag is set back and the mode switched through 0 before 21, then a point on the ring is
  // picked.
  Picks()->enablePickPointOnElement = true;
  Picks()->SetPickMode(0);
  Picks()->SetPickMode(21);
  // (21.2, 21.2) is sqrt(2) × 21.2 ≈ 30 mm from the axis, the tube's centre radius, and z = 8 is
  // the tube radius, so this is the ring's top.
  RightClick(WindowPos({21.2f, 21.2f, 8.0f}));  // the top of the torus
  EXPECT_EQ(Picks()->picks.size(), 1u);
  Shot(Grab(), QStringLiteral("after_closing_candidate"));
}

TEST_F(ViewCommandTest, ClosingAllDuringTheChoiceDropsTheCandidate) {
  Start({QStringLiteral("bracket.stl")});
  ClickTheCornerTwoVerticesShare();
  ASSERT_TRUE(View()->DecisionDialog()->isVisible());
  // Closing everything with the choice open must also clear the candidate, the picks and the
  // dialog.
  Action(cmd::kCloseAll)->trigger();
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(Picks()->candidate, nullptr);
  EXPECT_TRUE(Picks()->picks.empty());
  EXPECT_FALSE(View()->DecisionDialog()->isVisible());
  // A middle click no longer decides anything, and the wheel zooms.
  QTest::mouseClick(View(), Qt::MiddleButton, Qt::NoModifier, Centre());
  EXPECT_TRUE(Picks()->picks.empty());
  Wheel(Centre(), -120);
  // A final draw after the wheel, so the repaint runs with no objects and no candidate left.
  Grab();
}

TEST_F(ViewCommandTest, ADoubleClickSelectsTheObjectsItemAndKeepsTheDialogsPickMode) {
  Start();
  AddThreeGroupModel();
  Picks()->SetPickMode(44);
  // A left double click over the middle group, in the same pick mode as before.
  QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, WindowPos(kMiddleGroup));
  QTreeWidgetItem* middle = Tree()->topLevelItem(0)->child(1);
  // The tree selection becomes exactly the middle group's item, the child at index 1 under the
  // model.
  EXPECT_EQ(Tree()->SelectedItems(), std::vector<QTreeWidgetItem*>{middle});
  // The double click leaves the pick mode and the picks alone.
  EXPECT_EQ(Picks()->GetPickMode(), 44);
  EXPECT_TRUE(Picks()->picks.empty());

  // A double click on nothing selects nothing new.
  QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Tree()->SelectedItems(), std::vector<QTreeWidgetItem*>{middle});
  EXPECT_EQ(Picks()->GetPickMode(), 44);
}

}  // namespace
