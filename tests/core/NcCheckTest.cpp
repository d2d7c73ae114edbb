// NC check items: what the viewer keeps of a check's answer, and the three
// checks that ship with the NC viewer run over small programs and over
// real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nc/NcCheck.h"
#include "nc/NcProgramReader.h"
#include "plugin_interface/PluginRegistry.h"
#include "support/TestSupport.h"

namespace {

// ---- what a check hands back ------------------------------------------------

// The answer the fake check below gives, set by each case.
struct FakeAnswer {
  int result = 1;
  uint32_t count = 0;
  std::vector<uint32_t> entries;  // what the block holds
  bool block = true;
  bool leaveLocked = false;
};
FakeAnswer g_answer;
double g_referenceSeen = 0.0;

int FakeCheck(const void*, uint32_t* hitCount, HGLOBAL* hits, double referenceValue) {
  g_referenceSeen = referenceValue;
  *hitCount = g_answer.count;
  if (g_answer.block) {
    HGLOBAL block = GlobalAlloc(GHND, g_answer.entries.size() * sizeof(uint32_t));
    auto* data = static_cast<uint32_t*>(GlobalLock(block));
    for (size_t k = 0; k < g_answer.entries.size(); ++k) data[k] = g_answer.entries[k];
    if (!g_answer.leaveLocked) GlobalUnlock(block);
    *hits = block;
  }
  return g_answer.result;
}

// A program of ten plain lines.
void FillTenLines(CZtNcCodePtrArray& codes) {
  for (int i = 0; i < 10; ++i) codes.AppendCode("M00", NC_MODAL_G00, 0, 0.0f, {0, 0, 0});
}

TEST(NcCheckItem, KeepsOnlyTheIndicesTheBlockHoldsAndThatNameAnElementOrTheStart) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool ran;
    std::vector<int32_t> hits;
  };
  const Case cases[] = {
      {"in range, in order", {1, 3, {7, 2, 9}}, true, {7, 2, 9}},
      {"a line reported twice counts twice", {1, 2, {7, 7}}, true, {7, 7}},
      {"the element count stands for the start point", {1, 2, {10, 11}}, true, {10}},
      {"huge and negative-looking indices", {1, 3, {0xFFFFFFFFu, 0x80000000u, 3}}, true, {3}},
      {"a count beyond the block", {1, 1000000, {4, 5}}, true, {4, 5}},
      {"a count with no block", {1, 5, {}, false}, true, {}},
      {"nothing found", {1, 0, {}}, true, {}},
      {"a block left locked", {1, 1, {6}, true, true}, true, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZtNcCodePtrArray codes;
    FillTenLines(codes);
    CNcCheckItem item;
    item.check = FakeCheck;
    item.referenceValue = 2.5;
    g_answer = c.answer;
    EXPECT_EQ(RunNcCheck(item, codes), c.ran);
    EXPECT_EQ(item.hasRun, c.ran);
    EXPECT_EQ(item.hitLines, c.hits);
    EXPECT_EQ(g_referenceSeen, 2.5);
  }
}

TEST(NcCheckItem, AFailedRunLeavesTheItemAsItWas) {
  CZtNcCodePtrArray codes;
  FillTenLines(codes);
  CNcCheckItem item;
  item.check = FakeCheck;
  EXPECT_EQ(NcCheckHitCountText(item), L"未");

  g_answer = {0, 2, {1, 2}};  // a check that gives up, even with a block
  EXPECT_FALSE(RunNcCheck(item, codes));
  EXPECT_FALSE(item.hasRun);
  EXPECT_EQ(NcCheckHitCountText(item), L"未");

  g_answer = {1, 2, {7, 7}};
  ASSERT_TRUE(RunNcCheck(item, codes));
  EXPECT_EQ(NcCheckHitCountText(item), L"    2");
  g_answer = {-1, 1, {3}};
  EXPECT_FALSE(RunNcCheck(item, codes));
  EXPECT_EQ(item.hitLines, (std::vector<int32_t>{7, 7}));
  g_answer = {1, 0, {}};
  ASSERT_TRUE(RunNcCheck(item, codes));
  EXPECT_EQ(NcCheckHitCountText(item), L"    0");

  CNcCheckItem none;
  EXPECT_FALSE(RunNcCheck(none, codes));
}

TEST(NcCheckItem, RowTextsAndSettingsKey) {
  CNcCheckItem item;
  item.name = L"送り速度超過";
  item.referenceName = L"送り速度上限";
  item.referenceValue = 5000.0;
  EXPECT_EQ(NcCheckReferenceNameText(item), L"送り速度上限");
  EXPECT_EQ(NcCheckReferenceValueText(item), L"5000.0000");
  item.referenceValue = -0.5;
  EXPECT_EQ(NcCheckReferenceValueText(item), L"  -0.5000");
  EXPECT_EQ(NcCheckSettingsKey(item), L"送り速度超過_送り速度上限");

  CNcCheckItem plain;
  plain.name = L"解釈外ワード";
  EXPECT_EQ(NcCheckReferenceNameText(plain), L"N/A");
  EXPECT_EQ(NcCheckReferenceValueText(plain), L"N/A");
  EXPECT_EQ(NcCheckSettingsKey(plain), L"");
}

// ---- the shipped checks ------------------------------------------------------

class ShippedNcChecks : public ::testing::Test {
protected:
  ShippedNcChecks() {
    registry.Discover(PILVO_PLUGIN_DIR, "NcCheck", true);
    items = MakeNcCheckItems(registry.ncCheckPlugins);
  }

  CNcCheckItem& Item(const std::wstring& name) {
    for (CNcCheckItem& item : items)
      if (item.name == name) return item;
    ADD_FAILURE() << "a check is missing";
    static CNcCheckItem none;
    return none;
  }

  // The hits of the named check over program (G-code text), or over the
  // file at path when program is empty.
  std::vector<int32_t> Hits(const std::wstring& name, const std::string& program, double reference,
                            const std::string& path = {}) {
    CZtNcCodePtrArray codes;
    std::string file = path;
    if (file.empty()) {
      file = folder.File("program.nc");
      testsupport::WriteFile(file, program);
    }
    EXPECT_EQ(ReadNcProgram(file.c_str(), codes), 1);
    CNcCheckItem& item = Item(name);
    item.referenceValue = reference;
    EXPECT_TRUE(RunNcCheck(item, codes));
    return item.hitLines;
  }

  testsupport::TempDir folder;
  CPluginRegistry registry;
  std::vector<CNcCheckItem> items;
};

TEST_F(ShippedNcChecks, AreFoundWithTheirNamesAndReferenceValues) {
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Item(L"早送りでの切り込み").referenceName, L"早送り下限Z");
  EXPECT_EQ(Item(L"早送りでの切り込み").referenceValue, 0.0);
  EXPECT_EQ(Item(L"送り速度超過").referenceName, L"送り速度上限");
  EXPECT_EQ(Item(L"送り速度超過").referenceValue, 5000.0);
  EXPECT_EQ(Item(L"解釈外ワード").referenceName, L"");
}

TEST_F(ShippedNcChecks, RapidMovesEndingBelowTheReferenceZ) {
  const std::string program =
      "G90 G00 X0 Y0 Z5.\n"  // 0 above the stock
      "G01 Z-1. F300\n"      // 1 cutting
      "G00 Z5.\n"            // 2 rising out of the stock
      "G00 X10. Z-2.\n"      // 3 plunging in rapid
      "X20.\n"               // 4 traversing below in rapid
      "G01 Z-3.\n"           // 5 cutting
      "M05\n";               // 6 no move
  EXPECT_EQ(Hits(L"早送りでの切り込み", program, 0.0), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Hits(L"早送りでの切り込み", program, -2.0), (std::vector<int32_t>{}));
  EXPECT_EQ(Hits(L"早送りでの切り込み", program, 6.0), (std::vector<int32_t>{0, 2, 3, 4}));
}

TEST_F(ShippedNcChecks, CuttingMovesAboveTheFeedrateLimit) {
  const std::string program =
      "G00 X0 Y0 Z5.\n"       // 0 rapid: never reported
      "G01 Z-1. F300\n"       // 1
      "X10. F6000\n"          // 2 too fast
      "G02 X20. I5. F8000\n"  // 3 too fast, an arc
      "F9000\n"               // 4 no move
      "G03 X10. I-5.\n"       // 5 too fast with the modal feedrate
      "G01 X0 F5000\n";       // 6 at the limit
  EXPECT_EQ(Hits(L"送り速度超過", program, 5000.0), (std::vector<int32_t>{2, 3, 5}));
  EXPECT_EQ(Hits(L"送り速度超過", program, 8500.0), (std::vector<int32_t>{5}));
}

TEST_F(ShippedNcChecks, WordsTheReaderDoesNotInterpret) {
  const std::string program =
      "G90 G00 X0 Y0 Z5.\n"          // 0
      "g01 z-1. f300\n"              // 1 lower case
      "G01 X 10.\n"                  // 2 a space before the value
      "/G01 X20.\n"                  // 3 block skip
      "(finish) G01 X30.\n"          // 4 words after a comment
      "G01 X40. (done)\n"            // 5
      "G02 X50. Y0 R5.\n"            // 6 an R arc
      "G01 X60. (coolant) M08\n"     // 7 only M after the comment
      "N10 M03 S1000 ; x 5\n"        // 8 after ';' all is comment
      "G01 X70. Y2. F100 (a)(b)\n";  // 9
  EXPECT_EQ(Hits(L"解釈外ワード", program, 0.0), (std::vector<int32_t>{1, 2, 3, 4, 6}));
}

// Real programs: the figures their corpus notes give or that the files
// show, counted outside the viewer.
TEST_F(ShippedNcChecks, RealProgramsFromOtherCamSystems) {
  const std::filesystem::path corpus = PILVO_CORPUS_DIR "/nc/files";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  const auto file = [&](const char* name) { return (corpus / name).string(); };
  const auto count = [&](const wchar_t* check, const char* name, double reference) {
    return Hits(check, {}, reference, file(name)).size();
  };

  // R arcs, one line each: 168 modal ones, 95 in G18/G19, 39 in G18.
  EXPECT_EQ(count(L"解釈外ワード", "ugs__arc_rword_test.gcode", 0.0), 168u);
  EXPECT_EQ(count(L"解釈外ワード", "linuxcnc__blur_torus.ngc", 0.0), 95u);
  EXPECT_EQ(count(L"解釈外ワード", "linuxcnc__test_12mmflat.ngc", 0.0), 39u);
  // Two block-skip lines, "/M05" and "/M06 T3", and nothing else unread.
  EXPECT_EQ(count(L"解釈外ワード", "linuxcnc__cap.ngc", 0.0), 2u);
  // "z 20" and "z -20": lower case with a space, inside upper-case lines.
  EXPECT_EQ(count(L"解釈外ワード", "ugs__spiral.gcode", 0.0), 2u);

  // The laser program runs every one of its 177,409 G1 lines at F6000.
  EXPECT_EQ(count(L"送り速度超過", "camotics__la_peinture.gc", 5000.0), 177409u);
  EXPECT_EQ(count(L"送り速度超過", "camotics__la_peinture.gc", 6000.0), 0u);

  // Every G00 of a program with tool changes that ends below Z0, counted
  // through the C++ classes: the C check must see the same elements.
  CZtNcCodePtrArray codes;
  ASSERT_EQ(ReadNcProgram(file("linuxcnc__mmount.ngc").c_str(), codes), 1);
  std::vector<int32_t> expected;
  for (size_t i = 0; i < codes.codes.size(); ++i) {
    const CZtNcCode& code = *codes.codes[i];
    if ((code.modalFlags & NC_MODAL_MOTION_MASK) == NC_MODAL_G00 && (code.wordFlags & NC_WORD_MOVE_MASK) &&
        code.end.z < 0.0f)
      expected.push_back(static_cast<int32_t>(i));
  }
  EXPECT_EQ(expected.size(), 24u);
  EXPECT_EQ(Hits(L"早送りでの切り込み", {}, 0.0, file("linuxcnc__mmount.ngc")), expected);
}

}  // namespace
