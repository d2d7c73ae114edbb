/*
 * Exercises plugin discovery: CPluginRegistry::Discover scans a folder and sorts the libraries it
 * binds into import, export and NC-check lists, and Unload empties those lists again. The first
 * test checks the name order of the bound lists and the texts read from the plugins. The second
 * checks that a name filter, a missing folder or a file path bind nothing unexpected. The third
 * checks that TakeTextBlock turns a global memory block into a wide string and stops at the
 * block's size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "plugin_interface/PluginRegistry.h"

namespace {

// Keeps the part after the last '/'; on a path without one, rfind gives npos and npos + 1 wraps to
// 0, so the whole string is kept.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Reduces registry entries to their file names in list order, so a whole list can be compared with
// one EXPECT_EQ; any entry type with a path member fits.
template <typename Entry>
std::vector<std::string> Names(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& entry : entries) names.push_back(FileName(entry.path));
  return names;
}

TEST(PluginRegistry, BindsImportersThenExportersAndSkipsWhatIsNoPlugin) {
  CPluginRegistry registry;
  registry.Discover(PILVO_TEST_PLUGIN_DIR, "", true);
  // Name order; the library without entry points and the text file are left out.
  EXPECT_EQ(Names(registry.importPlugins),
            (std::vector<std::string>{"StlFake_badindex.so", "StlFake_failing.so", "StlFake_garbagefilter.so",
                                      "StlFake_outofmemory.so", "StlFake_threegroups.so",
                                      "StlFake_zerovertices.so", "StlLoader.so"}));
  EXPECT_EQ(Names(registry.exportPlugins), (std::vector<std::string>{"StlSaver.so"}));
  EXPECT_TRUE(registry.ncCheckPlugins.empty());

  // StlLoader.so sorts last among the import names, so back() is the real loader.
  const ImportPluginEntry& stl = registry.importPlugins.back();
  EXPECT_EQ(stl.filterText, L"STL ファイル (*.stl)");
  EXPECT_EQ(stl.pattern, L"*.stl");
  EXPECT_EQ(registry.exportPlugins[0].defaultExtension, L"stl");

  // Handles that are no blocks give empty texts, not a crash.
  const ImportPluginEntry& garbage = registry.importPlugins[2];
  EXPECT_TRUE(garbage.filterText.empty());
  EXPECT_EQ(garbage.pattern, L"xxxxxxxx");

  // After Unload both lists are empty, so the same registry can run another Discover.
  registry.Unload();
  EXPECT_TRUE(registry.importPlugins.empty());
  EXPECT_TRUE(registry.exportPlugins.empty());
}

TEST(PluginRegistry, NameFilterAndMissingFoldersAreHarmless) {
  CPluginRegistry registry;
  // With the filter "Saver" only StlSaver.so binds, as an exporter; no importer name matches.
  registry.Discover(PILVO_TEST_PLUGIN_DIR, "Saver", false);
  EXPECT_TRUE(registry.importPlugins.empty());
  EXPECT_EQ(registry.exportPlugins.size(), 1u);
  // Emptying the lists here makes the checks below see only what the two bad paths add.
  registry.Unload();
  registry.Discover("/nonexistent/pilvo/plugins", "", true);
  registry.Discover(std::string(PILVO_TEST_PLUGIN_DIR) + "/StlLoader.so", "", true);  // a file, not a folder
  EXPECT_TRUE(registry.importPlugins.empty());
  EXPECT_TRUE(registry.exportPlugins.empty());
}

TEST(PluginRegistry, TakeTextBlockFreesAndStopsAtTheBlockEnd) {
  EXPECT_EQ(TakeTextBlock(nullptr), L"");
  EXPECT_EQ(TakeTextBlock(AllocTextBlock("plain")), L"plain");
  // Three bytes with no terminating zero: the read must end at the block size and give exactly
  // "abc".
  HGLOBAL unterminated = GlobalAlloc(GHND, 3);
  std::memcpy(GlobalLock(unterminated), "abc", 3);
  GlobalUnlock(unterminated);
  EXPECT_EQ(TakeTextBlock(unterminated), L"abc");
}

}  // namespace
