/*
 * Runs the whole program inside a test fixture and gives tests handles on its parts. SetUp and
 * TearDown clear the shared settings store around each test. Start creates the application and
 * waits until the frame is active, the OpenGL view has a size and every sample is in the object
 * tree. Every other member reaches the program through app, so Start must come first. The geometry
 * helpers map model points to widget pixels from the view's transform, centre and rate, and the
 * event helpers send QTest events to the view; WhenPopupOpens keeps its pollers in a static list
 * that CancelPopupWaits empties.
 */
#include "ProgramTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <vector>

#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "render/ManagerPickObject.h"
#include "view/OGLJText.h"

namespace guitest {

void ProgramTest::SetUp() { settingsstore::Store().clear(); }

void ProgramTest::TearDown() {
  // Pending popup pollers are stopped before the program is destroyed, so none fires during its
  // teardown or in the next test.
  CancelPopupWaits();
  // Destroying the application lets the program write its settings; the store is cleared only
  // after that, so the next test starts empty.
  app.reset();
  settingsstore::Store().clear();
}

void ProgramTest::Start(const QStringList& files, const QString& product) {
  // Element 0 stands for the program name. Each file becomes a full path into the samples folder.
  QStringList arguments{QStringLiteral("viewer")};
  for (const QString& file : files) arguments << QStringLiteral(PILVO_SAMPLES_DIR "/") + file;
  app = std::make_unique<CPilvo3DApp>(product);
  ASSERT_TRUE(app->InitInstance(arguments));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Frame()));
  app->Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
  // The OpenGL setup and a positive view width arrive through events, so they are waited for up to
  // 10 s; the imports get 20 s.
  ASSERT_TRUE(WaitFor([this] { return View()->IsOpenGLInitialized() && View()->viewWidth > 0; }, 10000));
  ASSERT_TRUE(WaitFor([&] { return Tree()->topLevelItemCount() == files.size(); }, 20000));
  // The frame enables the view's commands on its idle timer; the test does
  // not wait for it.
  app->Frame()->UpdateCommandStates();
  QApplication::processEvents();
}

CPilvo3DView* ProgramTest::View() const { return app->View(); }

CTreeCtrlRenderingObject* ProgramTest::Tree() const { return app->Frame()->ObjectTree(); }

CPilvo3DManagerPickObject* ProgramTest::Picks() const {
  // dynamic_cast yields nullptr when the pick manager singleton is of another class.
  return dynamic_cast<CPilvo3DManagerPickObject*>(CManagerPickObject::GetInstance());
}

QAction* ProgramTest::Action(int id) const { return app->Frame()->FindAction(id); }

// A child below 0 means the top-level item itself. A missing item at either level yields nullptr.
CRenderingObject* ProgramTest::ObjectAt(int topLevel, int child) const {
  QTreeWidgetItem* item = Tree()->topLevelItem(topLevel);
  if (item && child >= 0) item = item->child(child);
  return item ? CTreeCtrlRenderingObject::ObjectOf(item) : nullptr;
}

V3 ProgramTest::Direction(const V3& p) const {
  // objectXform is read as a column-major 4x4 matrix, so m[0], m[4], m[8] form its first row. Only
  // the upper 3x3 part is applied, leaving out the translation in m[12] to m[14].
  const float* m = View()->objectXform;
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
          m[2] * p.x + m[6] * p.y + m[10] * p.z};
}

QPointF ProgramTest::WindowPointF(const V3& p) const {
  // The camera looks straight down -Z at the rendering centre, which is
  // shown at the middle; the rate is in pixels per unit.  Window y grows
  // downward.
  const CPilvo3DView* view = View();
  const V3 v = view->ToViewSpace(p);
  const double r = view->renderingRate;
  // Example: in an 800 x 600 view at rate 2, a point 10 units right of and above the rendering
  // centre lands at (420, 280).
  return {view->viewWidth / 2.0 + (v.x - view->renderingCenter.x) * r,
          view->viewHeight / 2.0 - (v.y - view->renderingCenter.y) * r};
}

QPoint ProgramTest::WindowPos(const V3& p) const {
  const QPointF exact = WindowPointF(p);
  // floor rather than a cast, so a position just left of or above the widget maps to -1, not 0.
  return {static_cast<int>(std::floor(exact.x())), static_cast<int>(std::floor(exact.y()))};
}

void ProgramTest::ExpectAtMiddle(const V3& p, double tolerance) const {
  const QPointF at = WindowPointF(p);
  EXPECT_NEAR(at.x(), View()->viewWidth / 2.0, tolerance);
  EXPECT_NEAR(at.y(), View()->viewHeight / 2.0, tolerance);
}

QImage ProgramTest::Grab() const {
  CPilvo3DView* view = View();
  const int statistics = COGLJTextField::TFP_LEFTBOTTOM;
  const int shown = view->renderTextField[statistics];
  // The statistics field is off for this one grab only; its setting is restored right after, so
  // the view is never left without it.
  view->renderTextField[statistics] = 0;
  QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  view->renderTextField[statistics] = shown;
  return image;
}

void ProgramTest::Shot(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("PILVO_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  // Nothing is saved unless PILVO_SCREENSHOT_DIR is set. The folder is created when needed, and a
  // failed save is ignored.
  image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

int ProgramTest::DifferingPixels(const QImage& a, const QImage& b) {
  // Frames of different size count as wholly different: every pixel of a.
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  // Masking with 0xFFFFFF compares red, green and blue only, so a difference in alpha alone does
  // not count.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++count;
  return count;
}

void ProgramTest::Drag(Qt::MouseButton button, QPoint from, QPoint to, int steps) const {
  QTest::mousePress(View(), button, Qt::NoModifier, from);
  // Each move goes i/steps of the way; the last one, with i equal to steps, lands exactly on to
  // before the release.
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(View(), from + (to - from) * i / steps);
  QTest::mouseRelease(View(), button, Qt::NoModifier, to);
}

void ProgramTest::Wheel(QPoint at, int delta) const {
  // delta becomes the vertical angle delta, with no pixel delta, and the event is sent straight to
  // the view.
  QWheelEvent event(QPointF(at), QPointF(View()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(View(), &event);
}

void ProgramTest::Key(int key, Qt::KeyboardModifiers modifiers) const {
  QTest::keyClick(View(), static_cast<Qt::Key>(key), modifiers);
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  return QTest::qWaitFor(condition, milliseconds);
}

namespace {

// The pollers of WhenPopupOpens that still wait.
std::vector<QPointer<QTimer>>& PopupWaits() {
  // Created on first use. QPointers read as null once their timer has deleted itself.
  static std::vector<QPointer<QTimer>> waits;
  return waits;
}

}  // namespace

void CancelPopupWaits() {
  // Timers already freed through deleteLater are skipped; live ones are stopped and deleted now.
  for (const QPointer<QTimer>& timer : PopupWaits())
    if (timer) {
      timer->stop();
      delete timer.data();
    }
  PopupWaits().clear();
}

void WhenPopupOpens(const std::function<void(QWidget* popup)>& action) {
  // Polls from the nested event loop that the popup or modal window runs.
  // Gives up after 250 polls, so that a popup that never came cannot catch
  // a later one in the same test; TearDown ends the wait with the test.
  auto* timer = new QTimer;
  // The timer has no parent. It frees itself with deleteLater when it finishes; otherwise
  // CancelPopupWaits frees it through this list.
  PopupWaits().emplace_back(timer);
  timer->setInterval(20);
  // The shared_ptr keeps one count across the copies of the lambda. Only polls without a popup add
  // to it; at 20 ms, 250 polls are about 5 s.
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, polls] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) popup = QApplication::activeModalWidget();
    // A popup menu is preferred to a modal window. Polling ends at the first of either or after
    // 250 empty polls, and action runs only when one was found.
    if (!popup && ++*polls < 250) return;
    timer->stop();
    timer->deleteLater();
    if (popup) action(popup);
  });
  timer->start();
}

}  // namespace guitest
