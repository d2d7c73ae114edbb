// The measurement and element property dialogs as a user drives them: the
// whole program with a model of two blocks, the dialogs opened from the menu,
// elements picked with right clicks in the view.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "geometry/Measurement.h"
#include "geometry/ui/DialogElementProperty.h"
#include "geometry/ui/DialogMeasure.h"
#include "render/DialogPickObjectDecision.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObject.h"
#include "support/TestSupport.h"
#include "view/OGLJText.h"

namespace {

using guitest::MessageRecorder;
using measurement::Point;
using testsupport::Facet;

Facet MakeFacet(const Point& a, const Point& b, const Point& c) {
  return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

// The twelve facets of an axis-parallel box, wound outwards; the top face
// first: (x0 y0, x1 y0, x1 y1) and (x0 y0, x1 y1, x0 y1).
std::vector<Facet> BoxFacets(const Point& lo, const Point& hi) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  return {
      MakeFacet({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}),
      MakeFacet({x0, y0, z1}, {x1, y1, z1}, {x0, y1, z1}),
      MakeFacet({x0, y0, z0}, {x1, y1, z0}, {x1, y0, z0}),
      MakeFacet({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}),
      MakeFacet({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}),
      MakeFacet({x0, y0, z0}, {x1, y0, z1}, {x0, y0, z1}),
      MakeFacet({x0, y1, z0}, {x1, y1, z1}, {x1, y1, z0}),
      MakeFacet({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}),
      MakeFacet({x0, y0, z0}, {x0, y1, z1}, {x0, y1, z0}),
      MakeFacet({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}),
      MakeFacet({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}),
      MakeFacet({x1, y0, z0}, {x1, y1, z1}, {x1, y0, z1}),
  };
}

// Three blocks 10 mm high with empty floor between them, so that a line
// from the top corner of A to the top corner of B crosses nothing.  A top
// corner of C lies on the line through two top corners of A.
const Point kBlockA[2] = {{0, 0, 0}, {10, 10, 10}};
const Point kBlockB[2] = {{40, 50, 0}, {60, 70, 10}};
const Point kBlockC[2] = {{80, 10, 0}, {90, 20, 10}};
const Point kCornerA{10, 10, 10};  // top corner of block A facing block B
const Point kCornerB{40, 50, 10};  // top corner of block B facing block A
// The two top triangles of block B.
const Point kTopB1[3] = {{40, 50, 10}, {60, 50, 10}, {60, 70, 10}};
const Point kTopB2[3] = {{40, 50, 10}, {60, 70, 10}, {40, 70, 10}};
const double kModelSize = std::sqrt(90.0 * 90.0 + 70.0 * 70.0 + 10.0 * 10.0);  // diagonal of the extents

QString Shown(const std::wstring& reportText) {
  return QString::fromStdWString(reportText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Point Centroid(const Point t[3]) { return (t[0] + t[1] + t[2]) * (1.0f / 3.0f); }

class MeasureDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Another test may have stored view or pick settings: start from defaults.
    settingsstore::Store().clear();
    std::vector<Facet> facets = BoxFacets(kBlockA[0], kBlockA[1]);
    for (const Point* block : {kBlockB, kBlockC}) {
      const std::vector<Facet> more = BoxFacets(block[0], block[1]);
      facets.insert(facets.end(), more.begin(), more.end());
    }
    const std::string path = dir.File("blocks.stl");
    testsupport::WriteFile(path, testsupport::BinaryStl(facets));

    app = std::make_unique<CPilvo3DApp>(QStringLiteral("Pilvo Stl Viewer"));
    ASSERT_TRUE(app->InitInstance({QStringLiteral("viewer"), QString::fromStdString(path)}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Frame()));
    QTRY_COMPARE_WITH_TIMEOUT(app->Frame()->ObjectTree()->topLevelItemCount(), 1, 10000);
    view = app->View();
    picks = dynamic_cast<CPilvo3DManagerPickObject*>(CManagerPickObject::GetInstance());
    ASSERT_NE(picks, nullptr);
    QTest::qWait(100);  // the refitted view has drawn
  }

  void TearDown() override {
    app.reset();
    settingsstore::Store().clear();
  }

  // Runs command id as the menu item does, once the frame has enabled it.
  void Choose(int id) {
    QAction* action = app->Frame()->FindAction(id);
    ASSERT_NE(action, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(action->isEnabled(), 2000);
    action->trigger();
  }

  // F9, as the user presses it in the view.
  void SetPickPointOnElement(bool on) {
    if (picks->enablePickPointOnElement != on) {
      // shortcuts reach an active window
      app->Frame()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
      QTest::keyClick(view, Qt::Key_F9);
    }
    ASSERT_EQ(picks->enablePickPointOnElement, on);
  }

  // Picks the entry of the mode combo box with the keyboard.
  static void SelectEntry(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
  }

  // Where p appears in the view, in widget coordinates.
  QPoint WidgetPosition(const Point& p) {
    const WindowPoint w = view->ProjectToWindow(p);
    return {qRound(w.x), view->viewHeight - qRound(w.y)};
  }

  // A right click; a click that hits nothing would open the context menu,
  // which is closed again and reported instead of blocking the test.
  void RightClick(const QPoint& at) {
    bool menuShown = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        menuShown = true;
        popup->close();
      }
    });
    guard.start(2000);
    QTest::mouseClick(view, Qt::RightButton, {}, at);
    EXPECT_FALSE(menuShown) << "nothing pickable under " << at.x() << ", " << at.y();
  }

  // A right click on p whose hits need the choice dialog; the nearest hit,
  // which it offers first, is decided with "決定" or the middle button.
  void PickNearestOfSeveral(const Point& p, bool middleButton) {
    const QPoint at = WidgetPosition(p);
    RightClick(at);
    CDialogPickObjectDecision* decision = view->DecisionDialog();
    ASSERT_TRUE(decision->isVisible()) << "several hits lie under the click";
    if (middleButton) {
      QTest::mouseClick(view, Qt::MiddleButton, {}, at);
    } else {
      QPushButton* decide = nullptr;
      for (QPushButton* button : decision->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("決定")) decide = button;
      ASSERT_NE(decide, nullptr);
      QTest::mouseClick(decide, Qt::LeftButton);
    }
    EXPECT_FALSE(decision->isVisible());
  }

  static QString ResultOf(QDialog* dialog) {
    return dialog->findChild<QPlainTextEdit*>(QStringLiteral("result"))->toPlainText();
  }

  // True when a pixel within two pixels of at has the annotation colour.
  bool AnnotationColourNear(const QPoint& at) {
    const QImage image = view->grabFramebuffer();
    const CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
    const QRgb annotation = qRgb(temporary->displayObjectColor[0], temporary->displayObjectColor[1],
                                 temporary->displayObjectColor[2]);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if ((image.pixel(at.x() + dx, at.y() + dy) & 0xFFFFFF) == (annotation & 0xFFFFFF)) return true;
    return false;
  }

  void SaveScreenshots(const char* name) {
    const QByteArray folder = qgetenv("PILVO_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    const QString base = QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name);
    QTest::qWait(300);  // let the windows reach the screen
    EXPECT_TRUE(app->Frame()->grab().save(base + QStringLiteral("-window.png")));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(base + QStringLiteral("-screen.png")));
  }

  MessageRecorder recorder;
  testsupport::TempDir dir;
  std::unique_ptr<CPilvo3DApp> app;
  CPilvo3DView* view = nullptr;
  CPilvo3DManagerPickObject* picks = nullptr;
};

TEST_F(MeasureDialogTest, DistanceOfTwoPickedVerticesIsReportedAndDrawn) {
  SetPickPointOnElement(false);
  Choose(cmd::kMeasure);
  CDialogMeasure* dialog = view->DialogOf<CDialogMeasure>(cmd::kMeasure);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  // over the object tree, clear of the blocks, so that a screenshot shows both
  dialog->move(app->Frame()->mapToGlobal(QPoint(5, 400)));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("測定"));
  ASSERT_NE(dialog->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QStringLiteral("測定モード"));
  QComboBox* mode = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
  ASSERT_NE(mode, nullptr);
  const QStringList entries = {
      QStringLiteral("座標値（１点ピック）"),     QStringLiteral("距離（２点ピック）"),
      QStringLiteral("距離（１点－１面ピック）"), QStringLiteral("角度（３点ピック）"),
      QStringLiteral("角度（２面ピック）"),       QStringLiteral("円半径（３点ピック）"),
      QStringLiteral("平面方程式（３点ピック）")};
  QStringList shownEntries;
  for (int i = 0; i < mode->count(); ++i) shownEntries << mode->itemText(i);
  EXPECT_EQ(shownEntries, entries);
  EXPECT_EQ(picks->GetPickMode(), 21);
  const QFont font = dialog->findChild<QPlainTextEdit*>(QStringLiteral("result"))->font();
  EXPECT_EQ(font.family(), ResolveFontFamily(QStringLiteral("ＭＳ ゴシック")));
  EXPECT_EQ(font.pointSize(), 9);

  SelectEntry(mode, 1);
  EXPECT_EQ(picks->GetPickMode(), 22);
  EXPECT_EQ(picks->pickMask, static_cast<uint32_t>(kPickPoint));

  // The first vertex: the top corner lies above the bottom one, so the
  // choice dialog offers both, nearest first.
  PickNearestOfSeveral(kCornerA, false);
  ASSERT_EQ(picks->picks.size(), 1u);
  EXPECT_TRUE(ResultOf(dialog).isEmpty()) << "one of two points";
  const QPoint middle = WidgetPosition((kCornerA + kCornerB) * 0.5f);
  EXPECT_FALSE(AnnotationColourNear(middle));

  PickNearestOfSeveral(kCornerB, true);
  ASSERT_EQ(picks->picks.size(), 2u);
  EXPECT_EQ(ResultOf(dialog), QStringLiteral(" 距離  :   50.0000\n"
                                             "--------------------------------------\n"
                                             "座標値 :     x         y         z\n"
                                             "１点目 :   10.0000   10.0000   10.0000\n"
                                             "２点目 :   40.0000   50.0000   10.0000\n"
                                             "座標差 :   30.0000   40.0000    0.0000"));
  const CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
  ASSERT_EQ(temporary->displayObjects.size(), 1u);
  ASSERT_EQ(temporary->displayObjects[0]->type, CDisplayObject::kPolyline);
  EXPECT_EQ(temporary->displayObjects[0]->Polyline(), (std::vector<Point>{kCornerA, kCornerB}));
  EXPECT_TRUE(AnnotationColourNear(middle)) << "the distance line crosses the empty floor";
  SaveScreenshots("measure-distance");

  // The menu item again brings the same dialog forward.
  Choose(cmd::kMeasure);
  EXPECT_EQ(view->DialogOf<CDialogMeasure>(cmd::kMeasure), dialog);
  EXPECT_FALSE(ResultOf(dialog).isEmpty());
  EXPECT_EQ(app->Frame()->findChildren<CDialogMeasure*>().size(), 1);
  EXPECT_EQ(picks->picks.size(), 2u) << "reopening keeps the picks";

  // A third point starts a new pair: the text and the line go.
  PickNearestOfSeveral(kTopB1[1], false);
  EXPECT_EQ(picks->picks.size(), 1u);
  EXPECT_TRUE(ResultOf(dialog).isEmpty());
  EXPECT_TRUE(temporary->displayObjects.empty());

  // Closing the model the distance was measured on takes the report and
  // its line with it.
  PickNearestOfSeveral(kCornerB, true);
  ASSERT_FALSE(ResultOf(dialog).isEmpty());
  ASSERT_FALSE(temporary->displayObjects.empty());
  Choose(cmd::kCloseAll);
  EXPECT_TRUE(ResultOf(dialog).isEmpty());
  EXPECT_TRUE(temporary->displayObjects.empty());

  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(view->DialogOf(cmd::kMeasure) == nullptr, 2000);
  EXPECT_EQ(picks->GetPickMode(), 0);
  EXPECT_TRUE(picks->picks.empty());
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MeasureDialogTest, WithPickPointOnElementAClickOnAFacetGivesAPointOnIt) {
  SetPickPointOnElement(true);
  Choose(cmd::kMeasure);
  CDialogMeasure* dialog = view->DialogOf<CDialogMeasure>(cmd::kMeasure);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(picks->GetPickMode(), 21);

  // a few pixels away from the centroid of a top triangle of block B
  const QPoint centroid = WidgetPosition(Centroid(kTopB1));
  const QPoint click = centroid + QPoint(3, -2);
  RightClick(click);
  EXPECT_FALSE(view->DecisionDialog()->isVisible());
  ASSERT_EQ(picks->picks.size(), 1u);
  ASSERT_TRUE(picks->picks[0]->HasPointMarker());
  Point picked;
  ASSERT_TRUE(picks->picks[0]->GetPoint(picked));

  // where the ray through the middle of the clicked pixel meets the top
  // face z = 10 (window rows count from the bottom)
  view->makeCurrent();
  GLdouble modelview[16], projection[16], n[3], f[3];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double wx = click.x() + 0.5, wy = view->viewHeight - click.y() - 0.5;
  ASSERT_TRUE(gluUnProject(wx, wy, 0.0, modelview, projection, viewport, &n[0], &n[1], &n[2]));
  ASSERT_TRUE(gluUnProject(wx, wy, 1.0, modelview, projection, viewport, &f[0], &f[1], &f[2]));
  const double t = (10.0 - n[2]) / (f[2] - n[2]);
  const CZtVector3d expected{n[0] + t * (f[0] - n[0]), n[1] + t * (f[1] - n[1]), 10.0};
  EXPECT_LE((ToDouble(picked) - expected).Length(), 1e-4 * kModelSize)
      << picked.x << " " << picked.y << " " << picked.z;
  EXPECT_NEAR(picked.z, 10.0, 1e-4 * kModelSize);
  EXPECT_TRUE(picked.x > 40 && picked.x < 60 && picked.y > 50 && picked.y < 70);
  EXPECT_EQ(ResultOf(dialog), Shown(measurement::Coordinates(picked).text));
}

TEST_F(MeasureDialogTest, PointToFacetSwitchesToFacetsAfterThePointAndAcceptsEitherOrder) {
  SetPickPointOnElement(false);
  Choose(cmd::kMeasure);
  CDialogMeasure* dialog = view->DialogOf<CDialogMeasure>(cmd::kMeasure);
  ASSERT_NE(dialog, nullptr);
  SelectEntry(dialog->findChild<QComboBox*>(QStringLiteral("mode")), 2);
  ASSERT_EQ(picks->GetPickMode(), 23);

  // point, then facet
  PickNearestOfSeveral(kCornerA, false);
  EXPECT_EQ(picks->pickMask, static_cast<uint32_t>(kPickFacet)) << "after the point only facets";
  EXPECT_FALSE(picks->pickImmediately);
  PickNearestOfSeveral(Centroid(kTopB1), false);
  ASSERT_EQ(picks->picks.size(), 2u);
  const measurement::Result pointFirst = measurement::PointToFacet(kCornerA, kTopB1);
  ASSERT_TRUE(pointFirst.ok);
  EXPECT_EQ(ResultOf(dialog), Shown(pointFirst.text));
  EXPECT_TRUE(ResultOf(dialog).startsWith(QStringLiteral(" 距離  :   50.0000\n")))
      << "to the corner (40, 50, 10)";

  // Another facet starts a new set with the facet first; then the point.
  PickNearestOfSeveral(Centroid(kTopB2), true);
  ASSERT_EQ(picks->picks.size(), 1u);
  EXPECT_TRUE(ResultOf(dialog).isEmpty());
  EXPECT_EQ(picks->pickMask, static_cast<uint32_t>(kPickPoint)) << "after a facet a point again";
  PickNearestOfSeveral(kCornerA, false);
  ASSERT_EQ(picks->picks.size(), 2u);
  const measurement::Result facetFirst = measurement::PointToFacet(kCornerA, kTopB2);
  EXPECT_EQ(ResultOf(dialog), Shown(facetFirst.text));
  EXPECT_TRUE(ResultOf(dialog).startsWith(QStringLiteral(" 距離  :   50.0000\n")));
  EXPECT_TRUE(ResultOf(dialog).endsWith(QStringLiteral("最短点 :   40.0000   50.0000   10.0000")));

  // "ピックリセット" clears picks and text and returns to picking a point.
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pickReset")), Qt::LeftButton);
  EXPECT_TRUE(picks->picks.empty());
  EXPECT_TRUE(ResultOf(dialog).isEmpty());
  EXPECT_TRUE(CManagerTemporaryObject::GetInstance()->displayObjects.empty());
  EXPECT_EQ(picks->pickMask, static_cast<uint32_t>(kPickPoint));
}

TEST_F(MeasureDialogTest, ACircleThroughCollinearPointsShowsCalculationFailed) {
  SetPickPointOnElement(false);
  Choose(cmd::kMeasure);
  CDialogMeasure* dialog = view->DialogOf<CDialogMeasure>(cmd::kMeasure);
  ASSERT_NE(dialog, nullptr);
  SelectEntry(dialog->findChild<QComboBox*>(QStringLiteral("mode")), 5);
  ASSERT_EQ(picks->GetPickMode(), 26);

  PickNearestOfSeveral({0, 10, 10}, false);
  PickNearestOfSeveral({10, 10, 10}, true);
  PickNearestOfSeveral({80, 10, 10}, false);
  ASSERT_EQ(picks->picks.size(), 3u);
  EXPECT_EQ(ResultOf(dialog), QStringLiteral("計算失敗"));
  EXPECT_TRUE(CManagerTemporaryObject::GetInstance()->displayObjects.empty());

  // A fourth point starts a new set; three points on a circle then give it.
  PickNearestOfSeveral({90, 20, 10}, true);
  EXPECT_TRUE(ResultOf(dialog).isEmpty());
  PickNearestOfSeveral({80, 20, 10}, false);
  PickNearestOfSeveral({80, 10, 10}, false);
  const measurement::Result circle =
      measurement::CircleOfThreePoints({90, 20, 10}, {80, 20, 10}, {80, 10, 10});
  ASSERT_TRUE(circle.ok);
  EXPECT_EQ(ResultOf(dialog), Shown(circle.text));
  EXPECT_TRUE(
      ResultOf(dialog).startsWith(QStringLiteral(" 半径  :    7.0711\n")));  // half the diagonal of 10 x 10
  EXPECT_EQ(CManagerTemporaryObject::GetInstance()->displayObjects.size(), 2u) << "centre and circle";
}

TEST_F(MeasureDialogTest, ElementPropertyDescribesAFacetALineAndAnObject) {
  Choose(cmd::kElementProperty);
  CDialogElementProperty* dialog = view->DialogOf<CDialogElementProperty>(cmd::kElementProperty);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("要素特性"));
  EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QStringLiteral("要素特性モード"));
  QComboBox* mode = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
  ASSERT_EQ(mode->count(), 4);
  EXPECT_EQ(mode->itemText(0), QStringLiteral("点"));
  EXPECT_EQ(mode->itemText(1), QStringLiteral("線分"));
  EXPECT_EQ(mode->itemText(2), QStringLiteral("面分"));
  EXPECT_EQ(mode->itemText(3), QStringLiteral("描画オブジェクト"));
  EXPECT_EQ(picks->GetPickMode(), 31);

  SelectEntry(mode, 2);
  EXPECT_EQ(picks->GetPickMode(), 33);
  PickNearestOfSeveral(Centroid(kTopB1), false);  // the top facet above the bottom one
  EXPECT_EQ(ResultOf(dialog), Shown(measurement::FacetElement(kTopB1).text));

  SelectEntry(mode, 1);
  EXPECT_EQ(picks->GetPickMode(), 32);
  EXPECT_TRUE(ResultOf(dialog).isEmpty());
  // the middle of the top edge y = 50 of block B (the wall's diagonal and
  // the bottom edge lie under it)
  PickNearestOfSeveral((kTopB1[0] + kTopB1[1]) * 0.5f, false);
  const QStringList lines = ResultOf(dialog).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3) << ResultOf(dialog).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("座標値 :     x         y         z"));
  const QString left = QStringLiteral("   40.0000   50.0000   10.0000");
  const QString right = QStringLiteral("   60.0000   50.0000   10.0000");
  // the edge may come from the top facet or the wall, in either direction
  EXPECT_TRUE(
      (lines[1] == QStringLiteral("始点　 :") + left && lines[2] == QStringLiteral("終点　 :") + right) ||
      (lines[1] == QStringLiteral("始点　 :") + right && lines[2] == QStringLiteral("終点　 :") + left))
      << ResultOf(dialog).toStdString();

  SelectEntry(mode, 3);
  EXPECT_EQ(picks->GetPickMode(), 34);
  RightClick(WidgetPosition(Centroid(kTopB1)));
  ASSERT_EQ(picks->picks.size(), 1u);
  CRenderingObject* object = picks->picks[0]->renderingObject;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetKind(), kKindGeometricModel);
  EXPECT_EQ(ResultOf(dialog), Shown(object->GetInformationText()));
  EXPECT_TRUE(ResultOf(dialog).startsWith(QStringLiteral("NAME : ")));

  // Escape closes the dialog and ends picking.
  QTest::keyClick(dialog, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(view->DialogOf(cmd::kElementProperty) == nullptr, 2000);
  EXPECT_EQ(picks->GetPickMode(), 0);
}

}  // namespace
