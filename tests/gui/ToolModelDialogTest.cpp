// The tool model in the running NC product: the tool library dialog, "作成",
// and the tool placed on a picked point, with real Qt events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/MessageBox.h"
#include "nc/ToolLibrary.h"
#include "nc/ui/DialogToolLibrary.h"
#include "nc/ui/DialogToolModel.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "plugin_interface/TextCodec.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectModel.h"
#include "support/TestSupport.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;

// Checks where the tool library is read from and saved to, and then drives the running NC product:
// it opens the library dialog through the tool model command, builds a tool, and places it on a
// picked point of a model or of a tool path. ToolModelTest points XDG_DATA_HOME at its own folder
// in SetUp and restores the earlier value in TearDown, so the program finds only the library the
// test wrote there. OpenToolModel registers a handler for the library popup before it triggers the
// command, and that handler selects the tool and presses create. Message boxes are answered
// through the recorder, and AnswerWith changes the answer for the boxes that follow.
TEST(ToolLibraryPlace, UserFileFirstThenBesideTheProgramWhenWritable) {
  struct Case {
    bool userExists, writable;
    const char *read, *save;
  } cases[] = {{true, true, "user", "user"},
               {true, false, "user", "user"},
               {false, true, "beside", "beside"},
               {false, false, "beside", "user"}};
  for (const Case& c : cases) {
    // The beside path comes first, then the user path: an existing user file is both read and
    // saved; without one, the file beside the program is read and is saved to only when writable,
    // otherwise saving goes to the user path.
    const ToolLibraryPaths paths = ChooseToolLibraryPaths("beside", "user", c.userExists, c.writable);
    EXPECT_EQ(paths.read, QString::fromLatin1(c.read));
    EXPECT_EQ(paths.save, QString::fromLatin1(c.save));
  }
}

// zMove 2 lifts the tool's lowest point 2 above the picked point, and overhangLength 50 sets the
// holder's offset above that; cornerR 5 with diameter 10 makes the end a ball.
CToolModelSetting BallEndMill(const std::wstring& name) {
  CToolModelSetting tool;
  tool.toolName = name;
  tool.zMove = 2;
  tool.effectiveLength = 20;
  tool.overhangLength = 50;
  tool.holderLength = 30;
  tool.toolDiameter = 10;
  tool.cornerR = 5;
  tool.shankDiameter = 10;
  tool.holderDiameter = 30;
  return tool;
}

class ToolModelTest : public ProgramTest {
protected:
  // The base SetUp runs first, then XDG_DATA_HOME points at m_data; the earlier value (null when
  // it was unset) is kept so that TearDown can put it back or unset it.
  void SetUp() override {
    ProgramTest::SetUp();
    m_savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(m_data.path().string())));
  }
  void TearDown() override {
    // The program is torn down before the variable is restored.
    ProgramTest::TearDown();
    if (m_savedData.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", m_savedData);
  }

  // The library the program reads first: the user's data folder.
  QString LibraryPath() const { return ToolLibraryPathsOfProgram().read; }
  // Writes the user's library (never the file beside the test program).
  void WriteLibrary(const std::vector<CToolModelSetting>& tools) {
    // The file goes to <data>/Quandel/<program base name>.csv, and the asserts then require the
    // program to both read and save that file.
    std::filesystem::create_directories(m_data.path() / "Quandel");
    const std::string name =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    const std::string path = (m_data.path() / "Quandel" / (name + ".csv")).string();
    ASSERT_TRUE(WriteToolLibrary(WideFromPath(path), tools));
    ASSERT_EQ(LibraryPath(), QString::fromStdString(path));
    ASSERT_EQ(ToolLibraryPathsOfProgram().save, LibraryPath());
  }

  static QPushButton* Button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
  }
  // Linear search of the top-level items by the text in column 0; null when none matches.
  static QTreeWidgetItem* ItemNamed(QTreeWidget* tree, const QString& name) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
    return nullptr;
  }

  // 解析 > 工具モデル表示: in the library, the tool named name, then "作成".
  void OpenToolModel(const QString& name) {
    // Registered before the command because the library dialog opens within TriggerCommand. The
    // handler ignores other popups, closes the library when the name is absent (so no tool dialog
    // follows), and otherwise clicks the row's centre and then create.
    guitest::WhenPopupOpens([name](QWidget* popup) {
      auto* library = qobject_cast<CDialogToolLibrary*>(popup);
      if (!library) return;
      QTreeWidgetItem* item = ItemNamed(library->Tree(), name);
      if (!item) {
        popup->close();
        return;
      }
      const QRect at = library->Tree()->visualItemRect(item);
      QTest::mouseClick(library->Tree()->viewport(), Qt::LeftButton, {}, at.center());
      QTest::mouseClick(Button(library, "create"), Qt::LeftButton);
    });
    app->Frame()->TriggerCommand(cmd::kToolModel);
  }

  // Answers every message box with answer from now on, still recording it.
  void AnswerWith(QMessageBox::StandardButton answer) {
    // The handler reads m_answer each time a box appears, so a later call changes the answer for
    // every box after it.
    m_answer = answer;
    SetMessageHandler([this](const QString& text, QMessageBox::StandardButtons) {
      recorder.messages << text;
      return m_answer;
    });
  }

  // Folder set as XDG_DATA_HOME for the whole test.
  testsupport::TempDir m_data;
  QByteArray m_savedData;
  // Ok is the answer until AnswerWith sets another.
  QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

TEST_F(ToolModelTest, APickedPointOnAModelPlacesTheToolsLowestPointZMoveAboveIt) {
  // A second tool in the library makes the chosen row, not merely the only row, the one the dialog
  // has to build.
  WriteLibrary({BallEndMill(L"ボールエンドミル R5"), BallEndMill(L"Other")});
  Start({QStringLiteral("bracket.stl")});
  const QImage before = Grab();

  OpenToolModel(QStringLiteral("ボールエンドミル R5"));
  auto* dialog = View()->DialogOf<CDialogToolModel>(cmd::kToolModel);
  ASSERT_NE(dialog, nullptr) << recorder.messages.join(" | ").toStdString();
  EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("toolName"))->text(),
            QStringLiteral("ボールエンドミル R5"));
  // The pick mode may be set only after events run, so the test waits for it.
  ASSERT_TRUE(guitest::WaitFor([&] { return Picks()->GetPickMode() == CDialogToolModel::kPickMode; }));
  CToolModelRenderingObject* tool = ToolModelObject();
  ASSERT_TRUE(tool && tool->HasTool());

  // A right click on the plate's top face (z = 10), beside the holes.
  const V3 target{-36, 16, 10};
  QTest::mouseClick(View(), Qt::RightButton, {}, WindowPos(target));
  ASSERT_TRUE(guitest::WaitFor([&] { return tool->position.z > 9.0f; }));
  // x and y may be off by up to half a millimetre because the pick works in pixels, while z must
  // match the picked face within 1e-3.
  EXPECT_NEAR(tool->position.x, target.x, 0.5f);
  EXPECT_NEAR(tool->position.y, target.y, 0.5f);
  EXPECT_NEAR(tool->position.z, 10.0f, 1e-3f);

  // The tip's lowest vertex, where it is drawn, and the holder's top.
  auto* tip = dynamic_cast<CRenderingObjectModel*>(tool->tipObjects.front().get());
  ASSERT_NE(tip, nullptr);
  float lowest = INFINITY;
  // Vertices are stored relative to model->offset, so offset.z is added to get the drawn height;
  // the lowest point then lies zMove = 2 above the picked z of 10.
  for (const auto& v : tip->model->vertices) lowest = std::min(lowest, v.z + tip->model->offset.z);
  EXPECT_NEAR(lowest, 10.0f + 2.0f, 1e-4f);
  auto* holder = dynamic_cast<CRenderingObjectModel*>(tool->holderObjects.front().get());
  // The holder's offset is the picked z plus overhangLength plus zMove: 10 + 50 + 2.
  EXPECT_NEAR(holder->model->offset.z, 10.0f + 50.0f + 2.0f, 1e-4f);

  View()->repaint();
  const QImage withTool = Grab();
  ProgramTest::Shot(withTool, QStringLiteral("tool_on_model"));
  // More than 500 changed pixels between the frames before and after counts as the tool being
  // drawn.
  EXPECT_GT(ProgramTest::DifferingPixels(before, withTool), 500) << "the tool is drawn";
  // Seen at a slant: the ball end on the plate, the shank and the holder.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);
  for (int i = 0; i < 2; ++i) Key(Qt::Key_Right);
  View()->repaint();
  ProgramTest::Shot(Grab(), QStringLiteral("tool_on_model_oblique"));

  // The parts' check boxes hide them; closing the dialog takes the tool away.
  dialog->findChild<QCheckBox*>()->click();
  EXPECT_FALSE(tool->showHolder);
  QTest::mouseClick(Button(dialog, "close"), Qt::LeftButton);
  ASSERT_TRUE(guitest::WaitFor([&] { return View()->DialogOf(cmd::kToolModel) == nullptr; }));
  // Closing removes the tool's geometry and sets the pick mode back to 0.
  EXPECT_FALSE(tool->HasTool());
  EXPECT_EQ(Picks()->GetPickMode(), 0);
}

TEST_F(ToolModelTest, APickedEndPointOfAToolPathPlacesTheTool) {
  WriteLibrary({BallEndMill(L"ボールエンドミル R5")});
  Start();
  // A rectangular pass at z -2 (numbers with a point: without one they are
  // thousandths of a millimetre).
  testsupport::WriteFile(m_data.File("pocket.nc"),
                         "G90 G00 X0. Y0. Z5.\nG01 Z-2. F300.\nX40.\nY30.\nX0.\nY0.\nG00 Z5.\n");
  // Dropping the file as a URL takes the same route as a user's drag and drop, and the path must
  // become exactly one tree item.
  emit app->Frame()->filesDropped({QUrl::fromLocalFile(QString::fromStdString(m_data.File("pocket.nc")))});
  ASSERT_EQ(Tree()->topLevelItemCount(), 1) << recorder.messages.join(" | ").toStdString();
  Key(Qt::Key_F8);

  OpenToolModel(QStringLiteral("ボールエンドミル R5"));
  ASSERT_NE(View()->DialogOf<CDialogToolModel>(cmd::kToolModel), nullptr);
  ASSERT_TRUE(guitest::WaitFor([&] { return Picks()->GetPickMode() == CDialogToolModel::kPickMode; }));
  CToolModelRenderingObject* tool = ToolModelObject();

  // The corner (40, 30, -2) of the pass.  A click that picks nothing opens
  // the view's menu, which the test closes.
  const V3 corner{40, 30, -2};
  bool missed = false;
  guitest::WhenPopupOpens([&missed](QWidget* popup) {
    missed = true;
    popup->close();
  });
  QTest::mouseClick(View(), Qt::RightButton, {}, WindowPos(corner));
  ASSERT_FALSE(missed) << "at " << WindowPos(corner).x() << "," << WindowPos(corner).y();
  // x passing 30 shows the tool has moved toward the corner at x = 40.
  ASSERT_TRUE(guitest::WaitFor([&] { return tool->position.x > 30.0f; }))
      << tool->position.x << " " << tool->position.y;
  EXPECT_NEAR(tool->position.x, corner.x, 0.5f);
  EXPECT_NEAR(tool->position.y, corner.y, 0.5f);
  // Here the tool's z is the path point's own z, -2, because the picked point supplies all three
  // coordinates.
  EXPECT_NEAR(tool->position.z, corner.z, 1e-3f);
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);
  View()->repaint();
  ProgramTest::Shot(Grab(), QStringLiteral("tool_on_path"));
}

TEST_F(ToolModelTest, WithoutALibraryTheMessageNamesItAndNoToolDialogOpens) {
  // With no user file in the fresh data folder, the read path is the file beside the program, as
  // the first test's rule gives, so that file must not exist either.
  ASSERT_FALSE(QFileInfo::exists(LibraryPath())) << "no library beside the test program";
  Start({QStringLiteral("bracket.stl")});
  app->Frame()->TriggerCommand(cmd::kToolModel);
  EXPECT_EQ(View()->DialogOf(cmd::kToolModel), nullptr);
  ASSERT_EQ(recorder.messages.size(), 1);
  // The message is its fixed text, then CR LF, then the path that failed to load.
  EXPECT_EQ(recorder.messages[0], QStringLiteral("ファイル読み込み失敗\r\n") + LibraryPath());
}

TEST_F(ToolModelTest, ATheLibraryKeepsNamesUniqueRefusesUnsavableTextAndAsksBeforeLosingChanges) {
  WriteLibrary({BallEndMill(L"Ball")});
  Start();
  // Built on the stack with the view's dialog host as parent, so the test drives it without the
  // tool model command; Load reads the library that WriteLibrary wrote.
  CDialogToolLibrary library(View()->DialogHost(), L"", app->Frame());
  ASSERT_TRUE(library.Load());
  library.show();
  QTreeWidget* tree = library.Tree();

  // Each newTool click opens an in-place name editor, and Return accepts the default; the second
  // default becomes NewTool(2) because NewTool is already taken.
  QTest::mouseClick(Button(&library, "newTool"), Qt::LeftButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::mouseClick(Button(&library, "newTool"), Qt::LeftButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_NE(ItemNamed(tree, QStringLiteral("NewTool")), nullptr);
  QTreeWidgetItem* second = ItemNamed(tree, QStringLiteral("NewTool(2)"));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(library.IsModified());

  // Renames, as the name editor would end them.
  struct Case {
    QString typed;
    QString message;  // empty: accepted
  } cases[] = {
      {QStringLiteral("ball"), QStringLiteral("同じ名前が既に存在します。")},
      {QStringLiteral("cutter \U0001F600"), QStringLiteral("工具ライブラリに保存できない文字")},
      {QStringLiteral("Ｔ２ ﾌﾗｯﾄ"), QString()},
  };
  for (const Case& c : cases) {
    recorder.messages.clear();
    second->setText(0, c.typed);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(recorder.messages.isEmpty()) << c.typed.toStdString();
      EXPECT_EQ(second->text(0), c.typed);
    } else {
      ASSERT_EQ(recorder.messages.size(), 1) << c.typed.toStdString();
      EXPECT_TRUE(recorder.messages[0].startsWith(c.message)) << recorder.messages[0].toStdString();
      EXPECT_EQ(second->text(0), QStringLiteral("NewTool(2)"));
    }
    QApplication::processEvents();
    // If the rename left an editor open inside the tree, Escape closes it so the next case starts
    // with no edit in progress.
    if (QWidget* editor = QApplication::focusWidget(); editor && tree->isAncestorOf(editor))
      QTest::keyClick(editor, Qt::Key_Escape);
  }

  // A tool with no geometry cannot be built: the dialog stays.  (The
  // question about the changes is answered No.)
  tree->setCurrentItem(ItemNamed(tree, QStringLiteral("NewTool")));
  recorder.messages.clear();
  AnswerWith(QMessageBox::No);
  QTest::mouseClick(Button(&library, "create"), Qt::LeftButton);
  ASSERT_FALSE(recorder.messages.isEmpty());
  // The failure message is the last one recorded, after the answered question.
  EXPECT_EQ(recorder.messages.back(), QStringLiteral("工具作成に失敗しました"));
  EXPECT_TRUE(library.isVisible());
  EXPECT_TRUE(library.IsModified());

  // Closing with changes asks; Yes saves them, and they read back.
  recorder.messages.clear();
  AnswerWith(QMessageBox::Yes);
  // Closing with changes asks first; Yes writes the library to LibraryPath and hides the dialog.
  QTest::mouseClick(Button(&library, "close"), Qt::LeftButton);
  ASSERT_FALSE(recorder.messages.isEmpty());
  EXPECT_EQ(recorder.messages.front(), QStringLiteral("設定が変更されています。\n保存しますか？"));
  EXPECT_FALSE(library.isVisible());
  std::vector<CToolModelSetting> saved;
  ASSERT_TRUE(ReadToolLibrary(LibraryPath().toStdWString(), saved));
  std::vector<std::wstring> names;
  for (const auto& tool : saved) names.push_back(tool.toolName);
  // Reading the file back gives the tools in list order, with the renamed tool's full-width and
  // half-width characters intact.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Ball", L"NewTool", L"Ｔ２ ﾌﾗｯﾄ"}));
}

}  // namespace
