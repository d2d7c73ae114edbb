#include "app/Pilvo3DApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>
#include <clocale>

#include "app/AboutDlg.h"
#include "app/CommandTable.h"
#include "app/HelpWindow.h"
#include "app/ImportPipeline.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DView.h"
#include "app/base/MessageBox.h"
#include "app/base/ProductInfo.h"
#include "app/base/SettingsStore.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "render/ManagerMaterialLibrary.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/ManagerTemporaryObject.h"
#include "view/OGLJText.h"

#ifndef PILVO_VERSION_MAJOR
#define PILVO_VERSION_MAJOR 0
#define PILVO_VERSION_MINOR 0
#define PILVO_VERSION_BUILD 0
#define PILVO_VERSION_REVISION 0
#endif

CPilvo3DApp::CPilvo3DApp(const QString& productName) {
  SetProductName(productName);
  QCoreApplication::setOrganizationName(QStringLiteral("Quandel"));
  QCoreApplication::setApplicationName(productName);
  QGuiApplication::setDesktopFileName(QStringLiteral("Quandel.") + productName +
                                      QStringLiteral(".AppID.NoVersion"));
  // The managers exist before anything that draws or picks.
  m_materialLibrary = std::make_unique<CManagerMaterialLibrary>();
  m_temporaryObjects = std::make_unique<CManagerTemporaryObject>();
  m_pickManager = std::make_unique<CPilvo3DManagerPickObject>();
  m_renderingManager = std::make_unique<CManagerRenderingObject>();
  InstallNcRenderingParts(*m_renderingManager);
}

CPilvo3DApp::~CPilvo3DApp() {
  // The frame deletes the view (which writes the settings) and the tree
  // (which deletes the user's objects) while the managers still exist.
  m_helpWindow.reset();
  m_frame.reset();
  settingsstore::Sync();
}

bool CPilvo3DApp::InitInstance(const QStringList& arguments) {
  std::vector<std::wstring> wide;
  for (const QString& argument : arguments) wide.push_back(argument.toStdWString());
  return InitInstance(wide);
}

bool CPilvo3DApp::InitInstance(const std::vector<std::wstring>& arguments) {
  CreateDocument();
  m_frame->show();
  m_materialLibrary->Fill();
  if (arguments.size() > 1) m_view->PostCommandLineImport(JoinCommandLine(arguments));
  return true;
}

bool CPilvo3DApp::InitPictureInstance() {
  CreateDocument();
  m_materialLibrary->Fill();
  return true;
}

void CPilvo3DApp::CreateDocument() {
  std::setlocale(LC_NUMERIC, "C");  // numbers in files and settings always use '.'
  InstallQtTranslation();
  // Tests open a store of their own first; the program uses the user's.
  if (!settingsstore::IsOpen()) settingsstore::OpenUserStore(GetProductName());
  QFont::insertSubstitution(QString::fromWCharArray(kDefaultFontName),
                            ResolveFontFamily(QString::fromWCharArray(kDefaultFontName)));

  m_document = std::make_unique<CPilvo3DDoc>();
  m_frame = std::make_unique<CMainFrame>();
  m_frame->SetApplicationTarget(this);
  m_view = new CPilvo3DView(m_frame.get());
  m_frame->SetView(m_view, m_view);
  m_view->AttachFrame(m_frame.get());
  m_frame->resize(1200, 800);
}

void CPilvo3DApp::InstallQtTranslation() {
  // Everything the user reads is Japanese, Qt's own dialogs too ("Look in",
  // "Cancel"), whatever the system's language.
  if (m_qtTranslation) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  m_qtTranslation = std::move(translator);
}

QString CPilvo3DApp::VersionText(int major, int minor, int build, int revision) {
  return QString::asprintf("Version %d.%02d.%04d.%04d", major, minor, build, revision);
}

QString CPilvo3DApp::VersionText() {
  return VersionText(PILVO_VERSION_MAJOR, PILVO_VERSION_MINOR, PILVO_VERSION_BUILD, PILVO_VERSION_REVISION);
}

namespace {
QString& HelpFileOverride() {
  static QString path;
  return path;
}
}  // namespace

QString CPilvo3DApp::HelpFilePath() {
  if (!HelpFileOverride().isEmpty()) return HelpFileOverride();
  // applicationDirPath() is the folder of /proc/self/exe: the real program
  // under lib/pilvo when it was started through the link in bin.
  return QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html");
}

void CPilvo3DApp::SetHelpFilePath(const QString& path) { HelpFileOverride() = path; }

void CPilvo3DApp::OnHelp() {
  const QString path = HelpFilePath();
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("ヘルプファイルが見つかりませんでした。"));
    return;
  }
  if (!m_helpWindow)
    m_helpWindow = std::make_unique<CHelpWindow>(path);
  else
    m_helpWindow->ShowPage(path);
}

void CPilvo3DApp::OnAbout() {
  CAboutDlg about(m_frame.get());
  about.exec();
}

bool CPilvo3DApp::OnCommand(int id) { return RunCommand(*this, id); }

bool CPilvo3DApp::OnUpdateCommand(int id, CCommandState& state) { return CommandStateOf(*this, id, state); }
