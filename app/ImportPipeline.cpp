/*
 * Loads model files into the scene tree through import plug-ins, or NC programs through a hook,
 * and saves a model through export plug-ins. An import resolves the path and picks a plug-in by
 * the file or by the chosen filter. It then converts the result into rendering objects,
 * precompiles their display lists and adds them to the tree. An export turns the model into an
 * exchange record and hands it to the first suitable plug-in. A single progress window at
 * namespace scope is driven by ProgressCallback, whose span shifts with each import step; Profile
 * keeps recent files, the last folder and NC extensions in the settings.
 */
#include "app/ImportPipeline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <cwctype>
#include <memory>
#include <new>

#include "app/DialogProgress.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/MessageBox.h"
#include "app/base/ProductInfo.h"
#include "app/base/SettingsStore.h"
#include "app/base/TextFormat.h"
#include "app/base/WaitCursor.h"
#include "plugin_interface/ModelConversion.h"
#include "plugin_interface/ModelFileLoader.h"
#include "plugin_interface/TextCodec.h"
#include "render/ManagerMaterialLibrary.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"

// One-based positions in the dialog's filter list, shared by every pipeline; 2 is the
// supported-files filter that both filter texts put second.
int CImportPipeline::lastImportFilter = 2;
int CImportPipeline::lastExportFilter = 2;

namespace {

const wchar_t kReadFailed[] = L"ファイル読み込み失敗\r\n%ls";
const wchar_t kPluginReadFailed[] = L"ファイル読み込み失敗（読み込みプラグイン内で読み込み失敗）\r\n%ls";
const wchar_t kPluginDataInvalid[] =
    L"ファイル読み込み失敗（読み込みプラグインで読み込んだデータが正しくありません。）\r\n%ls";
const wchar_t kUnsupportedExtension[] = L"ファイル読み込み失敗（未対応な拡張子）\r\n%ls";
const wchar_t kSaveFailed[] = L"ファイル保存失敗\r\n%ls";
const wchar_t kSaveUnsupportedExtension[] = L"ファイル保存失敗（未対応な拡張子）\r\n%ls";
const wchar_t kPickModel[] = L"モデルをピックしてください。";
constexpr int kRecentFileCount = 5;

// A QPointer slot, so a window deleted elsewhere reads back as null.
QPointer<CDialogProgress>& ProgressSlot() {
  static QPointer<CDialogProgress> window;
  return window;
}

QPointer<QWidget>& ProgressOwner() {
  static QPointer<QWidget> owner;
  return owner;
}

void ShowFormatted(const wchar_t* format, const std::wstring& path) {
  ShowMessage(FormatText(format, DisplayTextOfPath(path).c_str()), QMessageBox::Ok, QMessageBox::Warning);
}

// The share of the progress bar that the current step of an import fills:
// the plug-in's read, the conversion into the model, then the compiling of
// the drawing.  Exports and NC programs fill the whole bar.
struct ProgressSpan {
  int first = 0, last = 100;
};
ProgressSpan& CurrentSpan() {
  static ProgressSpan span;
  return span;
}
// Read, conversion and drawing split the bar 30, 15 and 55 percent.
constexpr ProgressSpan kReadSpan{0, 30}, kConvertSpan{30, 45}, kDrawingSpan{45, 100};

// Sets the span for the life of the scope.
class SpanScope {
public:
  explicit SpanScope(ProgressSpan span) { CurrentSpan() = span; }
  // Goes back to the full 0 to 100 span, so later exports and NC programs are not squeezed into an
  // import step.
  ~SpanScope() { CurrentSpan() = {}; }
};

int ReadStepProgress(int current, int total) {
  // Each step callback sets its own span before forwarding, because the loader reports progress
  // through plain function pointers that carry no context.
  CurrentSpan() = kReadSpan;
  return CImportPipeline::ProgressCallback(current, total);
}

int ConvertStepProgress(int current, int total) {
  CurrentSpan() = kConvertSpan;
  return CImportPipeline::ProgressCallback(current, total);
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link is never counted as a regular file here and is
  // never removed by SaveWithPlugin.
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

void DestroyProgressWindow() {
  if (CDialogProgress* window = ProgressSlot()) {
    // The slot is cleared before the delete, so any code that runs during deletion already finds
    // no window.
    ProgressSlot() = nullptr;
    delete window;
  }
}

// Replaces any progress window by a fresh one showing path.
void OpenProgressWindow(const std::wstring& path) {
  // A current value of -1 makes ProgressCallback replace the window; the path is then shown in the
  // new one.
  CImportPipeline::ProgressCallback(-1, 0);
  if (CDialogProgress* window = ProgressSlot()) window->SetPath(QString::fromStdWString(path));
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Frees the record whatever happens to the import.
struct RecordGuard {
  ModelExchangeRecord record{};
  // The record is freed on every return of ExportModel, including the bad_alloc path and plug-in
  // failures.
  ~RecordGuard() { FreeModelExchangeRecord(&record); }
};

}  // namespace

// ---- paths and filters --------------------------------------------------------

std::wstring WidePathOfUrl(const QUrl& url) {
  // Percent-decoding the encoded path yields the raw bytes of the name, so names that are not
  // valid UTF-8 survive before they are widened.
  return WideFromPath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

QStringList QtFileFilters(const std::wstring& filterText) {
  const QStringList pieces = QString::fromStdWString(filterText).split(QLatin1Char('|'));
  QStringList filters;
  // Pieces come in pairs of text and patterns; a trailing lone piece, such as the empty one after
  // a closing bar, is ignored.
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    const QString text = pieces[i];
    QString patterns = pieces[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the parentheses at the end of the text.
    if (text.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")")) ||
        text.endsWith(QStringLiteral("(") + pieces[i + 1] + QStringLiteral(")")))
      filters << QString(text).replace(QLatin1Char(';'), QLatin1Char(' '));
    else
      filters << text + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return filters;
}

// ---- pipeline -------------------------------------------------------------------

CImportPipeline::CImportPipeline() = default;

CImportPipeline::~CImportPipeline() { UnloadPlugins(); }

void CImportPipeline::DiscoverPlugins(const std::string& folder) {
  // The STL product ships with, and binds, only the STL plug-ins.
  const bool ncProduct = IsNcProduct();
  m_plugins.Discover(folder, ncProduct ? std::string() : std::string("Stl"), ncProduct);
}

void CImportPipeline::UnloadPlugins() { m_plugins.Unload(); }

CTreeCtrlRenderingObject* CImportPipeline::Tree() const { return CTreeCtrlRenderingObject::OfScene(); }

CDialogProgress* CImportPipeline::ProgressWindow() { return ProgressSlot(); }

void CImportPipeline::SetProgressOwner(QWidget* owner) { ProgressOwner() = owner; }

int CImportPipeline::ProgressCallback(int current, int total) {
  // The protocol: current -1 opens a fresh window, total -1 closes it, and any other pair reports
  // progress. The return value is 0 only when the user cancelled.
  if (current == -1) {
    DestroyProgressWindow();
    auto* window = new CDialogProgress(ProgressOwner());
    ProgressSlot() = window;
    window->show();
    return 1;
  }
  if (total == -1) {
    DestroyProgressWindow();
    return 1;
  }
  CDialogProgress* window = ProgressSlot();
  if (!window) return 1;
  // Pumping events lets the window repaint and take a cancel click, but it may also run code that
  // closes the window, so the slot is read again after each pump.
  QCoreApplication::processEvents();
  window = ProgressSlot();
  if (!window) return 1;
  if (window->CancelRequested()) {
    window->ClearCancel();
    // The cancel request is cleared and the window closed here, so the next operation starts
    // without a stale request.
    DestroyProgressWindow();
    return 0;
  }
  QCoreApplication::processEvents();
  if (!ProgressSlot()) return 1;
  const double ratio = total > 0 ? static_cast<double>(current) / total : 0.0;
  const ProgressSpan span = CurrentSpan();
  // The ratio is mapped into the current span and rounded. Example: the convert span 30 to 45 with
  // 50 of 100 gives 30 + 0.5 × 15 + 0.5 = 38.
  const int percent = static_cast<int>(span.first + ratio * (span.last - span.first) + 0.5);
  ProgressSlot()->SetPercent(percent < 0 ? 0 : percent);
  return 1;
}

bool CImportPipeline::IsNcFile(const std::wstring& extension, int dispatchKind) const {
  // The NC filter comes right after the plug-in filters; any other dispatch value above the
  // automatic ones names a plug-in and so is not NC.
  const int ncFilter = kFirstPluginFilter + static_cast<int>(m_plugins.importPlugins.size());
  if (dispatchKind == ncFilter) return true;
  if (dispatchKind > kDispatchSupported) return false;
  if (anyExtensionIsNc) return true;
  const std::wstring lower = LowerCase(extension);
  for (const std::wstring& nc : ncExtensions)
    if (!extension.empty() && LowerCase(nc) == lower) return true;
  return false;
}

int CImportPipeline::ImportFile(const std::wstring& givenPath, int dispatchKind) {
  // A name the file dialog or the settings could not hold byte for byte is
  // found again in its folder.
  const std::wstring path = RecoverDamagedPath(givenPath);
  std::string narrowPath;
  // Folders, FIFOs and devices are refused before anything opens them: a
  // FIFO would block the program in open().
  if (ResolveModelFilePath(PathFromWide(path), narrowPath) != ModelFileError::kNone) {
    ShowFormatted(kReadFailed, path);
    return 0;
  }
  const std::wstring longPath = WideFromPath(narrowPath);
  const SplitPath parts = SplitFilePath(longPath);
  // Remembered so the next file dialog opens in this folder.
  initialFolder = parts.folder;

  // Automatic values let the loader choose by the file; a filter value is turned into a plug-in
  // index.
  const bool automatic = dispatchKind <= kDispatchSupported;
  const int plugin =
      ChooseImportPlugin(m_plugins, narrowPath, automatic ? -1 : dispatchKind - kFirstPluginFilter);
  if (plugin >= 0)
    return ImportModel(m_plugins.importPlugins[static_cast<size_t>(plugin)], longPath, narrowPath);

  if (IsNcProduct() && IsNcFile(parts.extension, dispatchKind)) {
    const int result = importNcProgram ? importNcProgram(longPath, narrowPath) : -1;
    // A hook result of 0 counts as handled, with no message and no recent-file entry. Only 1 adds
    // the file to the recent list, and any other value, or a missing hook, is a read failure.
    if (result == 0) return 1;
    if (result != 1) {
      ShowFormatted(kReadFailed, longPath);
      return 0;
    }
    AddRecentFile(longPath);
    return 1;
  }
  ShowFormatted(kUnsupportedExtension, longPath);
  return 0;
}

int CImportPipeline::ImportModel(const ImportPluginEntry& plugin, const std::wstring& longPath,
                                 const std::string& narrowPath) {
  OpenProgressWindow(longPath);
  // The scope restores the full span however the import ends.
  SpanScope span(kReadSpan);
  ModelFileResult loaded = LoadModelWithPlugin(plugin, narrowPath, {&ReadStepProgress, &ConvertStepProgress});
  if (loaded.error != ModelFileError::kNone) {
    // The window is closed before any message box. A cancelled load returns 1, so it is not
    // counted as a failure.
    ProgressCallback(0, -1);
    switch (loaded.error) {
      case ModelFileError::kCancelled:
        return 1;
      case ModelFileError::kPluginFailed:
        ShowFormatted(kPluginReadFailed, longPath);
        return 0;
      case ModelFileError::kDataInvalid:
        ShowFormatted(kPluginDataInvalid, longPath);
        return 0;
      default:
        ShowFormatted(kReadFailed, longPath);
        return 0;
    }
  }
  CTreeCtrlRenderingObject* tree = Tree();
  // Without a tree or a rendering manager the loaded model is dropped unseen.
  if (!tree || !CManagerRenderingObject::GetInstance()) {
    ProgressCallback(0, -1);
    return 0;
  }
  const SplitPath parts = SplitFilePath(DisplayTextOfPath(longPath));
  NewModelObjects objects;
  bool prepared = false;
  try {
    objects = BuildModelObjects(std::move(loaded.model), parts.name + parts.extension);
    CurrentSpan() = kDrawingSpan;
    prepared = PrepareDrawing(objects);
  } catch (const std::bad_alloc&) {
    prepared = false;
    objects.failed = true;
  }
  ProgressCallback(0, -1);
  if (!prepared) {
    // Cancelled, or out of memory: the new objects go (their lists with
    // them), what was loaded before stays.
    const bool outOfMemory = objects.failed;
    // The view's context is made current before the new objects are destroyed, so their display
    // lists are released in the context that holds them.
    if (makeDrawingCurrent) makeDrawingCurrent();
    objects = {};
    if (!outOfMemory) return 1;
    ShowFormatted(kReadFailed, longPath);
    return 0;
  }

  CWaitCursor wait;
  // From here on the tree owns the model and each group; the groups are also listed as the model's
  // children and hung under its item.
  CRenderingObjectModel* model = objects.model.release();
  QTreeWidgetItem* modelItem = tree->AddObject(model);
  for (auto& group : objects.groups) {
    model->children.insert(group.get());
    tree->AddObject(group.release(), modelItem);
  }
  tree->SelectOnly(modelItem);
  AddRecentFile(longPath);
  return 1;
}

CImportPipeline::NewModelObjects CImportPipeline::BuildModelObjects(std::unique_ptr<CZtModel> model,
                                                                    const std::wstring& name) {
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  NewModelObjects objects;
  CZtModel* mesh = model.get();
  objects.model = std::make_unique<CRenderingObjectModel>(model.release());
  objects.model->SetName(name);
  const CManagerMaterialLibrary* library = CManagerMaterialLibrary::GetInstance();
  // The preset counter lives on the manager and continues across files. Example: at 3 with two
  // unpainted groups, presets 3 and 4 are used and 5 is stored.
  int materialIndex = manager->nextMaterialIndex;
  for (CZtGroup* group : mesh->groups) {
    // Groups without triangles get no object at all.
    if (group->triangleIndices.empty()) continue;
    auto object = std::make_unique<CRenderingObjectGeometricModel>(group, *manager->geometricDefault);
    if (!object->HasOwnMaterial()) {
      // Unpainted groups walk through the presets, across files.
      const CZtMaterial preset =
          library ? library->GetPreset(static_cast<unsigned>(materialIndex)) : CZtMaterial();
      object->SetMaterial(preset.ambient, preset.diffuse, preset.specular, preset.shininess);
      ++materialIndex;
    }
    objects.groups.push_back(std::move(object));
  }
  manager->nextMaterialIndex = materialIndex;
  return objects;
}

bool CImportPipeline::PrepareDrawing(NewModelObjects& objects) {
  // When the view's context cannot be made current, nothing is compiled now and the first draw
  // compiles instead.
  if (!makeDrawingCurrent || !makeDrawingCurrent()) return true;  // the first draw compiles
  uint64_t total = 0;
  for (const auto& object : objects.groups) total += object->PrecompileWork();
  if (total == 0) return true;
  uint64_t before = 0;
  for (const auto& object : objects.groups) {
    // Events are handled between pieces, and a repaint there leaves another
    // context current: take the view's back before each piece.
    const bool done = object->PrecompileDisplayLists([&](uint64_t done) {
      // Progress runs in thousandths of the whole work. Example: total 2000, a first group of 800
      // done and 200 into the second gives 1000 × 1000 / 2000 = 500.
      const int permille = static_cast<int>((before + done) * 1000 / total);
      // Returning false, on cancel or when the context cannot be retaken, stops the compile of
      // this group and the whole preparation.
      return ProgressCallback(permille, 1000) != 0 && makeDrawingCurrent();
    });
    if (!done) return false;
    before += object->PrecompileWork();
  }
  return true;
}

int CImportPipeline::ImportFiles(const QStringList& paths, int dispatchKind) {
  std::vector<std::wstring> widePaths;
  for (const QString& path : paths) widePaths.push_back(path.toStdWString());
  return ImportFiles(widePaths, dispatchKind);
}

int CImportPipeline::ImportFiles(const std::vector<std::wstring>& paths, int dispatchKind) {
  // A file dropped or posted while another import pumps events waits its turn.
  static bool busy = false;
  static std::vector<std::wstring> pending;
  // A nested call only queues its files and reports no failures; the outer call imports them
  // later.
  if (busy) {
    pending.insert(pending.end(), paths.begin(), paths.end());
    return 0;
  }
  busy = true;
  CTreeCtrlRenderingObject* tree = Tree();
  const bool wasEmpty = !tree || tree->IsEmpty();
  int failures = 0;
  std::vector<std::wstring> queue = paths;
  while (!queue.empty()) {
    for (const std::wstring& path : queue)
      if (ImportFile(path, dispatchKind) == 0) ++failures;
    queue.swap(pending);
    pending.clear();
    // Queued files did not come through the outer call's filter, so they are dispatched
    // automatically.
    dispatchKind = kDispatchAutomatic;
  }
  busy = false;
  // The view is refitted only when this batch filled a tree that was empty before.
  const bool refit = wasEmpty && tree && !tree->IsEmpty();
  if (afterImport) afterImport(refit);
  return failures;
}

void CImportPipeline::ImportCommand(QWidget* parent) {
  const QStringList filters = QtFileFilters(ImportFilterText());
  QFileDialog dialog(parent, QStringLiteral("インポート"), QString::fromStdWString(initialFolder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(filters);
  if (lastImportFilter >= 1 && lastImportFilter <= filters.size())
    dialog.selectNameFilter(filters[lastImportFilter - 1]);
  if (dialog.exec() != QDialog::Accepted) return;
  // An unknown filter gives indexOf -1, which is stored as 0 and skipped by the range check next
  // time.
  lastImportFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  ImportFiles(dialog.selectedFiles(), lastImportFilter);
}

void CImportPipeline::ImportRecentFile(int index) {
  if (index < 0 || index >= m_recentFiles.size()) return;
  const QString path = m_recentFiles[index];
  // A recent file that fails to import is dropped from the list.
  if (ImportFiles({path}, kDispatchAutomatic) > 0) {
    m_recentFiles.removeAll(path);
    SetRecentFiles(m_recentFiles);
  }
}

std::wstring CImportPipeline::ImportFilterText() const {
  std::wstring text = L"すべてのファイル (*.*)|*.*|サポートされたファイル|";
  const auto listed = [](const ImportPluginEntry& p) { return !p.filterText.empty() && !p.pattern.empty(); };
  // The supported-files filter joins every listed plug-in's pattern, followed by the NC patterns
  // in the NC product.
  for (const ImportPluginEntry& plugin : m_plugins.importPlugins)
    if (listed(plugin)) text += plugin.pattern + L";";
  std::wstring ncPatterns;
  for (const std::wstring& extension : ncExtensions)
    ncPatterns += (ncPatterns.empty() ? L"*" : L";*") + extension;
  const bool nc = IsNcProduct();
  // With anyExtensionIsNc set, the supported filter takes every file.
  if (nc) text += anyExtensionIsNc ? L"*.*" : ncPatterns;
  text += L"|";
  for (const ImportPluginEntry& plugin : m_plugins.importPlugins)
    if (listed(plugin)) text += plugin.filterText + L"|" + plugin.pattern + L"|";
  if (nc)
    text += anyExtensionIsNc ? std::wstring(L"NC ファイル (*.*)|*.*|")
                             : L"NC ファイル (" + ncPatterns + L")|" + ncPatterns + L"|";
  return text;
}

std::wstring CImportPipeline::ExportFilterText() const {
  std::wstring text = L"すべてのファイル (*.*)|*.*|サポートされたファイル|";
  const auto listed = [](const ExportPluginEntry& p) { return !p.filterText.empty() && !p.pattern.empty(); };
  for (const ExportPluginEntry& plugin : m_plugins.exportPlugins)
    if (listed(plugin)) text += plugin.pattern + L";";
  text += L"|";
  for (const ExportPluginEntry& plugin : m_plugins.exportPlugins)
    if (listed(plugin)) text += plugin.filterText + L"|" + plugin.pattern + L"|";
  return text;
}

int CImportPipeline::ExportModel(CRenderingObjectModel* object, const std::wstring& path) {
  RecordGuard guard;
  bool recorded = false;
  try {
    recorded = object && ModelToExchangeRecord(object->model, &guard.record) == 1;
  } catch (const std::bad_alloc&) {
  }
  if (!recorded) {
    ShowFormatted(kSaveFailed, path);
    return 0;
  }
  const SplitPath parts = SplitFilePath(path);
  initialFolder = parts.folder;
  const int kind = lastExportFilter;
  const auto& exporters = m_plugins.exportPlugins;
  for (size_t i = 0; i < exporters.size(); ++i) {
    // A name typed without an extension gets the plug-in's own.
    const std::wstring completed = parts.extension.empty() ? path + DefaultExtensionOf(exporters[i]) : path;
    const auto supports = [&](const std::wstring& name) {
      return exporters[i].isSupported(PathFromWide(name).c_str()) != 0;
    };
    std::wstring target;
    // In automatic mode the first plug-in that accepts the name, as typed or completed, saves it;
    // a chosen plug-in filter saves with that plug-in without asking it.
    if (kind <= kDispatchSupported) {
      if (supports(path))
        target = path;
      else if (completed != path && supports(completed))
        target = completed;
      else
        continue;
    } else if (kind == kFirstPluginFilter + static_cast<int>(i)) {
      target = completed;
    } else {
      continue;
    }
    return SaveWithPlugin(exporters[i], target, guard.record);
  }
  // Reached when no plug-in matched the name or the filter.
  ShowFormatted(kSaveUnsupportedExtension, path);
  return 0;
}

std::wstring CImportPipeline::DefaultExtensionOf(const ExportPluginEntry& plugin) {
  std::wstring extension = plugin.defaultExtension;
  // Example: "obj" becomes ".obj", while ".obj" and an empty extension are kept as they are.
  if (!extension.empty() && extension[0] != L'.') extension = L"." + extension;
  return extension;
}

int CImportPipeline::SaveWithPlugin(const ExportPluginEntry& plugin, const std::wstring& target,
                                    ModelExchangeRecord& record) {
  // The whole path goes to the plug-in; a name the file system refuses
  // fails there and is reported, never written elsewhere.
  const std::string narrowTarget = PathFromWide(target);
  // After a failure only what this export created may be removed: never a
  // file that was there before (the plug-in keeps it whole), never a folder.
  const bool existed = PathExists(narrowTarget);
  OpenProgressWindow(target);
  const int result = plugin.saveModel(narrowTarget.c_str(), &CImportPipeline::ProgressCallback, &record);
  ProgressCallback(0, -1);
  if (result == 1) return 1;
  // On any result other than 1, a regular file that did not exist before the export is removed.
  if (!existed && IsRegularFile(narrowTarget)) unlink(narrowTarget.c_str());
  // Result 0 returns 1 without a message, the same value a cancelled import returns.
  if (result == 0) return 1;
  ShowFormatted(kSaveFailed, target);
  return 0;
}

void CImportPipeline::ExportCommand(QWidget* parent, CRenderingObjectModel* model) {
  if (!model) {
    ShowMessage(std::wstring(kPickModel));
    return;
  }
  const QStringList filters = QtFileFilters(ExportFilterText());
  QFileDialog dialog(parent, QStringLiteral("エクスポート"), QString::fromStdWString(initialFolder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // The dialog completes a name typed without extension as the export
  // will, so that it asks before replacing the file really written.
  const auto& exporters = m_plugins.exportPlugins;
  const auto suffixFor = [&](const QString& filter) {
    // The plug-in index is the filter's one-based position less kFirstPluginFilter, clamped at 0,
    // so filters before the plug-in ones use the first plug-in's extension. A position past the
    // plug-ins gives no suffix, and mid(1) drops the dot, since the dialog takes the suffix
    // without it.
    const qsizetype plugin = std::max<qsizetype>(filters.indexOf(filter) + 1 - kFirstPluginFilter, 0);
    if (plugin >= static_cast<qsizetype>(exporters.size())) return QString();
    return QString::fromStdWString(DefaultExtensionOf(exporters[static_cast<size_t>(plugin)])).mid(1);
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& filter) { dialog.setDefaultSuffix(suffixFor(filter)); });
  if (lastExportFilter >= 1 && lastExportFilter <= filters.size())
    dialog.selectNameFilter(filters[lastExportFilter - 1]);
  dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  lastExportFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  // A folder whose name is not UTF-8 is found again by its bytes.
  const SplitPath chosen = SplitFilePath(dialog.selectedFiles().front().toStdWString());
  // Only the folder is recovered; the name and extension are used as typed.
  ExportModel(model, RecoverDamagedPath(chosen.folder) + chosen.name + chosen.extension);
}

void CImportPipeline::AddRecentFile(const std::wstring& path) {
  QStringList files = m_recentFiles;
  const QString entry = QString::fromStdWString(path);
  files.removeAll(entry);
  files.prepend(entry);
  while (files.size() > kRecentFileCount) files.removeLast();
  SetRecentFiles(files);
}

void CImportPipeline::SetRecentFiles(const QStringList& files) {
  m_recentFiles = files.mid(0, kRecentFileCount);
  CProfileSection profile(true, QStringLiteral("Recent File List"));
  for (int i = 0; i < kRecentFileCount; ++i) {
    const QString key = QStringLiteral("File%1").arg(i + 1);
    // All five keys are written, empty beyond the list's end, so entries from a longer earlier
    // list do not come back on the next load.
    profile.WriteText(key, i < m_recentFiles.size() ? m_recentFiles[i] : QString());
  }
  if (recentFilesChanged) recentFilesChanged(m_recentFiles);
}

void CImportPipeline::Profile(bool save) {
  if (!save) {
    CProfileSection recent(false, QStringLiteral("Recent File List"));
    QStringList files;
    for (int i = 0; i < kRecentFileCount; ++i) {
      QString file;
      // Empty or missing keys are skipped, so the list closes up.
      if (recent.ReadText(QStringLiteral("File%1").arg(i + 1), file) && !file.isEmpty()) files << file;
    }
    m_recentFiles = files;
    if (recentFilesChanged) recentFilesChanged(m_recentFiles);
  }
  CProfileSection profile(save, QStringLiteral("Pilvo3DView"));
  profile.Text(QStringLiteral("InitialDir"), initialFolder);
  QString ncFilter;
  // The filter string is built from the current extensions, in the "*.ext;*.ext" form that the
  // load path splits again.
  for (const std::wstring& extension : ncExtensions)
    ncFilter += (ncFilter.isEmpty() ? QStringLiteral("*") : QStringLiteral(";*")) +
                QString::fromStdWString(extension);
  profile.Text(QStringLiteral("NcFileFilter"), ncFilter);
  if (!save && !ncFilter.isEmpty()) {
    std::vector<std::wstring> extensions;
    // Splitting on spaces, stars and semicolons turns "*.nc;*.tap" into ".nc" and ".tap"; a load
    // that yields no extensions keeps the current list.
    for (const QString& piece :
         ncFilter.split(QRegularExpression(QStringLiteral("[ *;]")), Qt::SkipEmptyParts))
      extensions.push_back(piece.toStdWString());
    if (!extensions.empty()) ncExtensions = extensions;
  }
  profile.Bool(QStringLiteral("AnyExtNcFile"), anyExtensionIsNc);
  profile.Bool(QStringLiteral("ShowCodeListAfterImport"), showCodeListAfterImport);
}
