// The folders' include rules of docs/architecture.md, read from the sources:
// the core builds without Qt and without a display, and no folder includes
// one above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The three folders that build with neither Qt nor a display; app/base may include exactly these.
const std::set<std::string> kCore = {"geometry", "plugin_interface", "nc"};

// Each folder and the folders its files may include (besides itself).
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"geometry", {}},
    {"plugin_interface", {"geometry"}},
    {"plugins/stl_loader", {"plugin_interface"}},
    {"plugins/stl_saver", {"plugin_interface"}},
    {"nc", {"geometry", "plugin_interface"}},
    {"app/inspect", {"geometry", "plugin_interface", "nc"}},
    {"app/base", kCore},
    {"view", {"geometry", "plugin_interface", "nc", "app/base"}},
    {"render", {"geometry", "plugin_interface", "nc", "app/base", "view"}},
    {"geometry/ui", {"geometry", "plugin_interface", "nc", "app/base", "view", "render"}},
    {"nc/ui", {"geometry", "plugin_interface", "nc", "app/base", "view", "render"}},
    {"options", {"geometry", "plugin_interface", "nc", "app/base", "view", "render", "geometry/ui", "nc/ui"}},
    {"app",
     {"geometry", "plugin_interface", "nc", "app/base", "view", "render", "geometry/ui", "nc/ui", "options"}},
};

// Folders whose code has no user interface: no Qt, no OpenGL.
const std::set<std::string> kPlain = {"geometry",    "plugin_interface",   "nc",
                                      "app/inspect", "plugins/stl_loader", "plugins/stl_saver"};

// The folder of a path relative to the source tree, as the table names it.
std::string FolderOf(const std::string& relative) {
  // Picks the longest table folder that the path sits directly in. "geometry/ui/X.h" fails
  // "geometry" because another '/' follows the prefix, so it maps to "geometry/ui"; a path in a
  // subfolder that is not in the table, or in tests, maps to "".
  std::string best;
  for (const auto& [folder, allowed] : kMayInclude)
    if (relative.rfind(folder + "/", 0) == 0 && relative.find('/', folder.size() + 1) == std::string::npos &&
        folder.size() > best.size())
      best = folder;
  return best;
}

struct Include {
  std::string target;
  bool system;
  int line;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  // Group 1 is the delimiter and group 2 the target; the ^\s* anchor skips includes after other
  // text on the line, such as a // comment.
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch match;
    // An include written with angle brackets counts as a system include.
    if (std::regex_search(text, match, include)) includes.push_back({match[2], match[1] == "<", line});
  }
  return includes;
}

TEST(Architecture, EveryFolderIncludesOnlyWhatLiesBelowIt) {
  // The root comes from the build's PILVO_SOURCE_DIR definition.
  const fs::path root = PILVO_SOURCE_DIR;
  std::vector<std::string> faults;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    const std::string folder = FolderOf(relative);
    if (folder.empty()) continue;  // tests, benchmarks, fuzz targets, build trees
    ++files;
    const std::set<std::string>& allowed = kMayInclude.at(folder);
    for (const Include& include : IncludesOf(entry.path())) {
      const std::string where = relative + ":" + std::to_string(include.line) + ": ";
      if (include.system) {
        // System headers are checked only for user-interface use: names starting with "Q" or "GL/"
        // are refused in plain folders.
        const bool gui = include.target.rfind("Q", 0) == 0 || include.target.rfind("GL/", 0) == 0;
        if (gui && kPlain.count(folder))
          faults.push_back(where + "<" + include.target + "> in plain C++ code");
        continue;
      }
      // Quoted includes are read as paths from the source root and mapped through the same table;
      // one that maps to no folder is itself a fault.
      const std::string target = FolderOf(include.target);
      if (target.empty()) {
        faults.push_back(where + "\"" + include.target + "\" is in no known folder");
      } else if (target != folder && !allowed.count(target)) {
        faults.push_back(where + folder + " may not include " + target + " (\"" + include.target + "\")");
      }
    }
  }
  // Guards against a wrong root: a scan that finds no files would otherwise pass with no faults.
  EXPECT_GT(files, 100u) << "the source tree was not found at " << root;
  // Faults are gathered first and then reported one by one, so a single run lists every broken
  // include.
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
