// The import and export pipeline against real and misbehaving plug-ins.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <filesystem>
#include <functional>

#include "GuiTestSupport.h"
#include "app/DialogProgress.h"
#include "app/ImportPipeline.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/ProductInfo.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "plugin_interface/TextCodec.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"
#include "support/TestSupport.h"

namespace {

using guitest::Managers;
using guitest::MessageRecorder;
using guitest::OffscreenGL;
using testsupport::TempDir;

// Members are built in declaration order, so the OpenGL context is current before the managers,
// the tree and the pipeline exist, and it is released after them.
class ImportPipelineTest : public ::testing::Test {
protected:
  ImportPipelineTest() {
    // Starts with the NC product's name, under which NC programs are read; a later test switches
    // the name to show that they are then refused.
    SetProductName(QStringLiteral("Pilvo Nc Viewer"));
    InstallNcRenderingParts(managers.rendering);
    managers.rendering.objectTree = &tree;
    pipeline.DiscoverPlugins(PILVO_TEST_PLUGIN_DIR);
    // lastExportFilter is static and would otherwise carry over between tests. 2 is the filter of
    // all supported files.
    CImportPipeline::lastExportFilter = 2;
  }
  ~ImportPipelineTest() override {
    // Objects leave the tree before the rendering manager forgets the tree.
    tree.DeleteAll();
    managers.rendering.objectTree = nullptr;
  }

  // The dispatch kind that chooses the plug-in in file name.
  int FilterOf(const std::string& name) const {
    // Plug-in dispatch kinds start at kFirstPluginFilter and follow the order of the discovered
    // import plug-ins. The leading "/" keeps a name from matching the tail of a longer file name.
    const auto& plugins = pipeline.Plugins().importPlugins;
    for (size_t i = 0; i < plugins.size(); ++i)
      if (plugins[i].path.ends_with("/" + name))
        return CImportPipeline::kFirstPluginFilter + static_cast<int>(i);
    ADD_FAILURE() << name;
    return 0;
  }

  // static_cast: the item must hold a model object, which the callers ensure by importing STL
  // files.
  CRenderingObjectModel* ModelAt(int index) const {
    return static_cast<CRenderingObjectModel*>(CTreeCtrlRenderingObject::ObjectOf(tree.topLevelItem(index)));
  }

  // Paths go to the pipeline as wide strings, converted by std::filesystem.
  static std::wstring Wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

  OffscreenGL gl;
  Managers managers;
  CTreeCtrlRenderingObject tree;
  CImportPipeline pipeline;
  MessageRecorder recorder;
  TempDir folder;
};

TEST_F(ImportPipelineTest, ASampleBecomesAModelItemWithOneCheckedChildPerGroup) {
  ASSERT_EQ(pipeline.ImportFile(Wide(PILVO_SAMPLES_DIR "/bracket.stl"), CImportPipeline::kDispatchAutomatic),
            1);
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* item = tree.topLevelItem(0);
  // The item takes the file name, is expanded, and has one checked child for the sample's single
  // group.
  EXPECT_EQ(item->text(0), QStringLiteral("bracket.stl"));
  EXPECT_TRUE(item->isExpanded());
  ASSERT_EQ(item->childCount(), 1);
  EXPECT_EQ(item->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(ModelAt(0)->model->triangles.size(), 720u);
  // A successful import puts the full path first in the recent files.
  EXPECT_EQ(pipeline.RecentFiles().value(0), QString::fromStdWString(Wide(PILVO_SAMPLES_DIR "/bracket.stl")));
}

TEST_F(ImportPipelineTest, FailuresShowTheirMessageAndAddNothing) {
  const std::string unsupported = folder.File("part.xyz");
  const std::string broken = folder.File("broken.stl");
  testsupport::WriteFile(unsupported, "data");
  testsupport::WriteFile(
      broken, testsupport::BinaryStl(testsupport::CubeFacets(), "", 99));  // shorter than announced
  testsupport::WriteFile(folder.File("x.fake"), "x");
  ASSERT_EQ(mkfifo(folder.File("pipe.stl").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.File("folder.stl"));
  // Each case expects exactly one message that begins with its text and ends with the file's name,
  // and no tree item is added.
  struct Case {
    std::string path;
    int kind;
    const char* message;
  } cases[] = {
      {folder.File("missing.stl"), 0, "ファイル読み込み失敗\r\n"},
      // Refused before a plug-in opens them: a FIFO would block for ever.
      {folder.File("pipe.stl"), 0, "ファイル読み込み失敗\r\n"},
      {folder.File("folder.stl"), 0, "ファイル読み込み失敗\r\n"},
      {unsupported, 0, "ファイル読み込み失敗（未対応な拡張子）\r\n"},
      {broken, 0, "ファイル読み込み失敗（読み込みプラグイン内で読み込み失敗）\r\n"},
      {folder.File("x.fake"), FilterOf("StlFake_failing.so"),
       "ファイル読み込み失敗（読み込みプラグイン内で読み込み失敗）\r\n"},
      {folder.File("x.fake"), FilterOf("StlFake_zerovertices.so"),
       "ファイル読み込み失敗（読み込みプラグインで読み込んだデータが正しくありません。）\r\n"},
      {folder.File("x.fake"), FilterOf("StlFake_badindex.so"),
       "ファイル読み込み失敗（読み込みプラグインで読み込んだデータが正しくありません。）\r\n"},
  };
  for (const Case& c : cases) {
    // Messages are cleared per case, so the size check counts only this file's message.
    recorder.messages.clear();
    EXPECT_EQ(pipeline.ImportFile(Wide(c.path), c.kind), 0) << c.path;
    ASSERT_EQ(recorder.messages.size(), 1) << c.path;
    EXPECT_TRUE(recorder.messages[0].startsWith(QString::fromUtf8(c.message)))
        << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[0].endsWith(
        QString::fromStdString(std::filesystem::path(c.path).filename().string())));
  }
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(ImportPipelineTest, FileNamesThatAreNotUtf8AreOpenedFromEveryRoad) {
  // "部品.stl" in code page 932, from an old archive.
  const std::string bytes = folder.File("\x95\x94\x95\x69.stl");
  testsupport::WriteFile(bytes, testsupport::BinaryStl(testsupport::CubeFacets()));
  const QByteArray encoded = QUrl::fromLocalFile(QString::fromStdString(folder.path().string())).toEncoded() +
                             QByteArrayLiteral("/%95%94%95i.stl");
  // Three ways the same file reaches ImportFile; each must open it and give the item the same
  // name.
  const std::wstring roads[] = {
      WideFromPath(bytes),                        // the command line: argv's bytes
      WidePathOfUrl(QUrl::fromEncoded(encoded)),  // a file manager's drop
      WideFromUtf8(bytes),                        // the file dialog: U+FFFD for each stray byte
  };
  for (const std::wstring& path : roads) {
    recorder.messages.clear();
    EXPECT_EQ(pipeline.ImportFile(path, 0), 1);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
  }
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.topLevelItem(i)->text(0), QStringLiteral("部品.stl"));
}

TEST_F(ImportPipelineTest, NcFilesAreRefusedByTheStlProductAndGoToTheNcReaderInTheNcProduct) {
  const std::string program = folder.File("program.nc");
  testsupport::WriteFile(program, "G00 X0 Y0\n");
  // Counts the top-level items whose object is a tool path.
  const auto toolPaths = [&] {
    int count = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      count += CTreeCtrlRenderingObject::ObjectOf(tree.topLevelItem(i))->GetKind() == kKindToolPath;
    return count;
  };
  EXPECT_EQ(pipeline.ImportFile(Wide(program), 0), 1);
  EXPECT_EQ(toolPaths(), 1);

  // Under the other product name the same program is refused as an unsupported extension, and NC
  // disappears from the filter text. The name is set back for the rest of the test.
  SetProductName(QStringLiteral("Pilvo Stl Viewer"));
  EXPECT_EQ(pipeline.ImportFile(Wide(program), 0), 0);
  EXPECT_EQ(toolPaths(), 1);
  ASSERT_EQ(recorder.messages.size(), 1);
  EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("ファイル読み込み失敗（未対応な拡張子）")));
  EXPECT_EQ(pipeline.ImportFilterText().find(L"NC"), std::wstring::npos);
  SetProductName(QStringLiteral("Pilvo Nc Viewer"));

  // anyExtensionIsNc sends files of any extension to the NC reader. The file's existence is still
  // checked first, so the missing x.fake fails.
  pipeline.anyExtensionIsNc = true;
  EXPECT_EQ(pipeline.ImportFile(Wide(folder.File("x.fake")), 0), 0) << "missing file is checked first";
  testsupport::WriteFile(folder.File("program.txt"), "G01 X1\n");
  EXPECT_EQ(pipeline.ImportFile(Wide(folder.File("program.txt")), 0), 1);
  // The .txt program becomes a second tool path.
  EXPECT_EQ(toolPaths(), 2);
}

TEST_F(ImportPipelineTest, AnNcProgramBecomesASelectedToolPathThatTheSceneBoxHolds) {
  ASSERT_EQ(pipeline.ImportFile(Wide(PILVO_SAMPLES_DIR "/ring.stl"), 0), 1);
  TZtVector3<float> modelMin, modelMax;
  ASSERT_TRUE(tree.GetSceneExtents(modelMin, modelMax));

  const std::string program = folder.File("part.NCD");
  // Four lines, counting both % lines, give four elements and a draw range of 0..3.
  testsupport::WriteFile(program, "%\nG90 G01 X10. Y-300. Z5. F100\nG02 X20. I5.\n%\n");
  CRenderingObjectToolPath* shown = nullptr;
  // Records which tool path the pipeline asks to show. With showCodeListAfterImport off it must
  // stay nullptr.
  pipeline.showCodeList = [&](CRenderingObjectToolPath* toolPath) { shown = toolPath; };
  for (const bool codeList : {false, true}) {
    SCOPED_TRACE(codeList);
    pipeline.showCodeListAfterImport = codeList;
    ASSERT_EQ(pipeline.ImportFile(Wide(program), 0), 1);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
    QTreeWidgetItem* item = tree.topLevelItem(tree.topLevelItemCount() - 1);
    EXPECT_EQ(item->text(0), QStringLiteral("part.NCD"));
    // The new tool path becomes the only selected item.
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{item});
    auto* toolPath = dynamic_cast<CRenderingObjectToolPath*>(CTreeCtrlRenderingObject::ObjectOf(item));
    ASSERT_NE(toolPath, nullptr);
    EXPECT_EQ(toolPath->ElementCount(), 4);
    EXPECT_EQ(toolPath->drawStartLine, 0);
    EXPECT_EQ(toolPath->drawEndLine, 3);
    EXPECT_EQ(shown, codeList ? toolPath : nullptr);
  }
  // The recent entry is the path as given, uppercase extension included.
  EXPECT_EQ(pipeline.RecentFiles().value(0), QString::fromStdString(program));
  // The scene box holds the model and the path (from the start point at
  // z 200 down to y -300).
  TZtVector3<float> min, max;
  // min.y comes from the program's Y-300, and max.z from the path's start at z 200. min.x comes
  // from the start at x 0 unless the model reaches further.
  ASSERT_TRUE(tree.GetSceneExtents(min, max));
  EXPECT_EQ(min.y, -300.0f);
  EXPECT_EQ(max.z, std::max(200.0f, modelMax.z));
  EXPECT_EQ(min.x, std::min(0.0f, modelMin.x));
}

TEST_F(ImportPipelineTest, AnNcProgramThatFailsOrIsCancelledLeavesNothing) {
  testsupport::WriteFile(folder.File("empty.nc"), "");
  EXPECT_EQ(pipeline.ImportFile(Wide(folder.File("empty.nc")), 0), 0);
  ASSERT_EQ(recorder.messages.size(), 1);
  // The message is the failure text, a line break, and then the full path.
  EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("ファイル読み込み失敗\r\n/")));
  EXPECT_TRUE(recorder.messages[0].endsWith(QStringLiteral("/empty.nc")));
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  recorder.messages.clear();

  // Large enough for the progress window to take events several times
  // (every 50 ms) before the read ends, also on a loaded machine.
  std::string big;
  for (int i = 0; i < 1000000; ++i)
    big += "G01 X" + std::to_string(i % 1000) + " Y" + std::to_string(i / 1000) + " F500\n";
  testsupport::WriteFile(folder.File("big.nc"), big);
  QStringList seenPercent;
  QTimer cancel;
  // An interval of 0 fires whenever the event loop runs, so it acts during the import each time
  // the progress window takes events.
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (CDialogProgress* window = CImportPipeline::ProgressWindow()) {
      seenPercent << window->PercentText();
      window->CancelButton()->click();
    }
  });
  cancel.start();
  // A cancelled import still returns 1, but it adds no item, shows no message, closes the progress
  // window and stays out of the recent files.
  EXPECT_EQ(pipeline.ImportFile(Wide(folder.File("big.nc")), 0), 1);
  cancel.stop();
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(CImportPipeline::ProgressWindow(), nullptr);
  EXPECT_FALSE(seenPercent.isEmpty());
  EXPECT_TRUE(pipeline.RecentFiles().isEmpty());
}

TEST_F(ImportPipelineTest, FilterTextListsPluginsAndNcPatterns) {
  const std::wstring text = pipeline.ImportFilterText();
  // The text is a run of description|patterns| pairs; QtFileFilters turns it into Qt's filter
  // strings, the first being the all-files entry.
  EXPECT_TRUE(text.starts_with(L"すべてのファイル (*.*)|*.*|サポートされたファイル|*.fake;"));
  EXPECT_NE(text.find(L"*.stl;*.nc;*.ncd|"), std::wstring::npos);
  EXPECT_NE(text.find(L"STL ファイル (*.stl)|*.stl|"), std::wstring::npos);
  EXPECT_TRUE(text.ends_with(L"NC ファイル (*.nc;*.ncd)|*.nc;*.ncd|"));
  const QStringList qt = QtFileFilters(text);
  EXPECT_EQ(qt.value(0), QStringLiteral("すべてのファイル (*.*)"));
  EXPECT_TRUE(qt.contains(QStringLiteral("STL ファイル (*.stl)")));
}

TEST_F(ImportPipelineTest, GroupsWithoutTrianglesGetNoObjectAndUnpaintedGroupsWalkThroughThePresets) {
  testsupport::WriteFile(folder.File("three.fake"), "x");
  const int kind = FilterOf("StlFake_threegroups.so");
  // The plug-in gives three groups, of which two have triangles, so each item gets two children.
  for (int i = 0; i < 13; ++i) ASSERT_EQ(pipeline.ImportFile(Wide(folder.File("three.fake")), kind), 1);
  ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
  // Two painted groups per file: the fourth one overall gets preset 3, the 25th preset 0 again.
  const auto diffuseOf = [&](int file, int child) {
    auto* object = static_cast<CRenderingObjectGeometricModel*>(
        CTreeCtrlRenderingObject::ObjectOf(tree.topLevelItem(file)->child(child)));
    return object->GetMaterial().diffuse[0];
  };
  // Counting painted groups from 0 across the imports, file 1 child 1 is number 3 and file 12
  // child 0 is number 24. The presets therefore repeat with a count that divides 24. Only the
  // first diffuse component is compared.
  EXPECT_EQ(diffuseOf(1, 1), managers.materials.GetPreset(3).diffuse[0]);
  EXPECT_EQ(diffuseOf(12, 0), managers.materials.GetPreset(0).diffuse[0]);
}

TEST_F(ImportPipelineTest, ExportAndImportAgainGiveTheSameTriangles) {
  ASSERT_EQ(pipeline.ImportFile(Wide(PILVO_SAMPLES_DIR "/assembly.stl"), 0), 1);
  const std::string exported = folder.File("copy.stl");
  ASSERT_EQ(pipeline.ExportModel(ModelAt(0), Wide(exported)), 1);
  ASSERT_EQ(pipeline.ImportFile(Wide(exported), 0), 1);
  const CZtModel& original = *ModelAt(0)->model;
  const CZtModel& copy = *ModelAt(1)->model;
  ASSERT_EQ(copy.triangles.size(), original.triangles.size());
  // Compares vertex positions triangle by triangle, so triangle order must match but vertex
  // sharing may differ.
  for (size_t t = 0; t < original.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(copy.vertices[copy.triangles[t].vertexIndex[k]],
                original.vertices[original.triangles[t].vertexIndex[k]]);
  EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ImportPipelineTest, ExportFailuresLeaveNoFile) {
  ASSERT_EQ(pipeline.ImportFile(Wide(PILVO_SAMPLES_DIR "/ring.stl"), 0), 1);
  const std::string unsupported = folder.File("ring.obj");
  // An extension no export plug-in handles fails with a message and creates no file.
  EXPECT_EQ(pipeline.ExportModel(ModelAt(0), Wide(unsupported)), 0);
  ASSERT_EQ(recorder.messages.size(), 1);
  EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("ファイル保存失敗（未対応な拡張子）\r\n")));
  EXPECT_FALSE(std::filesystem::exists(unsupported));

  // The plug-in's own filter and no extension: its default extension is added.
  CImportPipeline::lastExportFilter = CImportPipeline::kFirstPluginFilter;
  EXPECT_EQ(pipeline.ExportModel(ModelAt(0), Wide(folder.File("noext"))), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.File("noext.stl")));

  recorder.messages.clear();
  CImportPipeline::lastExportFilter = 2;
  const std::string unwritable = folder.File("missing-folder/ring.stl");
  // A target inside a folder that does not exist fails with the plain save-failure message.
  EXPECT_EQ(pipeline.ExportModel(ModelAt(0), Wide(unwritable)), 0);
  ASSERT_EQ(recorder.messages.size(), 1);
  EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("ファイル保存失敗\r\n")));
}

// Lowers the largest file this process may write, as a full disk would stop
// a write, for the life of the object.
class FileSizeLimit {
public:
  // Only the soft limit is lowered, keeping the hard one, so the destructor can raise it back.
  // SIGXFSZ is ignored because its default action ends the process; with it ignored, the write
  // that crosses the limit fails with an error instead.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    const struct rlimit limit = {bytes, m_saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
  }

private:
  struct rlimit m_saved {};
  void (*m_handler)(int) = nullptr;
};

TEST_F(ImportPipelineTest, AFailedOrCancelledExportLeavesTheFileThatWasThere) {
  ASSERT_EQ(pipeline.ImportFile(Wide(PILVO_SAMPLES_DIR "/ring.stl"), 0), 1);
  const std::string precious = folder.File("precious.stl");
  const std::string folderTarget = folder.File("folder.stl");
  std::filesystem::create_directory(folderTarget);
  QTimer cancel;
  cancel.setInterval(0);
  // Presses Cancel whenever a progress window is open while the timer runs.
  QObject::connect(&cancel, &QTimer::timeout, [] {
    if (CDialogProgress* window = CImportPipeline::ProgressWindow()) window->CancelButton()->click();
  });
  struct Case {
    const char* what;
    std::string target;
    std::function<int()> exportIt;
    int result;
    bool message;
  } cases[] = {
      {"cancelled", precious,
       [&] {
         cancel.start();
         const int result = pipeline.ExportModel(ModelAt(0), Wide(precious));
         cancel.stop();
         return result;
       },
       1, false},
      {"disk full", precious,
       [&] {
         FileSizeLimit full(4096);
         return pipeline.ExportModel(ModelAt(0), Wide(precious));
       },
       0, true},
      {"a folder as target", folderTarget,
       [&] { return pipeline.ExportModel(ModelAt(0), Wide(folderTarget)); }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is rewritten before each case, so each case checks that its own export left the
    // old contents in place.
    testsupport::WriteFile(precious, "the customer's only copy");
    recorder.messages.clear();
    // Cancelling returns 1 with no message, while a full disk or a directory target returns 0 with
    // one message. In every case no .part file is left beside the target.
    EXPECT_EQ(c.exportIt(), c.result);
    EXPECT_EQ(recorder.messages.size(), c.message ? 1 : 0);
    EXPECT_EQ(testsupport::ReadFile(precious), "the customer's only copy");
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
    EXPECT_FALSE(std::filesystem::exists(c.target + ".part"));
  }
  EXPECT_EQ(CImportPipeline::ProgressWindow(), nullptr);
}

TEST_F(ImportPipelineTest, ExportWritesExactlyTheNameGiven) {
  ASSERT_EQ(pipeline.ImportFile(Wide(PILVO_SAMPLES_DIR "/ring.stl"), 0), 1);
  // Binary STL size: an 80-byte header and a 4-byte count, then 50 bytes per triangle.
  const uintmax_t ringBytes = 84 + 50 * ModelAt(0)->model->triangles.size();
  // Longer than 259 characters in all, and a name of 255 bytes whose
  // ".part" companion would be too long for the file system.
  const std::string deep = folder.File(std::string(120, 'a') + "/" + std::string(120, 'b'));
  std::filesystem::create_directories(deep);
  // 251 'n's plus .stl make 255 bytes, so the name with .part added would be 260.
  const std::string longName = folder.File(std::string(251, 'n') + ".stl");
  const std::string stale = folder.File("killed.stl");
  // A .part file from an earlier export must not block this one, and must be gone afterwards.
  testsupport::WriteFile(stale + ".part", "left by an export that was killed");
  const std::string names[] = {deep + "/part.stl", longName, stale};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    // Each export must produce the full file under exactly the given name: through a path over 259
    // characters, to a 255-byte name, and over a stale .part.
    EXPECT_EQ(pipeline.ExportModel(ModelAt(0), Wide(name)), 1);
    EXPECT_EQ(std::filesystem::file_size(name), ringBytes);
  }
  EXPECT_FALSE(std::filesystem::exists(stale + ".part"));
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QStringLiteral("; ")).toStdString();
  // Nothing else appeared beside them.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries += entry.exists();
  EXPECT_EQ(entries, 3);  // the deep folder, the long name, killed.stl

  // With the filter of all supported files, a name without extension gets
  // the plug-in's own, as with the plug-in's filter.
  CImportPipeline::lastExportFilter = 2;
  EXPECT_EQ(pipeline.ExportModel(ModelAt(0), Wide(folder.File("typed"))), 1);
  EXPECT_EQ(std::filesystem::file_size(folder.File("typed.stl")), ringBytes);
}

TEST_F(ImportPipelineTest, CancelDuringALargeImportLeavesNothingBehind) {
  std::vector<testsupport::Facet> facets(60000, testsupport::Facet{0, 0, 0, 1, 0, 0, 0, 1, 0});
  const std::string large = folder.File("large.stl");
  testsupport::WriteFile(large, testsupport::BinaryStl(facets));
  QStringList seenPercent;
  QTimer cancel;
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (CDialogProgress* window = CImportPipeline::ProgressWindow()) {
      seenPercent << window->PercentText();
      // The window may take events before the first step (on a loaded
      // machine 50 ms pass before the read begins): Cancel after a step.
      if (window->Percent() > 0) window->CancelButton()->click();
    }
  });
  cancel.start();
  EXPECT_EQ(pipeline.ImportFile(Wide(large), 0), 1);
  cancel.stop();
  // Cancelled after its first step, the import returns 1 and leaves no item, no message and no
  // progress window.
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(CImportPipeline::ProgressWindow(), nullptr);
  // The plug-in's read fills the first 30 % of the bar: its first step of
  // 10000 facets out of 60000 shows as 5 %.
  EXPECT_TRUE(seenPercent.contains(QStringLiteral("5%"))) << seenPercent.join(QLatin1Char(',')).toStdString();
}

TEST_F(ImportPipelineTest, ProgressTextShowsOneHundredAndAFailedRecentFileDisappears) {
  // (-1, 0) opens the window, (50, 50) shows 100%, and (0, -1) closes it.
  CImportPipeline::ProgressCallback(-1, 0);
  ASSERT_NE(CImportPipeline::ProgressWindow(), nullptr);
  CImportPipeline::ProgressCallback(50, 50);
  EXPECT_EQ(CImportPipeline::ProgressWindow()->PercentText(), QStringLiteral("100%"));
  CImportPipeline::ProgressCallback(0, -1);
  EXPECT_EQ(CImportPipeline::ProgressWindow(), nullptr);

  const std::string gone = folder.File("gone.stl");
  // The first recent file does not exist. Importing it fails with a message and removes it from
  // the list, leaving the sample.
  pipeline.SetRecentFiles({QString::fromStdString(gone), QStringLiteral(PILVO_SAMPLES_DIR "/ring.stl")});
  pipeline.ImportRecentFile(0);
  EXPECT_EQ(pipeline.RecentFiles(), QStringList{QStringLiteral(PILVO_SAMPLES_DIR "/ring.stl")});
  ASSERT_EQ(recorder.messages.size(), 1);
  EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("ファイル読み込み失敗\r\n")));
}

}  // namespace
