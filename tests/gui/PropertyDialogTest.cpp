// The property dialogs of rendering objects in the running program, opened
// from the object tree's context menu and used with real clicks and typing.
//
// bracket.stl is one model with one group: the model item at the top level
// and its geometric model below it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/ColorSwatch.h"
#include "app/base/SettingsStore.h"
#include "app/base/SliderEdit.h"
#include "render/DialogRenderingObject.h"
#include "render/FormviewGeometricModelColor.h"
#include "render/ManagerMaterialLibrary.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"

namespace {

using guitest::ProgramTest;

// The message for text that is not a number, expected by several refusals below.
const QString kNotANumber = QStringLiteral("数値を入力してください。");

// Every test starts the program with bracket.stl, so the tree holds the model at top level 0 and
// its group as the model's first child.
class PropertyDialogTest : public ProgramTest {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Start({QStringLiteral("bracket.stl")});
  }

  QTreeWidgetItem* ModelItem() const { return Tree()->topLevelItem(0); }
  QTreeWidgetItem* GroupItem() const { return ModelItem()->child(0); }
  // dynamic_cast yields nullptr when the object is of another type, so a test sees null rather
  // than a wrong object.
  CRenderingObjectModel* Model() const { return dynamic_cast<CRenderingObjectModel*>(ObjectAt(0)); }
  CRenderingObjectGeometricModel* Group() const {
    return dynamic_cast<CRenderingObjectGeometricModel*>(ObjectAt(0, 0));
  }

  // Right-clicks item in the tree and chooses text in the context menu.
  void ChooseFromContextMenu(QTreeWidgetItem* item, const QString& text) {
    // The centre of the item's label, so that the press and the context menu hit the item itself.
    QWidget* viewport = Tree()->viewport();
    const QPoint at = Tree()->LabelRect(item).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    bool chosen = false;
    // The poller must be registered before the context menu event: the menu's exec runs a nested
    // loop that returns only after a choice or a close. The callback runs inside that loop, while
    // this frame's locals are still alive.
    guitest::WhenPopupOpens([&](QWidget* popup) {
      auto* menu = qobject_cast<QMenu*>(popup);
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == text) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          chosen = true;
          return;
        }
      // When no action has the text, closing the menu lets exec return, and chosen stays false for
      // the check below.
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    EXPECT_TRUE(chosen) << text.toStdString();
    QApplication::processEvents();
  }

  template <typename Dialog>
  Dialog* Open(QTreeWidgetItem* item, const QString& menuText, int kind) {
    ChooseFromContextMenu(item, menuText);
    // The dialog is looked up on the item's object by its kind. The cast gives nullptr for a
    // dialog of another class, which the EXPECT then reports.
    auto* dialog = dynamic_cast<Dialog*>(CTreeCtrlRenderingObject::ObjectOf(item)->FindDialog(kind));
    EXPECT_NE(dialog, nullptr) << menuText.toStdString();
    if (dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }

  static void Click(QWidget* dialog, const char* name) {
    // Buttons are found by object name, such as "apply" or "materialLibrary".
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static void Type(QLineEdit* edit, const QString& text) {
    // Ctrl+A and Delete clear the whole text first, so typing replaces it; an empty text leaves
    // the edit empty.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // Chooses colour in the colour chooser that a click on swatch opens.
  static void ChooseColor(CColorSwatch* swatch, QColor color) {
    // The click on the swatch opens a modal colour dialog inside mouseClick. The callback sets the
    // colour and accepts the dialog before mouseClick returns.
    bool seen = false;
    guitest::WhenPopupOpens([&](QWidget* popup) {
      auto* chooser = qobject_cast<QColorDialog*>(popup);
      if (!chooser) return;
      seen = true;
      chooser->setCurrentColor(color);
      chooser->accept();
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_TRUE(seen);
  }
  // Draws the view now and returns how many display lists that compiled.
  uint64_t CompilesOfARedraw() const {
    // The compile counter is shared by all objects. Grabbing forces a paint, so the difference
    // counts the lists compiled by that one redraw.
    const uint64_t before = CRenderingObject::CompileCount();
    Grab();
    return CRenderingObject::CompileCount() - before;
  }
};

TEST_F(PropertyDialogTest, EachMenuItemOpensOneDialogPerObjectAndClosingTheModelClosesThem) {
  struct Case {
    bool onModel;
    const char16_t* menuText;
    int kind;
    const char16_t* caption;  // null: the object's name
  };
  // Seven menu items act on the group and two on the model, matching the dialog counts checked
  // after the loop.
  const Case cases[] = {
      {false, u"点の色...", kDialogPointColor, u"点の色"},
      {false, u"点の大きさ...", kDialogPointSize, u"点の大きさ"},
      {false, u"線の色...", kDialogLineColor, u"線の色"},
      {false, u"線の太さ...", kDialogLineWidth, u"線の太さ"},
      {false, u"面の色...", kDialogGeometricModelColor, u"面の色"},
      {false, u"面の透明度...", kDialogFaceAlpha, u"面の透明度"},
      {false, u"プロパティ...", kDialogProperty, nullptr},
      {true, u"モデル位置...", kDialogModelPosition, u"モデル位置"},
      {true, u"プロパティ...", kDialogProperty, nullptr},
  };
  std::vector<QPointer<CDialogRenderingObject>> open;
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.menuText);
    SCOPED_TRACE(text.toStdString());
    QTreeWidgetItem* item = c.onModel ? ModelItem() : GroupItem();
    CRenderingObject* object = CTreeCtrlRenderingObject::ObjectOf(item);
    auto* dialog = Open<CDialogRenderingObject>(item, text, c.kind);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), c.caption ? QString::fromUtf16(c.caption) : ToQString(object->name));
    // The same command again brings the open dialog back.
    ChooseFromContextMenu(item, text);
    // Choosing the same item again must not open a second dialog: the object still returns the
    // first one for this kind.
    EXPECT_EQ(object->FindDialog(c.kind), dialog);
    open.push_back(dialog);
  }
  EXPECT_EQ(Group()->dialogs.size(), 7u);
  EXPECT_EQ(Model()->dialogs.size(), 2u);

  // Closing the model must close all nine dialogs. Each QPointer turns null once its dialog is
  // deleted, and WaitFor gives the events time to run.
  ChooseFromContextMenu(ModelItem(), QStringLiteral("閉じる"));
  EXPECT_TRUE(guitest::WaitFor(
      [&] { return std::all_of(open.begin(), open.end(), [](const auto& d) { return d.isNull(); }); }));
  EXPECT_TRUE(Tree()->IsEmpty());
}

TEST_F(PropertyDialogTest, FaceAlphaEditSpinAndSliderStayInStepAndApplyRedraws) {
  auto* dialog =
      Open<CDialogRenderingObjectFaceAlpha>(GroupItem(), QStringLiteral("面の透明度..."), kDialogFaceAlpha);
  ASSERT_NE(dialog, nullptr);
  CSliderEdit* alpha = dialog->Alpha();
  // The edit starts at 1 and the slider at 100: the slider shows the value times 100.
  EXPECT_EQ(alpha->Edit()->text(), QStringLiteral("1"));
  EXPECT_EQ(alpha->Slider()->value(), 100);

  // Traced: typing 0.35 sets the slider to 35. A spin step up gives 0.36 and 36, and a slider step
  // left goes back to 35, which writes 0.35.
  Type(alpha->Edit(), QStringLiteral("0.35"));
  EXPECT_EQ(alpha->Slider()->value(), 35) << "typing moves the slider";
  QTest::mouseClick(alpha->Spin()->Up(), Qt::LeftButton);
  EXPECT_EQ(alpha->Edit()->text(), QStringLiteral("0.36")) << "a spin step is 0.01";
  EXPECT_EQ(alpha->Slider()->value(), 36);
  alpha->Slider()->setFocus();
  QTest::keyClick(alpha->Slider(), Qt::Key_Left);
  EXPECT_EQ(alpha->Edit()->text(), QStringLiteral("0.35")) << "the slider writes position / 100";

  // Nothing is compiled before apply, so any compile after it comes from apply.
  ASSERT_EQ(CompilesOfARedraw(), 0u);
  Click(dialog, "apply");
  EXPECT_EQ(Group()->faceAlpha, 0.35f);
  EXPECT_FALSE(Group()->IsOpaque());
  EXPECT_EQ(CompilesOfARedraw(), 1u) << "the face list, and only it, is compiled again";

  // Refused texts leave the object as it is, with the framework's message.
  const struct {
    const char* text;
    QString message;
  } refused[] = {{"abc", kNotANumber},
                 {"", kNotANumber},
                 {"1.5", QStringLiteral("0 から 1 までの数値を入力してください。")},
                 {"-0.1", QStringLiteral("0 から 1 までの数値を入力してください。")}};
  // Messages are cleared before each attempt, so exactly one message is expected per refused text,
  // and faceAlpha keeps the last accepted 0.35.
  for (const auto& r : refused) {
    recorder.messages.clear();
    Type(alpha->Edit(), QString::fromLatin1(r.text));
    Click(dialog, "apply");
    EXPECT_EQ(recorder.messages, QStringList{r.message}) << r.text;
    EXPECT_EQ(Group()->faceAlpha, 0.35f) << r.text;
  }
}

TEST_F(PropertyDialogTest, SizeAndColourApplyDropOnlyTheListsOfAChange) {
  // Line and point drawing are switched on so that their lists exist. The first redraw compiles
  // them and the second must compile none, a clean baseline.
  CManagerRenderingObject::GetInstance()->geometricModelRenderLine = true;
  CManagerRenderingObject::GetInstance()->geometricModelRenderPoint = true;
  CompilesOfARedraw();
  ASSERT_EQ(CompilesOfARedraw(), 0u);

  auto* width =
      Open<CDialogRenderingObjectLineWidth>(GroupItem(), QStringLiteral("線の太さ..."), kDialogLineWidth);
  ASSERT_NE(width, nullptr);
  // Applying an unchanged width compiles nothing.
  Click(width, "apply");
  EXPECT_EQ(CompilesOfARedraw(), 0u) << "an unchanged width keeps the line list";
  // One spin step raises the width to 2; apply stores it, and the next redraw compiles one list
  // again.
  QTest::mouseClick(width->Size()->Spin()->Up(), Qt::LeftButton);
  EXPECT_EQ(width->Size()->Slider()->value(), 2);
  Click(width, "apply");
  EXPECT_EQ(Group()->lineWidth, 2.0f);
  EXPECT_EQ(CompilesOfARedraw(), 1u);
  // 101 is above the 0 to 100 range: refused with the range message, and the width stays 2.
  Type(width->Size()->Edit(), QStringLiteral("101"));
  Click(width, "apply");
  EXPECT_EQ(recorder.messages.value(0), QStringLiteral("0 から 100 までの数値を入力してください。"));
  EXPECT_EQ(Group()->lineWidth, 2.0f);

  auto* color =
      Open<CDialogRenderingObjectPointColor>(GroupItem(), QStringLiteral("点の色..."), kDialogPointColor);
  ASSERT_NE(color, nullptr);
  Click(color, "apply");
  EXPECT_EQ(CompilesOfARedraw(), 0u) << "an unchanged colour keeps the point list";
  // Choosing a colour fills the three channel rows, such as 10 in the red edit and 30 on the blue
  // slider.
  ChooseColor(color->Color()->Swatch(), QColor(10, 20, 30));
  EXPECT_EQ(color->Color()->Row(0)->Edit()->text(), QStringLiteral("10"));
  EXPECT_EQ(color->Color()->Row(2)->Slider()->value(), 30);
  Click(color, "apply");
  EXPECT_EQ(Group()->GetPointColor(), MakeColorRef(10, 20, 30));
  EXPECT_EQ(CompilesOfARedraw(), 1u);

  // A channel above 255 is refused; typing one that fits moves the swatch.
  recorder.messages.clear();
  // 300 in the green row is refused and the point colour stays (10, 20, 30). Typing 200 then
  // updates the swatch at once, with no apply.
  Type(color->Color()->Row(1)->Edit(), QStringLiteral("300"));
  Click(color, "apply");
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("0 から 255 までの数値を入力してください。")});
  EXPECT_EQ(Group()->GetPointColor(), MakeColorRef(10, 20, 30));
  Type(color->Color()->Row(1)->Edit(), QStringLiteral("200"));
  EXPECT_EQ(color->Color()->Swatch()->Color(), MakeColorRef(10, 200, 30));
}

TEST_F(PropertyDialogTest, FaceColourDraftBandsAndTheMaterialLibrary) {
  auto* dialog = Open<CDialogRenderingObjectGeometricModelColor>(GroupItem(), QStringLiteral("面の色..."),
                                                                 kDialogGeometricModelColor);
  ASSERT_NE(dialog, nullptr);
  // The group starts in mode index 1, the material mode; index 1 is chosen again below for the
  // material library.
  EXPECT_EQ(dialog->Mode()->currentIndex(), 1) << "imported groups draw under their material";
  const QImage before = Grab();

  // 勾配別, with the band of the faces looking up (angle 0) hidden.
  dialog->Mode()->setFocus();
  // One step down from index 1 selects the bands mode, whose page is page 2.
  QTest::keyClick(dialog->Mode(), Qt::Key_Down);
  EXPECT_EQ(dialog->Mode()->currentText(), QStringLiteral("勾配別"));
  auto* draft = dynamic_cast<CFormviewGeometricModelBands*>(dialog->Page(2));
  ASSERT_NE(draft, nullptr);
  EXPECT_TRUE(draft->isVisible());
  EXPECT_EQ(draft->Border(2)->text(), QStringLiteral("89.001"));
  // Clicking Shown(0) hides the band of angle 0; apply then stores the bands mode and the band bit
  // mask checked below.
  QTest::mouseClick(draft->Shown(0), Qt::LeftButton);
  Click(dialog, "apply");
  EXPECT_EQ(Group()->faceColorMode, CRenderingObjectGeometricModel::kDraftBands);
  EXPECT_EQ(Group()->renderFaceBitDraft, 0x4FEu);
  const QImage banded = Grab();
  // More than 1000 pixels must differ from the frame grabbed before, which shows the bands were
  // drawn.
  EXPECT_GT(DifferingPixels(before, banded), 1000);
  Shot(banded, QStringLiteral("face-colour-draft-bands-view"));
  Shot(dialog->grab().toImage(), QStringLiteral("face-colour-draft-page"));

  // A refused border changes nothing, not even the mode chosen above it.
  recorder.messages.clear();
  // Mode 0 is chosen and a border made invalid. The refused apply must keep the bands mode:
  // nothing of the page is taken.
  dialog->Mode()->setCurrentIndex(0);
  Type(draft->Border(1), QStringLiteral("x"));
  Click(dialog, "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNotANumber});
  EXPECT_EQ(Group()->faceColorMode, CRenderingObjectGeometricModel::kDraftBands);
  // A valid border again. The refusal above came with another mode chosen, so a bad border left
  // here would refuse the later apply as well.
  Type(draft->Border(1), QStringLiteral("45"));

  // The material library applies a preset at once and shows its bytes.
  dialog->Mode()->setCurrentIndex(1);
  bool chosen = false;
  // The library opens as a modal window. The callback picks preset 4 in its "presets" box and
  // clicks "ok", and ignores any window without that box.
  guitest::WhenPopupOpens([&](QWidget* popup) {
    auto* presets = popup->findChild<QComboBox*>(QStringLiteral("presets"));
    if (!presets) return;
    presets->setCurrentIndex(4);  // ルビー
    QTest::mouseClick(popup->findChild<QAbstractButton*>(QStringLiteral("ok")), Qt::LeftButton);
    chosen = true;
  });
  Click(dialog->Page(1), "materialLibrary");
  ASSERT_TRUE(chosen);
  const CZtMaterial ruby = CManagerMaterialLibrary::GetInstance()->GetPreset(4);
  const CZtMaterial applied = Group()->GetMaterial();
  // Only the first diffuse channel and the shininess are compared with the preset.
  EXPECT_EQ(applied.diffuse[0], ruby.diffuse[0]);
  EXPECT_EQ(applied.shininess, ruby.shininess);
  auto* diffuse = dialog->Page(1)->findChild<CColorSwatchRgb*>(QStringLiteral("diffuse"));
  EXPECT_EQ(diffuse->Row(0)->Edit()->text(), QStringLiteral("157"));  // round(0.61424 x 255)
  // Applying the untouched material keeps the preset's exact values.
  Click(dialog, "apply");
  // Applying the untouched page must keep the preset's exact floats, not values rounded through
  // the 0 to 255 rows such as 157.
  EXPECT_EQ(Group()->GetMaterial().diffuse[0], ruby.diffuse[0]);
  EXPECT_EQ(Group()->faceColorMode, CRenderingObjectGeometricModel::kMaterial);
}

TEST_F(PropertyDialogTest, ModelPositionAsksToSwitchMovingDisplayOn) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool movedAfter;
    bool movementAfter;
  };
  // Cancel leaves both the offset and the mode as they were; No moves the model but leaves moving
  // display off; Yes does both.
  const Case cases[] = {
      {QMessageBox::Cancel, false, false},
      {QMessageBox::No, true, false},
      {QMessageBox::Yes, true, true},
  };
  auto* dialog = Open<CDialogRenderingObjectModelPosition>(ModelItem(), QStringLiteral("モデル位置..."),
                                                           kDialogModelPosition);
  ASSERT_NE(dialog, nullptr);
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Moving display and the offset are reset every round, so each answer starts from the same
    // state.
    manager->movementRendering = false;
    Model()->model->offset = {0, 0, 0};
    QStringList asked;
    // The handler records the question and returns this case's answer; exactly one question is
    // expected per apply.
    SetMessageHandler([&](const QString& text, QMessageBox::StandardButtons) {
      asked << text;
      return c.answer;
    });
    Type(dialog->Coordinate(0), QStringLiteral("12.5"));
    Click(dialog, "apply");
    EXPECT_EQ(asked,
              QStringList{QStringLiteral("移動描画が無効になっています。\n移動描画を有効に変更しますか？")});
    EXPECT_EQ(Model()->model->offset.x, c.movedAfter ? 12.5f : 0.0f);
    EXPECT_EQ(manager->movementRendering, c.movementAfter);
  }
  // With moving display on nothing is asked, and no display list goes.
  recorder.messages.clear();
  // The recorder comes back as the handler, answering Ok, so later messages land in
  // recorder.messages.
  SetMessageHandler([this](const QString& text, QMessageBox::StandardButtons) {
    recorder.messages << text;
    return QMessageBox::Ok;
  });
  // A baseline redraw, so the count after apply includes only lists that the move dropped.
  CompilesOfARedraw();
  Type(dialog->Coordinate(1), QStringLiteral("-3"));
  Click(dialog, "apply");
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(Model()->model->offset.y, -3.0f);
  // With moving display on, moving the model compiles no display list.
  EXPECT_EQ(CompilesOfARedraw(), 0u);
  // "z" is refused with the message for text that is not a number.
  Type(dialog->Coordinate(2), QStringLiteral("z"));
  Click(dialog, "apply");
  EXPECT_EQ(recorder.messages, QStringList{kNotANumber});
}

TEST_F(PropertyDialogTest, PropertyWindowShowsTheInformationTextFromItsFirstLine) {
  auto* dialog =
      Open<CDialogRenderingObjectProperty>(GroupItem(), QStringLiteral("プロパティ..."), kDialogProperty);
  ASSERT_NE(dialog, nullptr);
  const QString text = dialog->Text()->toPlainText();
  // The text must begin with the group's name line, contain a triangle count line and have no
  // carriage returns. The cursor at 0 keeps the first line in view, and the text is read-only.
  EXPECT_TRUE(text.startsWith(QStringLiteral("NAME : ") + ToQString(Group()->name))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("三角形数 : ")));
  EXPECT_FALSE(text.contains(QLatin1Char('\r')));
  EXPECT_EQ(dialog->Text()->textCursor().position(), 0);
  EXPECT_TRUE(dialog->Text()->isReadOnly());
}

}  // namespace
