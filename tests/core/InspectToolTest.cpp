// pilvo-inspect end to end, and its figures against admesh, an independent
// mesh checker, on files both can read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "plugin_interface/TextCodec.h"
#include "support/TestSupport.h"

namespace {

struct Output {
  std::string text;
  int status = -1;
};

Output RunCommand(const std::string& command) {
  Output output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t read;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.text.append(buffer, read);
  const int status = pclose(pipe);
  output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

double NumberAfter(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern + R"(\s*(-?[0-9.eE+-]+))"))) return NAN;
  return std::stod(match[1]);
}

TEST(InspectTool, VolumeAndClosednessAgreeWithAdmesh) {
  PILVO_SKIP_WITHOUT_CORPUS();
  const std::string files[] = {
      PILVO_SAMPLES_DIR "/bracket.stl",
      PILVO_SAMPLES_DIR "/ring.stl",
      PILVO_CORPUS_DIR "/stl/stl_binary_rear_case.stl",
      PILVO_CORPUS_DIR "/stl/stl_ascii_Moon.stl",
      PILVO_CORPUS_DIR "/stl/stl_tests_bwb.stl",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Output ours = RunCommand(std::string(PILVO_INSPECT) + " --json " + file);
    ASSERT_EQ(ours.status, 0) << ours.text;
    const Output theirs = RunCommand("admesh " + file);
    ASSERT_EQ(theirs.status, 0) << theirs.text;
    const bool admeshClosed = NumberAfter(theirs.text, "Total disconnected facets\\s*:\\s*[0-9]+") == 0;
    EXPECT_EQ(ours.text.find("\"closed\":true") != std::string::npos, admeshClosed);
    const double volume = NumberAfter(ours.text, "\"volume\":");
    const double admeshVolume = NumberAfter(theirs.text, "Volume\\s*:");
    EXPECT_NEAR(volume, admeshVolume, 1e-4 * std::fabs(admeshVolume));
  }
}

TEST(InspectTool, PrintsOneJsonLinePerFileAndFailsForUnreadableFiles) {
  PILVO_SKIP_WITHOUT_CORPUS();
  const Output output = RunCommand(std::string(PILVO_INSPECT) +
                                   " --json " PILVO_SAMPLES_DIR
                                   "/ring.stl /nonexistent/part.stl " PILVO_CORPUS_DIR "/stl/README.md");
  EXPECT_EQ(output.status, 1);
  EXPECT_NE(output.text.find(R"("facets":6144,"closed":true,"gapEdges":0,"volume":)"), std::string::npos);
  EXPECT_NE(output.text.find(R"("min":[-38,-38,-8],"max":[38,38,8],"projectedArea":)"), std::string::npos);
  EXPECT_NE(output.text.find("/nonexistent/part.stl: ファイル読み込み失敗"), std::string::npos);
  // No plug-in takes README.md: it is read as an NC program, one element per line.
  EXPECT_NE(output.text.find("README.md\",\"elements\":"), std::string::npos) << output.text;
  EXPECT_EQ(RunCommand(std::string(PILVO_INSPECT)).status, 2);
  EXPECT_EQ(RunCommand(std::string(PILVO_INSPECT) + " --divisions 1 x.stl").status, 2);
}

TEST(InspectTool, OpenModelReportsGapEdgesAndNoVolume) {
  PILVO_SKIP_WITHOUT_CORPUS();
  // A small part whose facets are not wound consistently: admesh reverses
  // some of them, here the shared edges do not pair up.
  const Output output =
      RunCommand(std::string(PILVO_INSPECT) + " --json " PILVO_CORPUS_DIR "/stl/stl_tests_triamid.stl");
  ASSERT_EQ(output.status, 0) << output.text;
  EXPECT_NE(output.text.find("\"closed\":false"), std::string::npos);
  EXPECT_NE(output.text.find("\"volume\":null"), std::string::npos);
  EXPECT_GT(NumberAfter(output.text, "\"gapEdges\":"), 0);
}

TEST(InspectTool, AFileNameThatIsNotUtf8KeepsTheJsonValid) {
  testsupport::TempDir folder;
  const std::string name = folder.File("\x95\x94\x95\x69.stl");  // code page 932
  testsupport::WriteFile(name, testsupport::BinaryStl(testsupport::CubeFacets()));
  const Output output = RunCommand(std::string(PILVO_INSPECT) + " --json '" + name + "'");
  ASSERT_EQ(output.status, 0) << output.text;
  EXPECT_TRUE(IsValidUtf8(output.text));
  // Each stray byte as the escape that os.fsencode turns back into it.
  EXPECT_NE(output.text.find("\\udc95\\udc94\\udc95i.stl\""), std::string::npos) << output.text;
  EXPECT_NE(output.text.find("\"facets\":12"), std::string::npos);
}

// A file that no plug-in takes is an NC program.  ugs__spiral.gcode: a G00
// from (0, 0, 200) to the origin, then three G03 and three G02 full circles
// of radius 0.02 mm (I20 and I-20 have no decimal point) at F900.
TEST(InspectTool, ReadsNcProgramsWithTheToolPathDefaults) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  const std::string spiral = PILVO_CORPUS_DIR "/nc/files/ugs__spiral.gcode";
  const Output json = RunCommand(std::string(PILVO_INSPECT) + " --json " + spiral);
  ASSERT_EQ(json.status, 0) << json.text;
  EXPECT_NE(json.text.find(R"("elements":16,"moves":9,"arcs":6,"end":[0,0,0],)"), std::string::npos)
      << json.text;
  EXPECT_NEAR(NumberAfter(json.text, R"("min":\[)"), -0.04, 1e-6);
  EXPECT_NEAR(NumberAfter(json.text, R"("max":\[0.040000003,0.020000001,)"), 200, 1e-6);
  EXPECT_NEAR(NumberAfter(json.text, R"("timeTotals":\[)"), 0.75, 1e-6);
  EXPECT_NEAR(NumberAfter(json.text, R"("timeTotals":\[0.75,0,)"), 0.12 * M_PI / 900 * 60, 1e-7);
  EXPECT_NEAR(NumberAfter(json.text, R"("lengthTotals":\[200,0,)"), 0.12 * M_PI, 1e-6);

  const Output text = RunCommand(std::string(PILVO_INSPECT) + " " + spiral);
  ASSERT_EQ(text.status, 0) << text.text;
  EXPECT_NE(
      text.text.find("16 elements, 9 moves, 6 arcs, end (0.0000, 0.0000, 0.0000), min (-0.0400, -0.0200, "
                     "0.0000), max (0.0400, 0.0200, 200.0000), time G00 0.7500 G01 0.0000 G02 0.0251 G03 "
                     "0.0251 s, travel G00 200.0000 G01 0.0000 G02 0.3770 G03 0.3770 mm"),
      std::string::npos)
      << text.text;

  // An empty program cannot be read.
  testsupport::TempDir folder;
  const std::string empty = folder.File("empty.nc");
  testsupport::WriteFile(empty, "");
  const Output failed = RunCommand(std::string(PILVO_INSPECT) + " --json " + empty + " " + spiral);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.text.find("empty.nc: ファイル読み込み失敗"), std::string::npos) << failed.text;
  EXPECT_NE(failed.text.find(R"("elements":16)"), std::string::npos);
}

}  // namespace
