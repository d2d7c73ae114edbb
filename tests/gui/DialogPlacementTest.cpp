// Where modeless tool dialogs open: beside the view's right edge, one below
// the other, on screen; a dialog the user moved opens where it was left,
// also after a restart.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <set>
#include <vector>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/base/SettingsStore.h"
#include "app/base/ZtDialogModeless.h"

namespace {

using guitest::ProgramTest;
using guitest::WaitFor;

// Collects the visible top-level modeless dialogs into a set, so a snapshot taken before a command
// and one taken after differ by the dialogs it opened.
std::set<CZtDialogModeless*> OpenDialogs() {
  std::set<CZtDialogModeless*> open;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<CZtDialogModeless*>(widget); dialog && dialog->isVisible())
      open.insert(dialog);
  return open;
}

class DialogPlacementTest : public ProgramTest {
protected:
  // Chooses the menu command id and returns the dialog it opened, shown.
  CZtDialogModeless* Open(int id) {
    // A dialog counts as opened when it is visible afterwards and was not before. Failures are
    // non-fatal and return nullptr, so the caller's ASSERT_NE stops the test.
    const std::set<CZtDialogModeless*> before = OpenDialogs();
    QAction* action = Action(id);
    if (!action) {
      ADD_FAILURE() << "no command " << id;
      return nullptr;
    }
    action->trigger();
    CZtDialogModeless* opened = nullptr;
    for (CZtDialogModeless* dialog : OpenDialogs())
      if (!before.count(dialog)) opened = dialog;
    if (!opened) {
      ADD_FAILURE() << "command " << id << " opened no dialog";
      return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(opened));
    return opened;
  }

  // Both rectangles are in global coordinates, like frameGeometry, so they compare directly.
  QRect ViewRect() const { return {View()->mapToGlobal(QPoint(0, 0)), View()->size()}; }
  QRect Available() const { return View()->screen()->availableGeometry(); }
};

TEST_F(DialogPlacementTest, DialogsOpenBesideTheViewOneBelowTheOther) {
  Start({QStringLiteral("bracket.stl")});
  const QRect view = ViewRect();
  std::vector<CZtDialogModeless*> dialogs;
  for (int id : {cmd::kVolume, cmd::kIsSolid, cmd::kMinMax}) {
    dialogs.push_back(Open(id));
    ASSERT_NE(dialogs.back(), nullptr);
  }
  // Gives the new windows a moment to paint before the screen is grabbed.
  QTest::qWait(50);
  Shot(View()->screen()->grabWindow(0).toImage(), QStringLiteral("dialogs_cascaded"));
  for (size_t i = 0; i < dialogs.size(); ++i) {
    SCOPED_TRACE(dialogs[i]->windowTitle().toStdString());
    const QRect frame = dialogs[i]->frameGeometry();
    EXPECT_TRUE(Available().contains(frame));
    EXPECT_FALSE(frame.contains(view.center())) << "the model in the middle of the view stays free";
    // Against the view's right edge, inside it (or outside, had the screen room).
    EXPECT_TRUE(frame.right() == view.right() || frame.left() > view.right())
        << frame.left() << " - " << frame.right() << ", view right " << view.right();
    // The first dialog's top is level with the view's top; each later one starts below the
    // previous one's bottom.
    if (i == 0)
      EXPECT_EQ(frame.top(), view.top());
    else
      EXPECT_GT(frame.top(), dialogs[i - 1]->frameGeometry().bottom());
  }
}

TEST_F(DialogPlacementTest, AMovedDialogReopensWhereTheUserLeftItAlsoAfterARestart) {
  Start();
  CZtDialogModeless* volume = Open(cmd::kVolume);
  ASSERT_NE(volume, nullptr);
  const QPoint left(40, 500);
  volume->move(left);
  ASSERT_TRUE(WaitFor([&] { return volume->pos() == left; }));
  // Escape closes the dialog; the wait lasts until the view no longer holds a dialog for the
  // command.
  QTest::keyClick(volume, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return View()->DialogOf(cmd::kVolume) == nullptr; }));

  volume = Open(cmd::kVolume);
  ASSERT_NE(volume, nullptr);
  // The stored place takes precedence over the cascade beside the view.
  EXPECT_EQ(volume->pos(), left);
  // Each dialog class keeps its own place: the solid check still opens
  // beside the view.
  CZtDialogModeless* solid = Open(cmd::kIsSolid);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->frameGeometry().right(), ViewRect().right());

  // The program ends (with the dialog open) and starts again.
  app.reset();
  // The app was destroyed with the dialog still open; reading the settings file straight from disk
  // shows what that wrote.
  QSettings written(settingsstore::Store().fileName(), QSettings::IniFormat);
  EXPECT_EQ(written.value(QStringLiteral("DialogCalcVolume/WindowPosition_X")).toInt(), left.x());
  EXPECT_EQ(written.value(QStringLiteral("DialogCalcVolume/WindowPosition_Y")).toInt(), left.y());
  EXPECT_FALSE(written.contains(QStringLiteral("DialogIsSolid/WindowPosition_X"))) << "never moved";
  Start();
  volume = Open(cmd::kVolume);
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->pos(), left);
}

TEST_F(DialogPlacementTest, ARememberedPlaceOffTheScreenIsPulledBackOntoIt) {
  Start();
  const QRect screen = Available();
  // The three cases are far up and left, near the right edge, and far below. The frame must end on
  // the available screen, touching the right or bottom edge only where the stored point ran past
  // it.
  const struct {
    QPoint stored;
    bool right, bottom;  // ends against the screen's right, bottom edge
  } cases[] = {
      {{-3000, -3000}, false, false},
      {{screen.right() - 30, 200}, true, false},
      {{300, screen.bottom() + 4000}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.x());
    // Each stored place is written just before the open that reads it. The dialog is closed at the
    // end of each case, so the next open reads the store again.
    settingsstore::Store().setValue(QStringLiteral("DialogIsSolid/WindowPosition_X"), c.stored.x());
    settingsstore::Store().setValue(QStringLiteral("DialogIsSolid/WindowPosition_Y"), c.stored.y());
    CZtDialogModeless* solid = Open(cmd::kIsSolid);
    ASSERT_NE(solid, nullptr);
    const QRect frame = solid->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << ", " << frame.y();
    EXPECT_EQ(frame.right() == screen.right(), c.right);
    EXPECT_EQ(frame.bottom() == screen.bottom(), c.bottom);
    QTest::keyClick(solid, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return View()->DialogOf(cmd::kIsSolid) == nullptr; }));
  }
}

// The view covers x 200 to 1199, so a 400-wide frame with no room beside it goes to 800, and on a
// 1920-wide screen it goes 8 pixels past, to 1208. A dialog ending at y 179 puts the next at 188.
// In the full column the second dialog ends at 867, and 300 more would leave the 1024-high screen,
// so the next column is at 800 - 8 - 400 = 392.
TEST(CascadePosition, BesideTheRightEdgeBelowTheOthersAndOnScreen) {
  const QRect view(200, 60, 1000, 700);
  const QRect screen(0, 0, 1280, 1024);
  const QSize frame(400, 300);
  const struct {
    const char* what;
    QRect available;
    std::vector<QRect> others;
    QPoint expected;
  } cases[] = {
      {"no room right of the view: inside against its edge", screen, {}, {800, 60}},
      {"room right of the view: outside it", QRect(0, 0, 1920, 1080), {}, {1208, 60}},
      {"below an open dialog in the column", screen, {QRect(850, 60, 350, 120)}, {800, 188}},
      {"a dialog outside the column does not count", screen, {QRect(0, 60, 700, 900)}, {800, 60}},
      {"a full column: the next one to its left",
       screen,
       {QRect(800, 60, 400, 300), QRect(800, 368, 400, 500)},
       {392, 60}},
      {"every column full: the top of the first", screen, {QRect(0, 60, 1280, 900)}, {800, 60}},
  };
  for (const auto& c : cases) {
    // The returned point is the frame's top-left; each case's text names what it checks.
    EXPECT_EQ(CZtDialogModeless::CascadePosition(view, frame, c.available, c.others), c.expected) << c.what;
  }
  // A view reaching above the screen: the column starts at the screen's top.
  EXPECT_EQ(CZtDialogModeless::CascadePosition(QRect(200, -80, 1000, 700), frame, screen, {}),
            QPoint(800, 0));
  // Taller than the screen: its top at the screen's top.
  EXPECT_EQ(CZtDialogModeless::CascadePosition(view, QSize(400, 1100), screen, {}), QPoint(800, 0));
}

}  // namespace
