/*
 * Finds shared libraries in a folder, opens each one and keeps it as an import, export or NC check
 * plug-in according to the entry points it exports. For each kept library, the entry stores the
 * module handle and function pointers, plus the texts the plug-in hands over in memory blocks,
 * which TakeTextBlock converts to wide text and frees. The handles stay open until Unload, which
 * the destructor also calls.
 */
#include "plugin_interface/PluginRegistry.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "plugin_interface/TextCodec.h"

namespace {

template <typename Function>
Function Lookup(void* module, const char* name) {
  // Returns a null pointer when the module does not export name, and each Bind method treats that
  // as a reason not to bind.
  return reinterpret_cast<Function>(dlsym(module, name));
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Regular files of folder that match, sorted so that the binding order does
// not depend on the file system.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& nameFilter) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The '.' check also drops "." and "..".
    if (name.empty() || name[0] == '.') continue;
    if (!EndsWith(name, ".so")) continue;
    if (!nameFilter.empty() && name.find(nameFilter) == std::string::npos) continue;
    struct stat info;
    const std::string path = folder + "/" + name;
    // stat follows symbolic links, so a link to a regular library is accepted.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(path);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::wstring TakeTextBlock(HGLOBAL block) {
  if (!block) return {};
  std::wstring text;
  if (const char* data = static_cast<const char*>(GlobalLock(block))) {
    // strnlen stops at the block's size, so a block without a NUL is still read only within its
    // bounds.
    text = WideFromUtf8(std::string_view(data, strnlen(data, GlobalSize(block))));
    GlobalUnlock(block);
  }
  // The block is freed even when it cannot be locked, so the caller never frees it.
  GlobalFree(block);
  return text;
}

CPluginRegistry::~CPluginRegistry() { Unload(); }

// For "/opt/app/bin/viewer" this returns "/opt/app/bin/plugins". It falls back to a plain
// "plugins", which is relative to the working directory.
std::string CPluginRegistry::DefaultFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "plugins";
  // readlink does not write a terminating NUL.
  path[length] = '\0';
  std::string folder(path);
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + "plugins";
}

void CPluginRegistry::Discover(const std::string& folder, const std::string& nameFilter, bool bindNcChecks) {
  for (const std::string& path : MatchingFiles(folder, nameFilter)) {
    // RTLD_NOW makes a library with unresolved symbols fail here, so it is skipped instead of
    // failing at its first call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) continue;
    // Short-circuit order: a library that has both the import and the export entry points binds
    // only as an import. A library that binds as nothing is closed again.
    if (BindImport(module, path) || BindExport(module, path) || (bindNcChecks && BindNcCheck(module, path)))
      continue;
    dlclose(module);
  }
}

bool CPluginRegistry::BindImport(void* module, const std::string& path) {
  const auto getFilterInfo = Lookup<GetFilterInfoFunction>(module, "GetFilterInfo");
  const auto isSupported = Lookup<IsSupportedFunction>(module, "IsSupported");
  const auto loadModel = Lookup<LoadModelFunction>(module, "LoadModel");
  if (!getFilterInfo || !isSupported || !loadModel) return false;
  ImportPluginEntry entry;
  entry.module = module;
  entry.path = path;
  entry.isSupported = isSupported;
  entry.loadModel = loadModel;
  HGLOBAL filterText = nullptr, pattern = nullptr;
  // When GetFilterInfo reports failure, the entry is still kept, with empty texts.
  if (getFilterInfo(&filterText, &pattern)) {
    entry.filterText = TakeTextBlock(filterText);
    entry.pattern = TakeTextBlock(pattern);
  }
  importPlugins.push_back(std::move(entry));
  return true;
}

bool CPluginRegistry::BindExport(void* module, const std::string& path) {
  const auto getFilterInfo = Lookup<GetFilterInfoFunction>(module, "GetFilterInfo");
  const auto getDefExt = Lookup<GetDefExtFunction>(module, "GetDefExt");
  const auto isSupported = Lookup<IsSupportedFunction>(module, "IsSupported");
  const auto saveModel = Lookup<SaveModelFunction>(module, "SaveModel");
  if (!getFilterInfo || !getDefExt || !isSupported || !saveModel) return false;
  ExportPluginEntry entry;
  entry.module = module;
  entry.path = path;
  entry.isSupported = isSupported;
  entry.saveModel = saveModel;
  HGLOBAL filterText = nullptr, pattern = nullptr, extension = nullptr;
  if (getFilterInfo(&filterText, &pattern)) {
    entry.filterText = TakeTextBlock(filterText);
    entry.pattern = TakeTextBlock(pattern);
  }
  // The default extension stays empty when GetDefExt fails.
  if (getDefExt(&extension)) entry.defaultExtension = TakeTextBlock(extension);
  exportPlugins.push_back(std::move(entry));
  return true;
}

bool CPluginRegistry::BindNcCheck(void* module, const std::string& path) {
  const auto getPluginInfo = Lookup<GetPluginInfoFunction>(module, "GetPluginInfo");
  const auto checkNcCode = Lookup<CheckNcCodeFunction>(module, "CheckNcCode");
  if (!getPluginInfo || !checkNcCode) return false;
  NcCheckPluginEntry entry;
  entry.module = module;
  entry.path = path;
  entry.checkNcCode = checkNcCode;
  HGLOBAL name = nullptr, description = nullptr;
  // The plug-in writes its default reference value straight into the entry.
  if (getPluginInfo(&name, &description, &entry.referenceValue)) {
    entry.name = TakeTextBlock(name);
    entry.description = TakeTextBlock(description);
  }
  ncCheckPlugins.push_back(std::move(entry));
  return true;
}

void CPluginRegistry::Unload() {
  // The stored function pointers become invalid once their module is closed. The lists are cleared
  // afterwards, so calling Unload again closes nothing twice.
  for (const ImportPluginEntry& entry : importPlugins) dlclose(entry.module);
  for (const ExportPluginEntry& entry : exportPlugins) dlclose(entry.module);
  for (const NcCheckPluginEntry& entry : ncCheckPlugins) dlclose(entry.module);
  importPlugins.clear();
  exportPlugins.clear();
  ncCheckPlugins.clear();
}
