#include "app/PictureMode.h"

#include <malloc.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ImportPipeline.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/MessageBox.h"
#include "app/base/ProductInfo.h"
#include "app/base/SettingsStore.h"
#include "plugin_interface/TextCodec.h"
#include "render/ManagerRenderingObject.h"
#include "view/OGLJText.h"
#include "view/OffscreenContext.h"

namespace {

struct ViewName {
  const wchar_t* name;
  int view;
};

const ViewName kViewNames[] = {
    {L"top", COpenGLTrackView::kViewTop},     {L"bottom", COpenGLTrackView::kViewBottom},
    {L"front", COpenGLTrackView::kViewFront}, {L"back", COpenGLTrackView::kViewBack},
    {L"left", COpenGLTrackView::kViewLeft},   {L"right", COpenGLTrackView::kViewRight},
    {L"iso", PictureRequest::kViewIso},
};

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

// "WxH" with whole numbers 1..kMaxSide.
bool ParseSize(const std::wstring& text, int& width, int& height) {
  const QStringList parts = Q(text).split(QLatin1Char('x'));
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
  if (!okW || !okH || parts[0].startsWith(QLatin1Char('+')) || parts[1].startsWith(QLatin1Char('+')))
    return false;
  if (w < 1 || h < 1 || w > COffscreenContext::kMaxSide || h > COffscreenContext::kMaxSide) return false;
  width = w;
  height = h;
  return true;
}

// The option name of an argument ("--size" of "--size=1x1"), or empty.
std::wstring OptionName(const std::wstring& argument) {
  if (argument.size() < 3 || argument.compare(0, 2, L"--") != 0) return {};
  return argument.substr(0, argument.find(L'='));
}

void PrintError(const QString& text) {
  QString line = text;
  // Message-box texts put the path on a line of its own.
  line.replace(QStringLiteral("\r\n"), QStringLiteral(": "));
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), line.toLocal8Bit().constData());
}

// A copy of the user's settings to draw with: the run changes the view's
// settings (size, zoom) and the recent files, none of which the user asked for.
bool OpenSettingsCopy(const QTemporaryDir& folder) {
  settingsstore::OpenUserStore(GetProductName());
  const QString user = settingsstore::Store().fileName();
  const QString copy = folder.filePath(QStringLiteral("settings.conf"));
  if (QFileInfo::exists(user) && !QFile::copy(user, copy)) return false;
  settingsstore::OpenFile(copy);
  return true;
}

// Fails when a picture could not be written to path: a missing folder, a
// folder that is not writable, or a folder in place of the file.
bool CheckOutput(const QString& path, QString& error) {
  const QFileInfo file(path);
  const QFileInfo folder(file.absolutePath());
  if (!folder.isDir()) {
    error = QStringLiteral("出力先のフォルダがありません: %1").arg(folder.filePath());
    return false;
  }
  if (file.isDir()) {
    error = QStringLiteral("出力先はフォルダです: %1").arg(path);
    return false;
  }
  if (!folder.isWritable() || (file.exists() && !file.isWritable())) {
    error = QStringLiteral("出力先に書き込めません: %1").arg(path);
    return false;
  }
  return true;
}

// Written whole or not at all: the picture goes to a temporary file beside
// the target, which replaces the target only once it is complete.
bool WritePng(const QImage& image, const QString& path, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("出力先に書き込めません: %1 (%2)").arg(path, file.errorString());
    return false;
  }
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    file.cancelWriting();
    error = QStringLiteral("画像を書き込めませんでした: %1 (%2)").arg(path, writer.errorString());
    return false;
  }
  if (!file.commit()) {
    error = QStringLiteral("画像を書き込めませんでした: %1 (%2)").arg(path, file.errorString());
    return false;
  }
  return true;
}

void ApplyView(CPilvo3DView& view, int direction) {
  if (direction != PictureRequest::kViewIso) {
    view.ApplyViewDirection(direction);
    return;
  }
  // The isometric view: the front view turned about the vertical and tilted
  // until the three axes are equally foreshortened (35.26 degrees).
  view.ApplyViewDirection(COpenGLTrackView::kViewFront);
  view.RotateAboutCenter(-45.0f, 0.0f, 1.0f, 0.0f);
  view.RotateAboutCenter(35.264f, 1.0f, 0.0f, 0.0f);
  view.SetRenderingCenter(view.ToViewSpace(view.rotationCenter));
}

// Fields that show the program's own texts (key and mouse help, the frame
// statistics, the version) belong to the window; a field showing the user's
// own text stays.
void HideWindowTexts(CPilvo3DView& view) {
  for (int field = 0; field < 4; ++field)
    if (!view.userDefinedTextField[field]) view.renderTextField[field] = 0;
}

int DrawPicture(CPilvo3DView& view, const PictureRequest& request) {
  QString error;
  COffscreenContext context;
  if (!context.Create(request.width, request.height, error)) {
    PrintError(QStringLiteral("画像を描く OpenGL を用意できませんでした: %1").arg(error));
    return 1;
  }
  if (!view.UseCurrentContext(request.width, request.height)) {
    PrintError(QStringLiteral("画像を描く OpenGL を用意できませんでした"));
    return 1;
  }
  HideWindowTexts(view);
  // One frame is drawn once: compiling display lists for it would only add
  // their time and memory (for a large model more than drawing itself).
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance()) {
    manager->geometricModelUseDisplayListPoint = false;
    manager->geometricModelUseDisplayListLine = false;
    manager->geometricModelUseDisplayListFace = false;
    manager->toolPathUseDisplayListPoint = false;
    manager->toolPathUseDisplayListLine = false;
  }

  int result = 0;
  const int failures = view.Pipeline().ImportFiles(request.files, CImportPipeline::kDispatchAutomatic);
  CTreeCtrlRenderingObject* tree = view.Tree();
  if (failures > 0) {
    result = 1;  // the pipeline has said why
  } else if (TZtVector3<float> min, max; !tree || !tree->GetSceneExtents(min, max)) {
    PrintError(QStringLiteral("描くものがありません"));
    result = 1;
  } else {
    ApplyView(view, request.view);
    view.FitFarPlane();
    view.DrawFrame();
    const QImage image = context.ReadPixels();
    if (image.isNull()) {
      PrintError(QStringLiteral("画像のメモリが足りません: %1x%2").arg(request.width).arg(request.height));
      result = 1;
    } else if (!WritePng(image, request.output, error)) {
      PrintError(error);
      result = 1;
    }
  }
  // The objects free their display lists while the context is current.
  view.CloseAll();
  return result;
}

}  // namespace

bool IsPictureCommandLine(const std::vector<std::wstring>& arguments) {
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == L"--") break;
    const std::wstring name = OptionName(arguments[i]);
    if (name == L"--output" || name == L"--size" || name == L"--view") return true;
  }
  return false;
}

bool ParsePictureRequest(const std::vector<std::wstring>& arguments, PictureRequest& request,
                         QString& error) {
  request = PictureRequest();
  bool haveOutput = false;
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    const std::wstring name = optionsEnded ? std::wstring() : OptionName(argument);
    if (name.empty()) {
      if (!optionsEnded && argument == L"--") {
        optionsEnded = true;
        continue;
      }
      request.files.push_back(argument);
      continue;
    }
    if (name != L"--output" && name != L"--size" && name != L"--view") {
      error = QStringLiteral("知らないオプションです: %1").arg(Q(argument));
      return false;
    }
    std::wstring value;
    if (argument.size() > name.size()) {
      value = argument.substr(name.size() + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      error = QStringLiteral("%1 の後に値がありません").arg(Q(name));
      return false;
    }
    if (name == L"--output") {
      if (value.empty()) {
        error = QStringLiteral("--output に画像ファイルの名前がありません");
        return false;
      }
      request.output = QFile::decodeName(QByteArray::fromStdString(PathFromWide(value)));
      haveOutput = true;
    } else if (name == L"--size") {
      if (!ParseSize(value, request.width, request.height)) {
        error = QStringLiteral("--size は 幅x高さ (それぞれ 1 から %1 までの整数) で指定します: %2")
                    .arg(COffscreenContext::kMaxSide)
                    .arg(Q(value));
        return false;
      }
    } else {
      bool known = false;
      for (const ViewName& view : kViewNames) {
        if (value == view.name) {
          request.view = view.view;
          known = true;
        }
      }
      if (!known) {
        error = QStringLiteral("--view は top, bottom, front, back, left, right, iso のどれかです: %1")
                    .arg(Q(value));
        return false;
      }
    }
  }
  if (!haveOutput) {
    error = QStringLiteral("--output で画像ファイルを指定してください");
    return false;
  }
  if (request.files.empty()) {
    error = QStringLiteral("描くファイルがありません");
    return false;
  }
  return true;
}

// Qt's own notes (no OpenGL widgets on the offscreen platform, no runtime
// folder) say nothing about the picture; stderr keeps this run's messages.
static void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void PreparePictureRun() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A picture run is one short process whose large blocks are freed only for
  // as much to be taken again: the file's exchange record before the frame,
  // the renderer's bins during it.  Blocks from the heap, kept when freed,
  // are reused instead of being handed back to the kernel and faulted in,
  // zeroed, once more (with a 2,000,000-facet model a third of the page
  // faults and of the time).  The allocator still maps memory when the heap
  // cannot grow.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  qInstallMessageHandler(QuietQtNotes);
}

int RunPicture(const QString& productName, const std::vector<std::wstring>& arguments) {
  SetProductName(productName);
  PictureRequest request;
  QString error;
  if (!ParsePictureRequest(arguments, request, error)) {
    PrintError(error);
    std::fprintf(
        stderr,
        "usage: %s --output FILE.png [--size WxH] [--view top|bottom|front|back|left|right|iso] FILE...\n",
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit().constData());
    return 1;
  }
  if (!CheckOutput(request.output, error)) {
    PrintError(error);
    return 1;
  }
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid() || !OpenSettingsCopy(settingsFolder)) {
    PrintError(QStringLiteral("設定を読めませんでした"));
    return 1;
  }
  // Every message box of the import goes to stderr instead.
  SetMessageHandler([](const QString& text, QMessageBox::StandardButtons) {
    PrintError(text);
    return QMessageBox::Ok;
  });
  int result = 1;
  {
    CPilvo3DApp app(productName);
    if (app.InitPictureInstance() && app.View()) result = DrawPicture(*app.View(), request);
  }
  SetMessageHandler(nullptr);
  return result;
}
