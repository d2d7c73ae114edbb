// The whole program in a test: application, main frame, view, managers and
// the real plug-ins, started with sample files on the command line, driven
// with real Qt events on the view and looked at through its frame buffer.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "geometry/ZtVector3.h"

class CPilvo3DApp;
class CPilvo3DView;
class CTreeCtrlRenderingObject;
class CPilvo3DManagerPickObject;
class CRenderingObject;
class QAction;
class QWidget;

namespace guitest {

using V3 = TZtVector3<float>;

class ProgramTest : public ::testing::Test {
protected:
  // Every test starts from an empty settings store and leaves one behind:
  // the program writes its settings when it ends.
  void SetUp() override;
  void TearDown() override;

  // Starts the program with the samples named in files (file names in the
  // samples folder) and waits until they are imported and the view is
  // ready.  The frame is the active window afterwards.  product is the
  // product name the program is built as.
  void Start(const QStringList& files = {}, const QString& product = QStringLiteral("Pilvo Nc Viewer"));

  CPilvo3DView* View() const;
  CTreeCtrlRenderingObject* Tree() const;
  CPilvo3DManagerPickObject* Picks() const;
  QAction* Action(int id) const;
  // The object of the top-level item index (a model) or of its child.
  CRenderingObject* ObjectAt(int topLevel, int child = -1) const;

  // Where the model point p lies in the view, in widget coordinates, from
  // the view's orientation, rendering centre, rate and size; the pixel, and
  // the exact position (the middle of the view is (w / 2, h / 2)).
  QPoint WindowPos(const V3& p) const;
  QPointF WindowPointF(const V3& p) const;
  // Expects p to lie at the middle of the view, within tolerance pixels.
  void ExpectAtMiddle(const V3& p, double tolerance = 0.01) const;
  // p through the view's orientation only (direction vectors: no translation).
  V3 Direction(const V3& p) const;

  // The view's frame without the text fields (the frame statistics change
  // with every repaint).
  QImage Grab() const;
  // Saves image as name.png into $PILVO_SCREENSHOT_DIR when that is set.
  static void Shot(const QImage& image, const QString& name);
  // The number of pixels that differ between two frames of the same size.
  static int DifferingPixels(const QImage& a, const QImage& b);

  // Real events on the view.
  void Drag(Qt::MouseButton button, QPoint from, QPoint to, int steps = 4) const;
  void Wheel(QPoint at, int delta) const;
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;

  MessageRecorder recorder;
  std::unique_ptr<CPilvo3DApp> app;
};

// Processes events until condition holds, for at most milliseconds, and
// tells whether it came true.  For EXPECT_TRUE / ASSERT_TRUE: QtTest's QTRY_
// and QVERIFY macros do not report to GoogleTest, they only return.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000);

// Runs action once the current event handling has opened a popup menu or
// a modal window: menu.exec() and friends do not return to the test.
void WhenPopupOpens(const std::function<void(QWidget* popup)>& action);
// Forgets every WhenPopupOpens still waiting, so that a wait for a popup
// that never came cannot act on a later test's popup (ProgramTest's
// TearDown calls it).
void CancelPopupWaits();

}  // namespace guitest
