// Cutter profiles, revolved parts and the tool library file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "nc/ToolLibrary.h"
#include "nc/ToolModelSetting.h"
#include "plugin_interface/TextCodec.h"
#include "support/TestSupport.h"

namespace {

using Profile = std::vector<TZtVector3<float>>;

// Profile points lie in the XZ plane, with x as the distance from the axis and z as the height, so
// y must be exactly zero.
void ExpectPoint(const TZtVector3<float>& p, float x, float z) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_NEAR(p.z, z, 1e-5f);
}

TEST(CutterProfile, FlatEndIsBottomThenSide) {
  // With diameter 10 the radius is 5, so the profile runs from the axis at (0, 0) out to the rim
  // at (5, 0) and up the side to the length 20 at (5, 20).
  const Profile p = BuildCutterProfile(10, 0, 0, 20, 0.001f);
  ASSERT_EQ(p.size(), 3u);
  ExpectPoint(p[0], 0, 0);
  ExpectPoint(p[1], 5, 0);
  ExpectPoint(p[2], 5, 20);
}

TEST(CutterProfile, BallEndFollowsAQuarterCircleOfFortyChords) {
  // Corner R 8 on a diameter of 10 is limited to the radius: a ball end.
  for (float cornerR : {5.0f, 8.0f}) {
    // Corner R 5 and the clamped 8 both give radius 5, so the corner arc spans the whole bottom
    // and no flat part is left.
    const Profile p = BuildCutterProfile(10, cornerR, 0, 20, 0.001f);
    // One axis point, the ends of the 40 chords and one top point.
    ASSERT_EQ(p.size(), 1u + 40u + 1u) << cornerR;
    ExpectPoint(p[0], 0, 0);
    for (size_t k = 1; k <= 40; ++k) {
      // Angle t sweeps 0 to π/2 in 40 steps, and the point is (5 sin t, 5 − 5 cos t); for k = 40
      // this is (5, 5), the end of the arc.
      const double t = k * (M_PI / 2) / 40;
      ExpectPoint(p[k], static_cast<float>(5 * std::sin(t)), static_cast<float>(5 - 5 * std::cos(t)));
    }
    ExpectPoint(p[40], 5, 5);
    ExpectPoint(p[41], 5, 20);
  }
}

TEST(CutterProfile, BullNoseStartsItsCornerAtRadiusLessCornerR) {
  // Radius 5 less corner R 2 puts the end of the flat bottom at x = 3, and the arc ends at (5, 2)
  // before the side rises to 20. The chord count is not checked at this coarser precision.
  const Profile p = BuildCutterProfile(10, 2, 0, 20, 0.5f);
  ExpectPoint(p[1], 3, 0);
  ExpectPoint(p[p.size() - 2], 5, 2);
  ExpectPoint(p.back(), 5, 20);
}

TEST(CutterProfile, TaperIsClampedToZeroToFortyFiveDegrees) {
  struct Case {
    float taper;
    float topRadius;
  } cases[] = {{60, 25}, {45, 25}, {-5, 5}, {0, 5}};
  for (const Case& c : cases) {
    const Profile p = BuildCutterProfile(10, 0, c.taper, 20, 0.001f);
    ExpectPoint(p.back(), c.topRadius, 20);
  }
}

TEST(CutterProfile, NothingToTurnGivesNoProfile) {
  // A zero diameter has nothing to revolve, and a non-finite value in any of the four size
  // arguments also gives an empty profile.
  EXPECT_TRUE(BuildCutterProfile(0, 0, 0, 20, 0.001f).empty());
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    EXPECT_TRUE(BuildCutterProfile(bad, 0, 0, 20, 0.001f).empty());
    EXPECT_TRUE(BuildCutterProfile(10, bad, 0, 20, 0.001f).empty());
    EXPECT_TRUE(BuildCutterProfile(10, 0, bad, 20, 0.001f).empty());
    EXPECT_TRUE(BuildCutterProfile(10, 0, 0, bad, 0.001f).empty());
  }
  // A side that overflows float on the way is no part either.
  EXPECT_TRUE(BuildCutterProfile(3e38f, 0, 45, 3e38f, 0.001f).empty());
}

TEST(RevolvedModel, DiameterTenAtOneMicronHas158SectorsClosedBottomOpenTop) {
  const Profile profile = BuildCutterProfile(10, 0, 0, 20, 0.001f);
  const auto model = BuildRevolvedModel(profile, 0.001f);
  ASSERT_TRUE(model);
  // The axis point is shared by all sectors, while each of the other m − 1 profile points is
  // repeated per sector. For m = 3 that is 158·2 + 1 = 317 vertices and 158·(1 + 2) = 474
  // triangles: one fan triangle per sector plus two per band between consecutive points.
  const size_t n = 158, m = profile.size();
  EXPECT_EQ(model->vertices.size(), n * (m - 1) + 1);
  EXPECT_EQ(model->triangles.size(), n * (1 + 2 * (m - 2)));
  ASSERT_EQ(model->groups.size(), 1u);
  EXPECT_EQ(model->groups[0]->triangleIndices.size(), model->triangles.size());

  // Bottom fan faces down, the side faces away from the axis, nothing faces up
  // (the top ring is open).
  size_t down = 0, side = 0;
  for (const CZtIndexedTriangle& t : model->triangles) {
    const auto& normal = model->facetNormals[t.facetNormalIndex];
    const auto& corner = model->vertices[t.vertexIndex[0]];
    if (normal.z < -0.999f) ++down;
    // A side normal is horizontal and points outward when its dot product with the corner's XY
    // position is positive.
    if (std::fabs(normal.z) < 1e-4f && normal.x * corner.x + normal.y * corner.y > 0) ++side;
    // No triangle may face up, which shows that no cap closes the top ring.
    EXPECT_LE(normal.z, 1e-4f);
  }
  EXPECT_EQ(down, n);
  // The flat-end profile has one side band, which is two triangles per sector.
  EXPECT_EQ(side, 2 * n);
}

TEST(RevolvedModel, FewerThanTwoPointsIsNoModel) {
  // An empty profile and a single point have no band to sweep, so no model is built.
  EXPECT_FALSE(BuildRevolvedModel({}, 0.001f));
  EXPECT_FALSE(BuildRevolvedModel({{0, 0, 0}}, 0.001f));
}

TEST(RevolvedModel, AbsurdSizesAndPrecisionsStayBounded) {
  // Each would ask for billions of sectors or chords without the caps.
  struct Case {
    float diameter, cornerR, precision;
  } cases[] = {{10, 5, 1e-30f}, {1e30f, 0, 0.001f}, {10, 5, 0.0f}, {10, 5, -1.0f}, {10, 5, NAN}};
  for (const Case& c : cases) {
    const Profile profile = BuildCutterProfile(c.diameter, c.cornerR, 0, 20, c.precision);
    // Both the chords of the corner and the sectors are capped, so the profile has at most three
    // fixed points plus kToolMaxCornerChords.
    ASSERT_LE(profile.size(), 3u + kToolMaxCornerChords);
    const auto model = BuildRevolvedModel(profile, c.precision);
    ASSERT_TRUE(model);
    // This bound follows from the vertex count n·(m − 1) + 1, with n at most kToolMaxSectors and m
    // − 1 at most kToolMaxCornerChords + 2.
    EXPECT_LE(model->vertices.size(), size_t{kToolMaxSectors} * (kToolMaxCornerChords + 2) + 1);
    for (const auto& v : model->vertices) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
  }
}

// The fractional values 1.5, 40.125 and 0.25 are exact in binary and fit in six decimals. This
// lets a written and re-read tool compare equal field by field.
CToolModelSetting SampleTool(const std::wstring& name) {
  CToolModelSetting tool;
  tool.toolName = name;
  tool.zMove = 1.5f;
  tool.effectiveLength = 20;
  tool.overhangLength = 50;
  tool.holderLength = 40;
  tool.toolIsFile = 0;
  tool.shankIsFile = 1;
  tool.holderIsFile = 0;
  tool.shankFileName = L"/parts/shank.stl";
  tool.toolDiameter = 10;
  tool.shankDiameter = 10;
  tool.holderDiameter = 40.125f;
  tool.cornerR = 5;
  tool.taperAngle = 0.25f;
  return tool;
}

TEST(ToolLibraryFile, WritesTheHeaderAndTheRecordFormat) {
  CToolModelSetting t1;
  t1.toolName = L"T1";
  const std::string text = ToolLibraryText({t1});
  // A default tool writes each number with six decimals, each flag as an integer, each text quoted
  // even when empty, and each line ended by CRLF.
  EXPECT_EQ(
      text,
      "ToolName,Zmove,EffectiveLength,OverhangLength,ToolIsFile,ToolFileName,ToolDiameter,CornerR,"
      "TaperAngle,ShankIsFile,ShankFileName,ShankDiameter,HolderIsFile,HolderFileName,HolderDiameter,"
      "HolderLength\r\n"
      "\"T1\",0.000000,0.000000,0.000000,0,\"\",0.000000,0.000000,0.000000,0,\"\",0.000000,0,\"\",0.000000,"
      "0.000000\r\n");
}

TEST(ToolLibraryFile, EveryTextAndNumberReadsBackAsWritten) {
  // Quotes and commas in names and paths, Japanese in code page 932,
  // numbers that need all six decimals.
  std::vector<CToolModelSetting> tools = {SampleTool(L"ボールエンドミル R5"), SampleTool(L"a\",b"),
                                          SampleTool(L"\"quoted\""), SampleTool(L"end\"")};
  tools[1].toolFileName = L"/parts/odd\",name.stl";
  tools[2].holderFileName = L"/parts/工具\"\".stl";
  tools[3].zMove = -0.000125f;
  const testsupport::TempDir dir;
  const std::wstring path = WideFromPath(dir.File("library.csv"));
  ASSERT_TRUE(WriteToolLibrary(path, tools));

  const std::string bytes = testsupport::ReadFile(dir.File("library.csv"));
  // The bytes on disk must hold the CP932 encoding of the Japanese name, not some other encoding
  // of it.
  EXPECT_NE(bytes.find(Cp932FromWide(L"ボールエンドミル R5")), std::string::npos) << "not code page 932";

  std::vector<CToolModelSetting> read;
  ASSERT_TRUE(ReadToolLibrary(path, read));
  ASSERT_EQ(read.size(), tools.size());
  // Every field must survive the round trip, including the embedded quotes and commas and the
  // small negative zMove.
  for (size_t i = 0; i < tools.size(); ++i) EXPECT_TRUE(read[i] == tools[i]) << i;
}

TEST(ToolLibraryFile, ReadsFilesOfOtherProgramsByTheirHeader) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::wstring, float>> nameAndDiameter;
  } cases[] = {
      {"two columns", "ToolName,ToolDiameter\r\n\"A\",6\r\nB,8.5\r\n", {{L"A", 6}, {L"B", 8.5f}}},
      {"unknown and extra columns ignored",
       "Colour,ToolDiameter,ToolName\r\nred,3,\"C\",surplus\r\n",
       {{L"C", 3}}},
      {"empty name skipped", "ToolName,ToolDiameter\r\n\"\",1\r\n,2\r\n\"D\",4\r\n", {{L"D", 4}}},
      {"header only", "ToolName,ToolDiameter\r\n", {}},
      {"LF only, no final line end", "ToolName,ToolDiameter\n\"E\",1\n\"F\",2", {{L"E", 1}, {L"F", 2}}},
      {"lone quotes of an unescaped writer", "ToolName,ToolDiameter\r\n\"a\"b\",7\r\n", {{L"a\"b", 7}}},
      {"blanks and not numbers",
       "ToolName,ToolDiameter\r\n  \"G\",  x\r\n\"H\",  +2.5mm\r\n",
       {{L"G", 0}, {L"H", 2.5f}}},
      {"trailing comma", "ToolName,ToolDiameter,\r\n\"I\",9,\r\n", {{L"I", 9}}},
  };
  for (const Case& c : cases) {
    std::vector<CToolModelSetting> tools;
    // Columns are matched by header name, not position. A field without a known column, or a
    // column missing from the header, stays at its default of zero. Records with an empty name are
    // dropped.
    ASSERT_TRUE(ReadToolLibraryText(c.text, L"", tools)) << c.name;
    ASSERT_EQ(tools.size(), c.nameAndDiameter.size()) << c.name;
    for (size_t i = 0; i < tools.size(); ++i) {
      EXPECT_EQ(tools[i].toolName, c.nameAndDiameter[i].first) << c.name;
      EXPECT_EQ(tools[i].toolDiameter, c.nameAndDiameter[i].second) << c.name;
      EXPECT_EQ(tools[i].effectiveLength, 0.0f) << c.name;
      EXPECT_EQ(tools[i].toolIsFile, 0) << c.name;
    }
  }
}

TEST(ToolLibraryFile, FlagsAreNonZeroIntegers) {
  std::vector<CToolModelSetting> tools;
  // A flag is 1 when the number's integer part is non-zero: 2 and −1 give 1, and 0.9 gives 0.
  ASSERT_TRUE(
      ReadToolLibraryText("ToolName,ToolIsFile,ShankIsFile,HolderIsFile\r\nT,2,0.9,-1\r\n", L"", tools));
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].toolIsFile, 1);
  EXPECT_EQ(tools[0].shankIsFile, 0);
  EXPECT_EQ(tools[0].holderIsFile, 1);
}

TEST(ToolLibraryFile, RelativeModelPathsAreInTheLibraryFolder) {
  const testsupport::TempDir dir;
  std::filesystem::create_directory(dir.path() / "lib");
  testsupport::WriteFile(dir.File("lib/tools.csv"),
                         "ToolName,ToolFileName,HolderFileName\r\n\"T\",\"tip.stl\",\"../h/holder.stl\"\r\n");
  std::vector<CToolModelSetting> tools;
  ASSERT_TRUE(ReadToolLibrary(WideFromPath(dir.File("lib/tools.csv")), tools));
  ASSERT_EQ(tools.size(), 1u);
  // A relative path is resolved against the library's folder with ".." collapsed, so
  // "../h/holder.stl" in lib becomes h/holder.stl. A column absent from the header stays empty.
  EXPECT_EQ(tools[0].toolFileName, WideFromPath(dir.File("lib/tip.stl")));
  EXPECT_EQ(tools[0].holderFileName, WideFromPath(dir.File("h/holder.stl")));
  EXPECT_EQ(tools[0].shankFileName, L"");
}

TEST(ToolLibraryFile, BadFilesGiveFalseOrThePiecewiseResultNeverACrash) {
  const testsupport::TempDir dir;
  std::vector<CToolModelSetting> tools;
  // A missing file, a folder and an empty file all fail the read.
  EXPECT_FALSE(ReadToolLibrary(WideFromPath(dir.File("missing.csv")), tools));
  EXPECT_FALSE(ReadToolLibrary(WideFromPath(dir.path().string()), tools)) << "a folder";
  testsupport::WriteFile(dir.File("empty.csv"), "");
  EXPECT_FALSE(ReadToolLibrary(WideFromPath(dir.File("empty.csv")), tools));

  // Far beyond any library: refused without reading it into memory.
  const std::string huge = dir.File("huge.csv");
  testsupport::WriteFile(huge, "ToolName\r\n");
  // truncate extends the file to one byte over kToolLibraryMaxBytes without writing data. The read
  // must refuse it on size alone and add no tool.
  ASSERT_EQ(truncate(huge.c_str(), kToolLibraryMaxBytes + 1), 0);
  EXPECT_FALSE(ReadToolLibrary(WideFromPath(huge), tools));
  EXPECT_TRUE(tools.empty());

  // A line of 100,000 characters arrives in pieces of 1039 bytes, each read
  // as a record.
  std::string text = "ToolName,ToolDiameter\r\n\"" + std::string(100000, 'x') + "\",3\r\n";
  ASSERT_TRUE(ReadToolLibraryText(text, L"", tools));
  // With pieces of 1039 bytes, the 100005 counted bytes give a ceiling of 100005 / 1039, which is
  // 97 records.
  EXPECT_EQ(tools.size(), (100000 + 5 + kToolLibraryPieceBytes - 1) / kToolLibraryPieceBytes);

  // Binary garbage reads as some records or none.
  std::string garbage;
  // A deterministic byte pattern covers all 256 values. Only the reader's survival and non-empty
  // names are checked, so its result is ignored.
  for (int i = 0; i < 65536; ++i) garbage += static_cast<char>((i * 7919) >> 3);
  tools.clear();
  ReadToolLibraryText(garbage, L"/tmp", tools);
  for (const auto& tool : tools) EXPECT_FALSE(tool.toolName.empty());
}

TEST(ToolLibraryFile, TextThatWouldNotReadBackIsRefusedAndTheOldFileStays) {
  struct Case {
    const char* what;
    CToolModelSetting tool;
    EToolTextProblem problem;
  } cases[] = {
      {"emoji", SampleTool(L"cutter \U0001F600"), EToolTextProblem::kNotCp932},
      {"accent", SampleTool(L"fraise é"), EToolTextProblem::kNotCp932},
      {"line break", SampleTool(L"two\nlines"), EToolTextProblem::kLineBreak},
      {"long path", SampleTool(L"long"), EToolTextProblem::kRecordTooLong},
  };
  // A holder path of 1000 characters makes the record too long while its text stays valid.
  cases[3].tool.holderFileName = L"/" + std::wstring(1000, L'p');
  const testsupport::TempDir dir;
  const std::wstring path = WideFromPath(dir.File("library.csv"));
  ASSERT_TRUE(WriteToolLibrary(path, {SampleTool(L"kept")}));
  const std::string before = testsupport::ReadFile(dir.File("library.csv"));
  for (const Case& c : cases) {
    EXPECT_EQ(CheckToolText(c.tool), c.problem) << c.what;
    // A single bad tool makes the whole write fail, and the existing file must stay byte for byte
    // as it was.
    EXPECT_FALSE(WriteToolLibrary(path, {SampleTool(L"other"), c.tool})) << c.what;
    EXPECT_EQ(testsupport::ReadFile(dir.File("library.csv")), before) << c.what;
  }
  // Full-width letters, half-width katakana and the circled digit all have CP932 codes, so this
  // text passes the check.
  EXPECT_EQ(CheckToolText(SampleTool(L"全角ＡＢＣ ｶﾀｶﾅ ①")), EToolTextProblem::kNone);
  // Only library.csv may remain, so the refused saves leave no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

TEST(ToolLibraryFile, SavingKeepsPermissionsAndWritesThroughALink) {
  const testsupport::TempDir dir;
  const std::string real = dir.File("real.csv");
  testsupport::WriteFile(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, dir.File("link.csv"));
  // Saving through a link must keep the link and rewrite its target.
  ASSERT_TRUE(WriteToolLibrary(WideFromPath(dir.File("link.csv")), {SampleTool(L"T")}));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.csv")));
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  // The target keeps the 0640 mode it had before the save.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  std::vector<CToolModelSetting> tools;
  ASSERT_TRUE(ReadToolLibrary(WideFromPath(real), tools));
  EXPECT_EQ(tools.size(), 1u);
  // A path in a missing folder and an empty path both fail the write.
  EXPECT_FALSE(WriteToolLibrary(WideFromPath(dir.File("no/such/folder.csv")), {SampleTool(L"T")}));
  EXPECT_FALSE(WriteToolLibrary(L"", {}));
}

}  // namespace
