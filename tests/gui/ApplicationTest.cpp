// Start-up, settings store conventions, version text, help and About.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <clocale>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "view/OGLJText.h"

namespace {

using guitest::MessageRecorder;

// The minor number is padded to two digits and the build and revision to four, so (1,5,7,3)
// becomes 1.05.0007.0003. The call without arguments uses the program's own numbers.
TEST(Application, VersionTextPadsMinorBuildAndRevision) {
  EXPECT_EQ(CPilvo3DApp::VersionText(1, 5, 7, 3), QStringLiteral("Version 1.05.0007.0003"));
  EXPECT_EQ(CPilvo3DApp::VersionText(0, 0, 0, 0), QStringLiteral("Version 0.00.0000.0000"));
  EXPECT_TRUE(CPilvo3DApp::VersionText().startsWith(QStringLiteral("Version ")));
}

TEST(SettingsStore, TheUsersStoreIsAnIniFileNamedAfterTheProductUnderQuandel) {
  // Remembers the test store's file name so it can be reopened at the end, keeping later tests
  // from writing into the temporary folder.
  const QString testStore = settingsstore::Store().fileName();
  QTemporaryDir config;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  // QSettings on Linux puts user INI files under XDG_CONFIG_HOME, so pointing it at a temporary
  // directory keeps the real user configuration untouched.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  settingsstore::OpenUserStore(QStringLiteral("Pilvo Stl Viewer"));
  const QString path = settingsstore::Store().fileName();
  {
    // The section lives in its own scope so it is finished before Sync flushes the store.
    CProfileSection section(true, QStringLiteral("OpenGLTrackView"));
    float rate = 0.25f;
    section.Float(QStringLiteral("RenderingRate_min"), rate);
  }
  settingsstore::Sync();
  // The environment is restored before the checks, so a failing expectation cannot leave it
  // redirected.
  qputenv("XDG_CONFIG_HOME", previous);
  settingsstore::OpenFile(testStore);
  // The file sits in a folder named after the organisation, is named after the product with a
  // .conf extension, and the float is written with six decimals.
  EXPECT_EQ(path, config.path() + QStringLiteral("/Quandel/Pilvo Stl Viewer.conf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(content.contains(QStringLiteral("[OpenGLTrackView]"))) << content.toStdString();
  EXPECT_TRUE(content.contains(QStringLiteral("RenderingRate_min=0.250000"))) << content.toStdString();
}

// The whole program in one test fixture: frame, view, managers and plug-ins.
class ApplicationTest : public ::testing::Test {
protected:
  // Each test builds a fresh application with the product name and its own command line. The frame
  // must be exposed before a test touches the view or the tree.
  void Start(const QStringList& arguments) {
    app = std::make_unique<CPilvo3DApp>(QStringLiteral("Pilvo Nc Viewer"));
    ASSERT_TRUE(app->InitInstance(arguments));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Frame()));
  }
  // Destroying the application writes its settings, which some tests read back right after a
  // reset.
  void TearDown() override { app.reset(); }

  CTreeCtrlRenderingObject* Tree() const { return app->Frame()->ObjectTree(); }

  // Declared before app, so it is destroyed after it and still records any message shown while the
  // application shuts down.
  MessageRecorder recorder;
  std::unique_ptr<CPilvo3DApp> app;
};

TEST_F(ApplicationTest, AFileOnTheCommandLineIsImportedOnceAfterTheFirstRepaint) {
  Start({QStringLiteral("viewer"), QStringLiteral(PILVO_SAMPLES_DIR "/ring.stl")});
  // The import is deferred, so right after InitInstance the tree is still empty.
  EXPECT_EQ(Tree()->topLevelItemCount(), 0) << "nothing is imported inside start-up";
  QTRY_COMPARE_WITH_TIMEOUT(Tree()->topLevelItemCount(), 1, 10000);
  // The extra wait gives a duplicate import time to appear before the count is checked again.
  QTest::qWait(200);
  EXPECT_EQ(Tree()->topLevelItemCount(), 1) << "imported once";
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("ring.stl"));
  EXPECT_TRUE(recorder.messages.isEmpty());
  // The import into the empty view fitted it around the ring (76 mm across).
  EXPECT_GT(app->View()->renderingRate, 1.0f);
}

TEST_F(ApplicationTest, StartingWithoutFilesImportsNothingAndHelpWithoutFileSaysSo) {
  Start({QStringLiteral("viewer")});
  QTest::qWait(200);
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  // A help path that does not exist must yield a message and no help window.
  CPilvo3DApp::SetHelpFilePath(QStringLiteral("/nonexistent/help/index.html"));
  app->OnHelp();
  // The override is cleared before the checks, so a failed expectation cannot leave it set for
  // later tests.
  CPilvo3DApp::SetHelpFilePath(QString());
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("ヘルプファイルが見つかりませんでした。")});
  EXPECT_EQ(app->HelpWindow(), nullptr);
  EXPECT_EQ(app->Frame()->windowTitle(), QStringLiteral("Pilvo Nc Viewer"));
}

TEST_F(ApplicationTest, F1OpensTheManualBesideTheProgramInTheHelpWindow) {
  // The tests run from the programs' folder, where the build puts the manual.
  const QString page = CPilvo3DApp::HelpFilePath();
  // The manual is looked up beside the executable, under help/index.html.
  EXPECT_EQ(page, QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html"));
  ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
  Start({QStringLiteral("viewer")});
  // The key works in the window the user works in.
  app->Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
  QTest::keyClick(app->Frame(), Qt::Key_F1);
  CHelpWindow* help = app->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(recorder.messages.isEmpty());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Pilvo Nc Viewer ヘルプ"));
  QTextBrowser* browser = help->Browser();
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Pilvo ヘルプ 目次"));
  EXPECT_FALSE(browser->document()
                   ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/bracket_iso.png")))
                   .value<QImage>()
                   .isNull())
      << "the picture on the first page loads";

  // A link of the contents leads to its page, and back returns.
  browser->setSource(QUrl(QStringLiteral("measure.html")));
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("測定"));
  browser->backward();
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Pilvo ヘルプ 目次"));

  // F1 again brings the same window back with the contents.
  browser->setSource(QUrl(QStringLiteral("nc.html")));
  // Calling OnHelp while the window exists reuses that window and returns the browser to the
  // contents page, away from the page opened just before.
  app->OnHelp();
  EXPECT_EQ(app->HelpWindow(), help);
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Pilvo ヘルプ 目次"));
}

TEST(Manual, EveryLinkAndPictureOfEveryPageIsThere) {
  const QDir folder(QStringLiteral(PILVO_MANUAL_DIR));
  const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
  ASSERT_GE(pages.size(), 2);
  // Captures each href or src value up to a quote or '#', so "measure.html#top" checks
  // measure.html. A bare "#top" has no character before the '#' and is not matched.
  const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
  int checked = 0;
  for (const QString& page : pages) {
    QFile file(folder.filePath(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
    for (auto match = reference.globalMatch(html); match.hasNext();) {
      const QString target = match.next().captured(1);
      // References to other sites are skipped, so only files beside the pages are checked.
      if (target.contains(QStringLiteral("://"))) continue;
      EXPECT_TRUE(QFileInfo(folder.filePath(target)).isFile())
          << page.toStdString() << " -> " << target.toStdString();
      ++checked;
    }
  }
  // Having more references than pages shows the pages link to one another, and not only to one
  // picture each.
  EXPECT_GT(checked, pages.size()) << "the pages link to each other";
}

TEST_F(ApplicationTest, AboutBoxNamesProductAndVersion) {
  Start({QStringLiteral("viewer")});
  CAboutDlg about;
  // The title joins the product name with a fixed suffix, and the version label must match
  // VersionText.
  EXPECT_EQ(about.windowTitle(), QStringLiteral("Pilvo Nc Viewerのﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("productName"))->text(),
            QStringLiteral("Pilvo Nc Viewer"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("versionText"))->text(), CPilvo3DApp::VersionText());
}

TEST_F(ApplicationTest, SettingsSurviveARestartAndIgnoreTheLocale) {
  QSettings& store = settingsstore::Store();
  // Clearing the store first means the values read back below come only from this run.
  store.clear();
  const QLocale saved;
  // A German default locale writes decimals with a comma, so the checks below show the settings
  // are stored with a dot whatever the locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may not be installed; the QLocale default still is German

  Start({QStringLiteral("viewer")});
  app->View()->projectionGridSize = 0.25;
  app->View()->renderingRateMin = 0.5f;
  app->View()->trackingModeOfButton[0] = 2;
  app.reset();  // writes the settings
  EXPECT_EQ(store.value(QStringLiteral("Pilvo3DView/CalcProjectionTerritoryGridSize")).toString(),
            QStringLiteral("0.250000"));
  EXPECT_EQ(store.value(QStringLiteral("OpenGLTrackView/RenderingRate_min")).toString(),
            QStringLiteral("0.500000"));

  // Damaged values keep the constructor's defaults; known ones come back.
  store.setValue(QStringLiteral("Pilvo3DView/TrackingMode_MouseButton[1]"), 9);
  store.setValue(QStringLiteral("Pilvo3DView/SubAxisPos"), -1);
  store.setValue(QStringLiteral("Pilvo3DView/CalcProjectionTerritoryDivisionCount"), QStringLiteral("many"));
  store.setValue(QStringLiteral("OpenGLTrackView/RenderingRate_max"), QStringLiteral("1,5"));
  Start({QStringLiteral("viewer")});
  CPilvo3DView* view = app->View();
  EXPECT_EQ(view->projectionGridSize, 0.25);
  EXPECT_EQ(view->renderingRateMin, 0.5f);
  EXPECT_EQ(view->trackingModeOfButton[0], 2);
  EXPECT_EQ(view->trackingModeOfButton[1], 2) << "a tracking mode of 9 is ignored";
  // The -1 is refused and 3 stays; "many" leaves 1000 divisions; "1,5" is not read as 1.5, so the
  // maximum stays 10000000.
  EXPECT_EQ(view->subAxisPosition, 3);
  EXPECT_EQ(view->projectionDivisionCount, 1000);
  EXPECT_EQ(view->renderingRateMax, 10000000.0f);

  // The C and Qt locales are restored before the final reset, so other tests run with the previous
  // ones.
  std::setlocale(LC_NUMERIC, previousNumeric.c_str());
  QLocale::setDefault(saved);
  app.reset();
  store.clear();
}

TEST_F(ApplicationTest, StoredValuesThatWouldMakeTheViewUnusableGiveWayToTheDefaults) {
  QSettings& store = settingsstore::Store();
  // Each case stores one bad value. Whichever it is, every checked setting must come up at its
  // default, which shows a bad value in one key changes nothing else.
  const struct {
    const char* key;
    const char* stored;
  } cases[] = {
      {"OpenGLTrackView/RenderingRate_max", "0.000000"},  // blanks the view
      {"OpenGLTrackView/RenderingRate_min", "-2.000000"},
      {"OpenGLPickView/PickRegionSize", "0.000000"},  // picks nothing
      {"OpenGLUtilView/TextFieldFontSize[COGLJTextField::TFP_LEFTTOP]", "0.000000"},
      {"OpenGLUtilView/TextFieldFontSize[COGLJTextField::TFP_RIGHTTOP]", "20000.000000"},
      {"RenderingObject-GeometricDefault/FontSize", "20000.000000"},
      {"ViewingCondition-01/RENDERINGRATE", "0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Clearing before every case keeps an earlier case's bad value out of this one.
    store.clear();
    store.setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
    Start({QStringLiteral("viewer")});
    CPilvo3DView* view = app->View();
    EXPECT_EQ(view->renderingRateMin, 0.001f);
    EXPECT_EQ(view->renderingRateMax, 10000000.0f);
    EXPECT_EQ(view->pickRegionSize, 10.0);
    EXPECT_EQ(view->TextField(COGLJTextField::TFP_LEFTTOP)->GetFontSize(), 9.0f);
    EXPECT_EQ(view->TextField(COGLJTextField::TFP_RIGHTTOP)->GetFontSize(), 9.0f);
    EXPECT_EQ(CManagerRenderingObject::GetInstance()->geometricDefault->fontSize, 10.0f);
    EXPECT_EQ(view->viewingConditions[1].renderingRate, 10.0f);
    app.reset();  // and the settings written back are the defaults
    // After the reset the bad text must have been replaced in the store.
    EXPECT_NE(store.value(QString::fromLatin1(c.key)).toString(), QString::fromLatin1(c.stored));
  }
  // Limits the wrong way round: both go back to their defaults.
  store.clear();
  // A minimum of 5 above a maximum of 1 is refused as a pair, so neither 5 nor 1 survives.
  store.setValue(QStringLiteral("OpenGLTrackView/RenderingRate_min"), QStringLiteral("5.000000"));
  store.setValue(QStringLiteral("OpenGLTrackView/RenderingRate_max"), QStringLiteral("1.000000"));
  Start({QStringLiteral("viewer")});
  EXPECT_EQ(app->View()->renderingRateMin, 0.001f);
  EXPECT_EQ(app->View()->renderingRateMax, 10000000.0f);
  app.reset();
  store.clear();
}

TEST_F(ApplicationTest, QtsOwnDialogsSpeakJapanese) {
  Start({QStringLiteral("viewer")});
  QFileDialog dialog(app->Frame(), QStringLiteral("インポート"));
  // Qt's own widget dialog is forced so its labels and buttons can be found as children and read.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.show();
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
  // Joining with '|' lets one substring check search every label and button at once, and prints
  // them all on failure.
  const QString all = texts.join(QLatin1Char('|'));
  EXPECT_FALSE(all.contains(QStringLiteral("Look in"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("File name"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("Cancel"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("キャンセル"))) << all.toStdString();
  dialog.close();
}

}  // namespace
