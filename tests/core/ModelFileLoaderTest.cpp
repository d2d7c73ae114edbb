// Reading a model file through the plug-ins: what is refused before any
// plug-in opens the file, the errors of each step, and memory running out
// after the plug-in succeeded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "plugin_interface/ModelFileLoader.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

class ModelFileLoaderTest : public ::testing::Test {
protected:
  ModelFileLoaderTest() { plugins.Discover(PILVO_TEST_PLUGIN_DIR, "", false); }

  const ImportPluginEntry& Plugin(const std::string& name) const {
    for (const ImportPluginEntry& entry : plugins.importPlugins)
      if (entry.path.ends_with("/" + name)) return entry;
    throw std::runtime_error("no plug-in " + name);
  }

  CPluginRegistry plugins;
  TempDir folder;
};

TEST_F(ModelFileLoaderTest, EachStepReportsItsOwnError) {
  testsupport::WriteFile(folder.File("cube.stl"), testsupport::BinaryStl(testsupport::CubeFacets()));
  testsupport::WriteFile(folder.File("notes.txt"), "text");
  testsupport::WriteFile(folder.File("broken.stl"), "solid x\nendsolid x\n");
  std::filesystem::create_directory(folder.File("folder.stl"));
  ASSERT_EQ(mkfifo(folder.File("pipe.stl").c_str(), 0600), 0);
  const struct {
    std::string file;
    ModelFileError error;
  } cases[] = {
      {"cube.stl", ModelFileError::kNone},
      {"missing.stl", ModelFileError::kNotFound},
      // Nothing may open a FIFO: open() would wait for a writer for ever.
      {"pipe.stl", ModelFileError::kNotRegularFile},
      {"folder.stl", ModelFileError::kNotRegularFile},
      {"notes.txt", ModelFileError::kUnsupported},
      {"broken.stl", ModelFileError::kPluginFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ModelFileResult result = LoadModelFile(plugins, folder.File(c.file));
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.model != nullptr, c.error == ModelFileError::kNone);
  }
  EXPECT_EQ(LoadModelFile(plugins, folder.File("cube.stl")).model->triangles.size(), 12u);
  EXPECT_EQ(std::string(ModelFileErrorText(ModelFileError::kNotRegularFile)), "ファイル読み込み失敗");
  EXPECT_EQ(std::string(ModelFileErrorText(ModelFileError::kCancelled)), "");

  testsupport::WriteFile(folder.File("any.fake"), "");
  EXPECT_EQ(LoadModelWithPlugin(Plugin("StlFake_badindex.so"), folder.File("any.fake")).error,
            ModelFileError::kDataInvalid);
}

TEST_F(ModelFileLoaderTest, RunningOutOfMemoryAfterThePlugInIsAnErrorNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator cannot run under an address-space limit";
#else
  // The plug-in hands over a sound record of a million triangles and then
  // limits the process, so the model cannot be allocated.  The limit stays,
  // so all of it runs in a child process that reports by its exit code.
  testsupport::WriteFile(folder.File("big.fake"), "");
  const ImportPluginEntry& plugin = Plugin("StlFake_outofmemory.so");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const ModelFileResult result = LoadModelWithPlugin(plugin, folder.File("big.fake"));
    _exit(result.error == ModelFileError::kOutOfMemory && !result.model
              ? 0
              : 10 + static_cast<int>(result.error));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
