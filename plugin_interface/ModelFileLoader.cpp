/*
 * Reads a model file by resolving the path to an existing regular file, picking an import plug-in,
 * letting it fill an exchange record and converting that record into a new model. Each stage
 * reports through ModelFileError, and LoadModelFile stops at the first stage that fails. The
 * record is owned by a RecordGuard on the stack of LoadModelWithPlugin, so it is freed on every
 * return and when an exception leaves the conversion.
 */
#include "plugin_interface/ModelFileLoader.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <new>

#include "plugin_interface/ModelConversion.h"

namespace {

// Frees the record whatever happens to the read.
struct RecordGuard {
  ModelExchangeRecord record{};
  // FreeModelExchangeRecord accepts the all-zero record left when the plug-in allocated nothing.
  ~RecordGuard() { FreeModelExchangeRecord(&record); }
};

}  // namespace

const char* ModelFileErrorText(ModelFileError error) {
  switch (error) {
    case ModelFileError::kNone:
    case ModelFileError::kCancelled:
      // These two get no text, since a cancel shows no message.
      return "";
    case ModelFileError::kNotFound:
    case ModelFileError::kNotRegularFile:
    case ModelFileError::kOutOfMemory:
      return "ファイル読み込み失敗";
    case ModelFileError::kUnsupported:
      return "ファイル読み込み失敗（未対応な拡張子）";
    case ModelFileError::kPluginFailed:
      return "ファイル読み込み失敗（読み込みプラグイン内で読み込み失敗）";
    case ModelFileError::kDataInvalid:
      return "ファイル読み込み失敗（読み込みプラグインで読み込んだデータが正しくありません。）";
  }
  // Reached only for a value outside the enumerators.
  return "ファイル読み込み失敗";
}

ModelFileError ResolveModelFilePath(const std::string& path, std::string& resolved) {
  char buffer[PATH_MAX];
  if (path.empty() || !realpath(path.c_str(), buffer)) return ModelFileError::kNotFound;
  struct stat info;
  if (stat(buffer, &info) != 0) return ModelFileError::kNotFound;
  if (!S_ISREG(info.st_mode)) return ModelFileError::kNotRegularFile;
  resolved = buffer;
  return ModelFileError::kNone;
}

int ChooseImportPlugin(const CPluginRegistry& plugins, const std::string& resolved, int forcedIndex) {
  const auto& importers = plugins.importPlugins;
  // A forced index out of range gives -1 without asking any plug-in; with three importers, a
  // forcedIndex of 5 yields -1.
  if (forcedIndex >= 0) return forcedIndex < static_cast<int>(importers.size()) ? forcedIndex : -1;
  for (size_t i = 0; i < importers.size(); ++i)
    if (importers[i].isSupported(resolved.c_str())) return static_cast<int>(i);
  return -1;
}

ModelFileResult LoadModelWithPlugin(const ImportPluginEntry& plugin, const std::string& resolved,
                                    const ModelFileProgress& progress) {
  ModelFileResult result;
  RecordGuard guard;
  const int read = plugin.loadModel(resolved.c_str(), progress.read, &guard.record);
  if (read == 0) {
    result.error = ModelFileError::kCancelled;
    return result;
  }
  // Any result other than 0 or 1, such as -1, counts as a plug-in failure.
  if (read != 1) {
    result.error = ModelFileError::kPluginFailed;
    return result;
  }
  try {
    auto model = std::make_unique<CZtModel>();
    const int converted = ModelFromExchangeRecord(&guard.record, model.get(), progress.convert);
    if (converted == 1)
      result.model = std::move(model);
    else
      result.error = converted == 0 ? ModelFileError::kCancelled : ModelFileError::kDataInvalid;
  } catch (const std::bad_alloc&) {
    // The partly filled model is released by its unique_ptr, and the guard still frees the record.
    result.error = ModelFileError::kOutOfMemory;
  }
  return result;
}

ModelFileResult LoadModelFile(const CPluginRegistry& plugins, const std::string& path,
                              const ModelFileProgress& progress) {
  ModelFileResult result;
  std::string resolved;
  result.error = ResolveModelFilePath(path, resolved);
  if (result.error != ModelFileError::kNone) return result;
  // No forced index is passed, so the plug-in is found only through IsSupported.
  const int plugin = ChooseImportPlugin(plugins, resolved);
  if (plugin < 0) {
    result.error = ModelFileError::kUnsupported;
    return result;
  }
  return LoadModelWithPlugin(plugins.importPlugins[static_cast<size_t>(plugin)], resolved, progress);
}
