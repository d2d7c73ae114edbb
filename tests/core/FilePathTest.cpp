// Paths and command lines: splitting, names that are not UTF-8, and finding
// a file again from a damaged name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin_interface/FilePath.h"
#include "plugin_interface/TextCodec.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

// "部品.stl" in code page 932, as an old archive stores it: not UTF-8.
const std::string kShiftJisName = "\x95\x94\x95\x69.stl";

TEST(CommandLine, SplitsAtWhiteSpaceAndKeepsQuotedArguments) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"viewer a.stl  b.stl", {L"viewer", L"a.stl", L"b.stl"}},
      {L"viewer \"my part.stl\" b", {L"viewer", L"my part.stl", L"b"}},
      {L"viewer \"a\"b\" c", {L"viewer", L"a\"b", L"c"}},
      {L"viewer \"unterminated", {L"viewer", L"unterminated"}},
      {L"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  // Quotes inside arguments come back as long as none is followed by white
  // space: a lone quote, a quote at either end, one inside a quoted argument.
  const std::vector<std::wstring> arguments{
      L"/opt/viewer", L"/tmp/my part.stl", L"x.stl", L"", WideFromPath("/tmp/" + kShiftJisName), L"\"",
      L"a b\"",       L"\"quoted\"",       L"x\"y z"};
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments);
}

TEST(FilePath, SplitGivesFolderNameAndExtension) {
  struct Case {
    std::wstring path, folder, name, extension;
  } cases[] = {
      {L"/a/b/part.stl", L"/a/b/", L"part", L".stl"}, {L"/a/b.c/part", L"/a/b.c/", L"part", L""},
      {L"/a/.hidden", L"/a/", L".hidden", L""},       {L"part.tar.stl", L"", L"part.tar", L".stl"},
      {L"/a/part.", L"/a/", L"part", L"."},
  };
  for (const Case& c : cases) {
    const SplitPath parts = SplitFilePath(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

TEST(FilePath, NamesThatAreNotUtf8KeepTheirBytesAndReadAsCodePage932) {
  const std::string cases[] = {
      "/tmp/" + kShiftJisName,
      "/tmp/\xE9\x83\xA8\xE5\x93\x81/" + kShiftJisName,  // a UTF-8 folder around it
      "/tmp/\xFF\xFE\x80",                               // no code page reads these
      "/tmp/\xE9\x83",                                   // a UTF-8 character cut short
      "/tmp/plain.stl",
  };
  for (const std::string& bytes : cases) {
    const std::wstring wide = WideFromPath(bytes);
    EXPECT_EQ(PathFromWide(wide), bytes);
  }
  EXPECT_EQ(WideFromPath("/tmp/plain.stl"), L"/tmp/plain.stl");
  EXPECT_EQ(DisplayTextOfPath(WideFromPath("/tmp/" + kShiftJisName)), L"/tmp/部品.stl");
  EXPECT_EQ(DisplayTextOfPath(WideFromPath("/tmp/\xE9\x83\xA8\xE5\x93\x81/" + kShiftJisName)),
            L"/tmp/部品/部品.stl");
  EXPECT_EQ(DisplayTextOfPath(WideFromPath("/tmp/a\xFF.stl")), L"/tmp/a\xFFFD.stl");
}

TEST(FilePath, ADamagedNameIsFoundAgainWhenOneEntryMatches) {
  TempDir folder;
  const std::string real = folder.File(kShiftJisName);
  testsupport::WriteFile(real, "x");
  // What a dialog working in UTF-8 hands back: each stray byte replaced.
  const std::wstring damaged = WideFromUtf8(real);
  ASSERT_NE(damaged.find(L'\xFFFD'), std::wstring::npos);
  EXPECT_EQ(PathFromWide(RecoverDamagedPath(damaged)), real);

  // Intact and missing paths come back unchanged.
  const std::wstring intact = WideFromPath(folder.File("plain.stl"));
  EXPECT_EQ(RecoverDamagedPath(intact), intact);
  const std::wstring missing = WideFromUtf8(folder.File("\x95\x94\x95\x69-other.stl"));
  EXPECT_EQ(RecoverDamagedPath(missing), missing);

  // Two names that damage alike: neither is guessed.
  testsupport::WriteFile(folder.File("\x95\x94.stl"), "y");
  testsupport::WriteFile(folder.File("\x96\x94.stl"), "z");
  const std::wstring ambiguous = WideFromUtf8(folder.File("\x95\x94.stl"));
  EXPECT_EQ(RecoverDamagedPath(ambiguous), ambiguous);
}

}  // namespace
