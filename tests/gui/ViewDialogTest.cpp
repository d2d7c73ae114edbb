// The view's dialogs in the running program: one modeless dialog per
// command, "回転中心" (F5), "描画中心" (F6), "描画倍率" (F7), and the two
// child dialogs "面図" and "回転スライダー", used with real clicks and typing.
//
// bracket.stl is an 80 x 40 x 10 mm plate, (-40, -20, 0) to (40, 20, 10),
// with two 16 mm holes at (-20, 0) and (20, 0).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstring>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DialogExport.h"
#include "app/DialogRenderingCenterSetting.h"
#include "app/DialogRenderingRateSetting.h"
#include "app/DialogRotateSlider.h"
#include "app/DialogRotationCenterSetting.h"
#include "app/DialogViewForm.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/base/ZtDialogModeless.h"
#include "render/ManagerPickObject.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;

const QString kNoObject = QStringLiteral("オブジェクトが存在しません。");
const QString kNotANumber = QStringLiteral("数値を入力してください。");
const V3 kPlate[] = {{-30.0f, 10.0f, 10.0f}, {30.0f, -12.0f, 10.0f}};  // on the top face

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool SameXform(const float* a, const float* b, float tolerance = 0.0f) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a[i] - b[i]) > tolerance) return false;
  return true;
}

class ViewDialogTest : public ProgramTest {
protected:
  template <typename Widget>
  static Widget* Child(QWidget* dialog, const char* name) {
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void Click(QWidget* dialog, const char* name) {
    QTest::mouseClick(Child<QAbstractButton>(dialog, name), Qt::LeftButton);
  }
  // On the round mark, which a wide radio button's middle may miss.
  static void Choose(QWidget* dialog, const char* name) {
    QRadioButton* radio = Child<QRadioButton>(dialog, name);
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
    EXPECT_TRUE(radio->isChecked()) << name;
  }
  static void Type(QWidget* dialog, const char* name, const QString& text) {
    QLineEdit* edit = Child<QLineEdit>(dialog, name);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text(), text) << name;
  }
  // Activation reaches a dialog through the window system, a moment later.
  bool WaitForPickMode(int mode) const {
    return guitest::WaitFor([this, mode] { return Picks()->GetPickMode() == mode; });
  }
  void RightClick(const V3& p) const {
    QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, WindowPos(p));
  }
  void MiddleClick() const {
    QTest::mouseClick(View(), Qt::MiddleButton, Qt::NoModifier,
                      QPoint(View()->width() / 2, View()->height() / 2));
  }
  // The point the single pick holds.
  V3 PickedPoint() const {
    V3 point{0, 0, 0};
    EXPECT_EQ(Picks()->picks.size(), 1u);
    if (Picks()->picks.size() == 1) {
      EXPECT_TRUE(Picks()->picks[0]->GetPoint(point));
    }
    return point;
  }
};

// What differs between the two centre dialogs.
struct CentreDialogCase {
  const char* name;
  Qt::Key key;
  int pickMode;
  const char* caption;
  QString noPickMessage;
  CDialogCenterSetting* (*dialog)(CPilvo3DView&);
  // Whether the view's centre of this dialog is the model point p.
  bool (*centreIs)(const CPilvo3DView&, const V3& p);
};

void PrintTo(const CentreDialogCase& c, std::ostream* os) { *os << c.name; }

const CentreDialogCase kCentreDialogs[] = {
    {"rotation centre", Qt::Key_F5, 12, "回転中心", QStringLiteral("頂点をピックしてください。"),
     [](CPilvo3DView& view) -> CDialogCenterSetting* {
       return view.DialogOf<CDialogRotationCenterSetting>(cmd::kRotationCenter);
     },
     [](const CPilvo3DView& view, const V3& p) { return view.rotationCenter == p; }},
    {"rendering centre", Qt::Key_F6, 13, "描画中心", QStringLiteral("点をピックしてください。"),
     [](CPilvo3DView& view) -> CDialogCenterSetting* {
       return view.DialogOf<CDialogRenderingCenterSetting>(cmd::kRenderingCenter);
     },
     [](const CPilvo3DView& view, const V3& p) { return view.renderingCenter == view.ToViewSpace(p); }},
};

class CentreDialogTest : public ViewDialogTest, public ::testing::WithParamInterface<CentreDialogCase> {
protected:
  CDialogCenterSetting* Open() {
    // The key is an application shortcut: some window of the program must
    // be active, which closing the last dialog may have left none.
    if (!QApplication::activeWindow()) {
      app->Frame()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
    }
    Key(GetParam().key);
    CDialogCenterSetting* dialog = GetParam().dialog(*View());
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  bool CentreIs(const V3& p) const { return GetParam().centreIs(*View(), p); }
  // The rendering centre also shows: p is drawn at the middle of the view.
  void ExpectCentre(const V3& p) const {
    EXPECT_TRUE(CentreIs(p)) << p.x << " " << p.y << " " << p.z;
    if (GetParam().pickMode == 13) ExpectAtMiddle(p, 1e-3);
  }
};

// ---------------------------------------------------------------------------
// The modeless dialogs of the commands

TEST_F(ViewDialogTest, EachDialogCommandOpensItsOwnDialogOnceAndTheViewForgetsItWhenItCloses) {
  Start({QStringLiteral("bracket.stl")});
  const std::pair<int, const char*> dialogs[] = {
      {cmd::kExport, "CDialogExport"},
      {cmd::kRotationCenter, "CDialogRotationCenterSetting"},
      {cmd::kRenderingCenter, "CDialogRenderingCenterSetting"},
      {cmd::kRenderingRate, "CDialogRenderingRateSetting"},
      {cmd::kMeasure, "CDialogMeasure"},
      {cmd::kElementProperty, "CDialogElementProperty"},
      {cmd::kMinMax, "CDialogCalcMinMax"},
      {cmd::kVolume, "CDialogCalcVolume"},
      {cmd::kProjectionArea, "CDialogCalcProjectionArea"},
      {cmd::kIsSolid, "CDialogIsSolid"},
  };
  for (const auto& [id, className] : dialogs) {
    SCOPED_TRACE(className);
    EXPECT_EQ(View()->DialogOf(id), nullptr);
    ASSERT_TRUE(app->Frame()->TriggerCommand(id));
    CZtDialogModeless* dialog = View()->DialogOf(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->metaObject()->className(), className);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(app->Frame()->TriggerCommand(id));
    EXPECT_EQ(View()->DialogOf(id), dialog) << "the open one comes to the front";

    const QPointer<CZtDialogModeless> closing = dialog;
    dialog->close();
    ASSERT_TRUE(guitest::WaitFor([&closing] { return closing.isNull(); }));
    EXPECT_EQ(View()->DialogOf(id), nullptr);
  }
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
}

// ---------------------------------------------------------------------------
// "回転中心" and "描画中心"

TEST_P(CentreDialogTest, OpensOnItsKeyWithPickPointAndAMiddleClickAppliesThePick) {
  Start({QStringLiteral("bracket.stl")});
  Key(Qt::Key_Up);  // turned, so that model and view space differ
  Key(Qt::Key_Left);
  CDialogCenterSetting* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(GetParam().caption));
  EXPECT_TRUE(Child<QRadioButton>(dialog, "pickedPoint")->isChecked());
  for (const char* edit : {"x", "y", "z"}) EXPECT_FALSE(Child<QLineEdit>(dialog, edit)->isEnabled()) << edit;
  ASSERT_TRUE(WaitForPickMode(GetParam().pickMode));
  guitest::ProgramTest::Shot(dialog->grab().toImage(), QStringLiteral("dialog_") + dialog->windowTitle());

  // The key again brings up the same dialog.
  Key(GetParam().key);
  EXPECT_EQ(GetParam().dialog(*View()), dialog);

  // A point on the plate, then the middle button instead of "適用".
  RightClick(kPlate[0]);
  const V3 picked = PickedPoint();
  EXPECT_FLOAT_EQ(picked.z, 10.0f) << "a point on the top face";
  MiddleClick();
  EXPECT_TRUE(guitest::WaitFor([&] { return CentreIs(picked); }));
  ExpectCentre(picked);
  EXPECT_TRUE(recorder.messages.isEmpty());

  // "適用" does the same with the next pick.
  RightClick(kPlate[1]);
  const V3 second = PickedPoint();
  Click(dialog, "apply");
  ExpectCentre(second);
}

TEST_P(CentreDialogTest, PickPointWithoutExactlyOnePickShowsTheMessageAndLeavesTheCentre) {
  Start({QStringLiteral("bracket.stl")});
  CDialogCenterSetting* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForPickMode(GetParam().pickMode));
  const V3 rotationCentre = View()->rotationCenter, renderingCentre = View()->renderingCenter;

  // None, and two: the mode holds one pick, so its limit is lifted to make
  // the second click add to the first.
  Click(dialog, "apply");
  Picks()->maxPicks = 0;
  RightClick(kPlate[0]);
  RightClick(kPlate[1]);
  ASSERT_EQ(Picks()->picks.size(), 2u);
  Click(dialog, "apply");
  MiddleClick();
  EXPECT_TRUE(guitest::WaitFor([this] { return recorder.messages.size() == 3; }));
  EXPECT_EQ(recorder.messages, QStringList(3, GetParam().noPickMessage));
  EXPECT_EQ(View()->rotationCenter, rotationCentre);
  EXPECT_EQ(View()->renderingCenter, renderingCentre);
}

TEST_P(CentreDialogTest, SceneCentreAndTypedCoordinatesNeedNoPick) {
  Start({QStringLiteral("bracket.stl")});
  Key(Qt::Key_Up);  // turned, so that model and view space differ
  Key(Qt::Key_Left);
  CDialogCenterSetting* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForPickMode(GetParam().pickMode));
  RightClick(kPlate[0]);

  // "座標指定": the edits open, nothing is picked any more.
  Choose(dialog, "coordinates");
  EXPECT_EQ(Picks()->GetPickMode(), 0);
  EXPECT_TRUE(Picks()->picks.empty());
  for (const char* edit : {"x", "y", "z"}) EXPECT_TRUE(Child<QLineEdit>(dialog, edit)->isEnabled()) << edit;
  Type(dialog, "x", QStringLiteral("12.5"));
  Type(dialog, "y", QStringLiteral("-3"));
  Type(dialog, "z", QStringLiteral(" 4 "));
  Click(dialog, "apply");
  ExpectCentre({12.5f, -3.0f, 4.0f});

  // A field that holds no number: the message, and the centre stays.
  Type(dialog, "y", QStringLiteral("3,5"));
  Click(dialog, "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNotANumber});
  ExpectCentre({12.5f, -3.0f, 4.0f});
  EXPECT_EQ(Child<QLineEdit>(dialog, "y")->selectedText(), QStringLiteral("3,5")) << "ready to be retyped";

  // "存在中心": the middle of the plate's box.
  Choose(dialog, "sceneCenter");
  EXPECT_EQ(Picks()->GetPickMode(), 0);
  for (const char* edit : {"x", "y", "z"}) EXPECT_FALSE(Child<QLineEdit>(dialog, edit)->isEnabled()) << edit;
  Click(dialog, "apply");
  ExpectCentre({0.0f, 0.0f, 5.0f});

  // ... which needs a shown object.
  Action(cmd::kCloseAll)->trigger();
  recorder.messages.clear();
  const V3 rotationCentre = View()->rotationCenter, renderingCentre = View()->renderingCenter;
  Click(dialog, "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNoObject});
  EXPECT_EQ(View()->rotationCenter, rotationCentre);
  EXPECT_EQ(View()->renderingCenter, renderingCentre);

  // Back to "ピック点": the dialog's mode again.
  Choose(dialog, "pickedPoint");
  EXPECT_EQ(Picks()->GetPickMode(), GetParam().pickMode);
}

TEST_P(CentreDialogTest, BecomingActiveSetsTheModeOfTheChoiceAndClosingDropsIt) {
  Start({QStringLiteral("bracket.stl")});
  CDialogCenterSetting* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitForPickMode(GetParam().pickMode));
  Choose(dialog, "sceneCenter");

  // Another dialog takes the pick mode; coming back with "存在中心" chosen
  // sets mode 0, and with "ピック点" the dialog's own.
  Action(cmd::kExport)->trigger();
  ASSERT_TRUE(WaitForPickMode(11));
  dialog->activateWindow();
  ASSERT_TRUE(WaitForPickMode(0));
  Choose(dialog, "pickedPoint");
  View()->DialogOf<CDialogExport>(cmd::kExport)->activateWindow();
  ASSERT_TRUE(WaitForPickMode(11));
  dialog->activateWindow();
  ASSERT_TRUE(WaitForPickMode(GetParam().pickMode));

  // Escape closes it: mode 0, the slot empties, and the key opens a new one.
  QTest::keyClick(dialog, Qt::Key_Escape);
  ASSERT_TRUE(guitest::WaitFor([this] { return GetParam().dialog(*View()) == nullptr; }));
  EXPECT_EQ(Picks()->GetPickMode(), 0);
  CDialogCenterSetting* reopened = Open();
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(Child<QRadioButton>(reopened, "pickedPoint")->isChecked()) << "a fresh dialog";
  Click(reopened, "close");
  ASSERT_TRUE(guitest::WaitFor([this] { return GetParam().dialog(*View()) == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CentreDialogTest, ::testing::ValuesIn(kCentreDialogs),
                         [](const ::testing::TestParamInfo<CentreDialogCase>& info) {
                           return std::string(info.param.pickMode == 12 ? "RotationCentre"
                                                                        : "RenderingCentre");
                         });

// ---------------------------------------------------------------------------
// "描画倍率"

TEST_F(ViewDialogTest, RenderingRateTakesATypedValueClampedAndKeepsTheRotationCentrePut) {
  Start({QStringLiteral("bracket.stl")});
  const float fitted = View()->renderingRate;
  // Somewhere off the middle, so that keeping it put means something.
  View()->rotationCenter = {30.0f, -12.0f, 10.0f};
  Key(Qt::Key_F7);
  CDialogRenderingRateSetting* dialog = View()->DialogOf<CDialogRenderingRateSetting>(cmd::kRenderingRate);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("描画倍率"));
  EXPECT_TRUE(Child<QRadioButton>(dialog, "wholeView")->isChecked());
  QLineEdit* rate = Child<QLineEdit>(dialog, "rate");
  EXPECT_EQ(rate->text(), QStringLiteral("1"));
  EXPECT_FALSE(rate->isEnabled());
  Choose(dialog, "value");
  EXPECT_TRUE(rate->isEnabled());

  struct Case {
    const char* typed;
    float rate;
    const char* shown;
    bool checkPlace;  // at the top rate one float step of the centre is many pixels
  };
  for (const Case& c : {Case{"25", 25.0f, "25", true}, Case{"1e9", 10000000.0f, "10000000", false},
                        Case{"0", 0.001f, "0.001", true}, Case{"2.5", 2.5f, "2.5", true}}) {
    SCOPED_TRACE(c.typed);
    const QPointF centre = WindowPointF(View()->rotationCenter);
    Type(dialog, "rate", QString::fromLatin1(c.typed));
    Click(dialog, "apply");
    EXPECT_EQ(View()->renderingRate, c.rate);
    EXPECT_EQ(rate->text(), QString::fromLatin1(c.shown));
    if (!c.checkPlace) continue;
    const QPointF now = WindowPointF(View()->rotationCenter);
    EXPECT_NEAR(now.x(), centre.x(), 0.05);
    EXPECT_NEAR(now.y(), centre.y(), 0.05);
  }
  EXPECT_TRUE(recorder.messages.isEmpty());

  // Zooming about the window centre leaves the rendering centre alone.
  Action(cmd::kZoomCenterScreen)->trigger();
  const V3 renderingCentre = View()->renderingCenter;
  Type(dialog, "rate", QStringLiteral("4"));
  Click(dialog, "apply");
  EXPECT_EQ(View()->renderingRate, 4.0f);
  EXPECT_EQ(View()->renderingCenter, renderingCentre);

  // Not a number: the message and no change.
  Type(dialog, "rate", QStringLiteral("x2"));
  Click(dialog, "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNotANumber});
  EXPECT_EQ(View()->renderingRate, 4.0f);

  // "全体描画" fits again and shows the rate it chose.
  Choose(dialog, "wholeView");
  Click(dialog, "apply");
  EXPECT_EQ(View()->renderingRate, fitted);
  EXPECT_EQ(rate->text(), QString::number(fitted));
}

TEST_F(ViewDialogTest, RenderingRateOfTheWholeViewWithoutObjectsOnlySaysSo) {
  Start();
  Key(Qt::Key_F7);
  ASSERT_NE(View()->DialogOf(cmd::kRenderingRate), nullptr);
  const float rate = View()->renderingRate;
  const V3 centre = View()->renderingCenter;
  Click(View()->DialogOf<CDialogRenderingRateSetting>(cmd::kRenderingRate), "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNoObject});
  EXPECT_EQ(View()->renderingRate, rate);
  EXPECT_EQ(View()->renderingCenter, centre);
  EXPECT_EQ(
      Child<QLineEdit>(View()->DialogOf<CDialogRenderingRateSetting>(cmd::kRenderingRate), "rate")->text(),
      QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// "面図" and "回転スライダー"

TEST_F(ViewDialogTest, ViewFormButtonsTurnTheViewAndTheCommandShowsAndHidesIt) {
  Start({QStringLiteral("bracket.stl")});
  CDialogViewForm* form = View()->ViewFormDialog();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible()) << "created hidden";
  EXPECT_FALSE(Action(cmd::kViewFormDialog)->isChecked());
  Action(cmd::kViewFormDialog)->trigger();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(Action(cmd::kViewFormDialog)->isChecked());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("面図"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Shot(form->grab().toImage(), QStringLiteral("dialog_view_form"));

  // Where the model's z axis ends up, and its x axis (view space: x right,
  // y up, z toward the viewer).
  struct Case {
    const char* button;
    V3 z, x;
  };
  for (const Case& c : {Case{"top", {0, 0, 1}, {1, 0, 0}}, Case{"bottom", {0, 0, -1}, {-1, 0, 0}},
                        Case{"front", {0, 1, 0}, {1, 0, 0}}, Case{"back", {0, 1, 0}, {-1, 0, 0}},
                        Case{"left", {0, 1, 0}, {0, 0, -1}}, Case{"right", {0, 1, 0}, {0, 0, 1}}}) {
    SCOPED_TRACE(c.button);
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    Click(form, c.button);
    const V3 z = Direction({0, 0, 1}), x = Direction({1, 0, 0});
    EXPECT_NEAR((z - c.z).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR((x - c.x).Length(), 0.0f, 1e-5f);
    ExpectAtMiddle(View()->rotationCenter, 1e-3);
  }

  Action(cmd::kViewFormDialog)->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(Action(cmd::kViewFormDialog)->isChecked());
  // Closing it only hides it: the command shows the same dialog again.
  Action(cmd::kViewFormDialog)->trigger();
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(View()->ViewFormDialog(), form);
  Action(cmd::kViewFormDialog)->trigger();
  EXPECT_TRUE(form->isVisible());
}

TEST_F(ViewDialogTest, RotateSliderArrowsTurnLikeTheArrowKeysByTheTypedStep) {
  Start({QStringLiteral("bracket.stl")});
  CDialogRotateSlider* slider = View()->RotateSliderDialog();
  ASSERT_NE(slider, nullptr);
  EXPECT_FALSE(slider->isVisible()) << "created hidden";
  Action(cmd::kRotateSliderDialog)->trigger();
  EXPECT_TRUE(slider->isVisible());
  EXPECT_TRUE(Action(cmd::kRotateSliderDialog)->isChecked());
  EXPECT_EQ(slider->windowTitle(), QStringLiteral("回転スライダー"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(slider));
  Shot(slider->grab().toImage(), QStringLiteral("dialog_rotate_slider"));
  EXPECT_EQ(Child<QLineEdit>(slider, "step")->text(), QStringLiteral("10"));

  // With the step at 10 degrees, each arrow does what its arrow key does.
  struct Pair {
    const char* button;
    Qt::Key key;
  };
  for (const Pair& p : {Pair{"left", Qt::Key_Left}, Pair{"right", Qt::Key_Right}, Pair{"up", Qt::Key_Up},
                        Pair{"down", Qt::Key_Down}}) {
    SCOPED_TRACE(p.button);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(p.key);
    float byKey[16];
    std::memcpy(byKey, View()->objectXform, sizeof byKey);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Click(slider, p.button);
    EXPECT_TRUE(SameXform(View()->objectXform, byKey, 1e-6f));
    EXPECT_FALSE(SameXform(View()->objectXform, kIdentity)) << "it turned";
  }

  // Another step: 15 degrees to the right about the vertical axis.
  Key(Qt::Key_Z, Qt::ControlModifier);
  Type(slider, "step", QStringLiteral("15"));
  Click(slider, "right");
  const float c = std::cos(15.0f * 3.14159265f / 180.0f), s = std::sin(15.0f * 3.14159265f / 180.0f);
  EXPECT_NEAR((Direction({1, 0, 0}) - V3{c, 0, -s}).Length(), 0.0f, 1e-5f);

  // The step must be a number from 0.001 to 359.999.
  const QString range = QStringLiteral("0.001 から 359.999 までの数値を入力してください。");
  struct Step {
    const char* text;
    QString message;  // empty: accepted
  };
  for (const Step& step : {Step{"0", range}, Step{"360", range}, Step{"-10", range}, Step{"abc", kNotANumber},
                           Step{"", kNotANumber}, Step{"0.001", {}}, Step{"359.999", {}}}) {
    SCOPED_TRACE(step.text);
    recorder.messages.clear();
    float before[16];
    std::memcpy(before, View()->objectXform, sizeof before);
    Type(slider, "step", QString::fromLatin1(step.text));
    Click(slider, "up");
    if (step.message.isEmpty()) {
      EXPECT_TRUE(recorder.messages.isEmpty());
      EXPECT_FALSE(SameXform(View()->objectXform, before));
    } else {
      EXPECT_EQ(recorder.messages, QStringList{step.message});
      EXPECT_TRUE(SameXform(View()->objectXform, before));
    }
  }

  Action(cmd::kRotateSliderDialog)->trigger();
  EXPECT_FALSE(slider->isVisible());
  EXPECT_FALSE(Action(cmd::kRotateSliderDialog)->isChecked());
}

}  // namespace
