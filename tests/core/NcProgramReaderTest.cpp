// The NC program reader on small programs written for each rule: words,
// numbers, modal state, arcs, pieces, line ends, text encodings, progress
// and bad input.  Axis words carry a decimal point where the figure is
// meant in millimetres; without one they count in units of 0.001 mm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "nc/NcProgramReader.h"
#include "plugin_interface/TextCodec.h"
#include "support/TestSupport.h"

namespace {

using namespace std::string_literals;

constexpr double kPi = std::numbers::pi;

void ExpectPoint(const CZtNcPoint& p, double x, double y, double z, double tolerance = 1e-6) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

// Reads bytes as a program file with the array's default settings.
int Read(const std::string& bytes, CZtNcCodePtrArray& array, ProgressCallback progress = nullptr) {
  testsupport::TempDir folder;
  const std::string path = folder.File("program.nc");
  testsupport::WriteFile(path, bytes);
  return ReadNcProgram(path.c_str(), array, progress);
}

const CZtNcCodeArc& Arc(const CZtNcCodePtrArray& array, size_t i) {
  EXPECT_EQ(array.codes.at(i)->GetCodeType(), NC_CODE_TYPE_ARC);
  return *static_cast<const CZtNcCodeArc*>(array.codes.at(i));
}

// One line after the start point (0, 0, 200): what the element holds.
TEST(NcProgramReader, OneLineTable) {
  struct Case {
    const char* line;
    int type;
    CZtNcPoint end;
    int modal, words;
    float feedrate;
  } cases[] = {
      {"G01 X10. Y20. F500", NC_CODE_TYPE_LINE, {10, 20, 200}, 0x2, 0x103000, 500},
      {"G01 X100 F100", NC_CODE_TYPE_LINE, {0.1f, 0, 200}, 0x2, 0x101000, 100},  // no '.': 100 units
      {"G01 X100. F100.", NC_CODE_TYPE_LINE, {100, 0, 200}, 0x2, 0x101000, 100},
      {"x10 g01", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0, 0, 0},           // lower case is ignored
      {"/G01 X10.", NC_CODE_TYPE_LINE, {10, 0, 200}, 0x2, 0x1000, 0},  // block skip is not honoured
      {"N100 G1 X5", NC_CODE_TYPE_LINE, {0.005f, 0, 200}, 0x2, 0x1000, 0},
      {"G01 X 10.", NC_CODE_TYPE_LINE, {0, 0, 200}, 0x2, 0x1000, 0},  // X gets an empty argument
      {"G01 X10. (X99.", NC_CODE_TYPE_LINE, {10, 0, 200}, 0x2, 0x1000, 0},
      {"G01 X10. ; Y5.", NC_CODE_TYPE_LINE, {10, 0, 200}, 0x2, 0x1000, 0},
      {"(X5. comment) X7.", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0, 0, 0},  // "(" ends the line
      {"G04 X1.", NC_CODE_TYPE_LINE, {1, 0, 200}, 0x1, 0x1000, 0},      // G04 ignored: a move
      {"X10. G01", NC_CODE_TYPE_LINE, {10, 0, 200}, 0x2, 0x1000, 0},    // motion taken after the line
      {"G91 X10.", NC_CODE_TYPE_LINE, {10, 0, 200}, 0x201, 0x1000, 0},
      {"Z10. G91", NC_CODE_TYPE_LINE, {0, 0, 10}, 0x201, 0x4000, 0},  // absolute, then G91
      {"G91 Z10.", NC_CODE_TYPE_LINE, {0, 0, 210}, 0x201, 0x4000, 0},
      {"F250", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0, 0x100000, 0},  // F alone moves nothing
      {"G90", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0x100, 0, 0},
      {"G17 G18 G19 G90 G91 G1 G0", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0x241, 0, 0},   // one bit per group
      {"G001 G1.0 G17.1 G100 X1.", NC_CODE_TYPE_LINE, {1, 0, 200}, 0x1, 0x1000, 0},  // other G tokens ignored
      {"G0X1.Y2.Z3.", NC_CODE_TYPE_LINE, {1, 2, 3}, 0x1, 0x7000, 16000},
      {"G1\tX+1.5\\Y-.5", NC_CODE_TYPE_LINE, {1.5f, -0.5f, 200}, 0x2, 0x3000, 0},
      {"G1 X+-5. Y1e2 Z2.5e1", NC_CODE_TYPE_LINE, {0, 0.1f, 25}, 0x2, 0x7000, 0},  // one sign only
      {"G1 X1.2.3 Y.", NC_CODE_TYPE_LINE, {1.2f, 0, 200}, 0x2, 0x3000, 0},
      {"G1 Xinf Ynan Z0x10", NC_CODE_TYPE_LINE, {0, 0, 0}, 0x2, 0x7000, 0},  // decimal numbers only
      {"%", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0, 0, 0},
      {"M06 T3 S1000 R5. P2 Q1 H1 D1 A90. B1 C1", NC_CODE_TYPE_PLAIN, {0, 0, 200}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZtNcCodePtrArray array;
    ASSERT_EQ(Read(std::string(c.line) + "\n", array), 1);
    ASSERT_EQ(array.codes.size(), 1u);
    const CZtNcCode& code = *array.codes[0];
    EXPECT_STREQ(code.text, c.line);
    EXPECT_EQ(code.GetCodeType(), c.type);
    ExpectPoint(code.end, c.end.x, c.end.y, c.end.z);
    EXPECT_EQ(code.modalFlags, c.modal);
    EXPECT_EQ(code.wordFlags, c.words);
    EXPECT_EQ(code.feedrate, c.feedrate);
  }
}

TEST(NcProgramReader, NumbersOutsideFloatAndDoubleRange) {
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("G1 X1e42 Y-1e400 Z1e-400 F1e39\nG91 X-1e42\n", array), 1);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(array.codes[0]->end.x, inf);  // 1e42 units of 0.001 are beyond float
  EXPECT_EQ(array.codes[0]->end.y, -inf);
  EXPECT_EQ(array.codes[0]->end.z, 0.0f);
  EXPECT_EQ(array.codes[0]->feedrate, inf);
  EXPECT_TRUE(std::isnan(array.codes[1]->end.x));  // inf - inf
  // The totals and the box survive it.
  array.GetTimeTotals();
  CZtNcPoint min, max;
  array.GetPathBoundingBox(min, max);
  EXPECT_EQ(max.x, inf);
}

TEST(NcProgramReader, ModalStateCarriesFromLineToLine) {
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("X10.\nX20.\nG91\nX5.\nX5.\nG01 F300\nY1.\nG90 Z7.\n", array), 1);
  ASSERT_EQ(array.codes.size(), 8u);
  // A move before any motion code: G00, but at feedrate 0 until the rapid
  // feedrate is given again.
  EXPECT_EQ(array.codes[0]->GetCodeType(), NC_CODE_TYPE_LINE);
  EXPECT_EQ(array.codes[0]->modalFlags, NC_MODAL_G00);
  EXPECT_EQ(array.codes[0]->feedrate, 0.0f);
  EXPECT_EQ(array.codes[1]->modalFlags, NC_MODAL_G00);
  EXPECT_EQ(array.codes[1]->feedrate, 16000.0f);
  EXPECT_EQ(array.codes[3]->end.x, 25.0f);
  EXPECT_EQ(array.codes[4]->end.x, 30.0f);
  EXPECT_EQ(array.codes[5]->feedrate, 0.0f);  // F alone: a plain element
  EXPECT_EQ(array.codes[5]->modalFlags, NC_MODAL_G91 | NC_MODAL_G01);
  EXPECT_EQ(array.codes[6]->feedrate, 300.0f);
  ExpectPoint(array.codes[6]->end, 30, 1, 200);
  ExpectPoint(array.codes[7]->end, 30, 1, 7);
  EXPECT_EQ(array.codes[7]->modalFlags, NC_MODAL_G90 | NC_MODAL_G01);
  array.SetRapidFeedrate(12000.0f);
  EXPECT_EQ(array.codes[0]->feedrate, 12000.0f);
}

TEST(NcProgramReader, ArcsFromTheirWords) {
  CZtNcCodePtrArray array;
  array.startPoint = {0, 0, 0};
  ASSERT_EQ(Read("G17 G02 X20. Y0 I10. J0 F200\n"  // half circle, clockwise over +Y
                 "G03 I5.\n"                       // full circle from I alone
                 "G02 X30. R5.\n"                  // R is ignored: radius 0
                 "G18 G03 X40. Z-10. I0 K-10.\n"   // ZX plane
                 "G19 G02 J0 K10. Y0\n"            // YZ, full circle: Y and Z unchanged
                 "G17 G91 G02 X0 Y0 Z-3. I-2.\n",  // incremental helix, full circle
                 array),
            1);
  ASSERT_EQ(array.codes.size(), 6u);

  const CZtNcCodeArc& half = Arc(array, 0);
  ExpectPoint(half.centre, 10, 0, 0);
  EXPECT_FLOAT_EQ(half.radius, 10);
  EXPECT_NEAR(half.startAngle, -kPi / 2, 1e-6);
  EXPECT_NEAR(half.sweepAngle, kPi, 1e-6);
  EXPECT_EQ(half.feedrate, 200.0f);
  EXPECT_EQ(half.points.size(), 112u);  // pi / 0.0282845 = 111.07

  const CZtNcCodeArc& full = Arc(array, 1);
  ExpectPoint(full.end, 20, 0, 0);
  ExpectPoint(full.centre, 25, 0, 0);
  EXPECT_NEAR(full.sweepAngle, -2 * kPi, 1e-6);
  EXPECT_NEAR(full.GetLength({20, 0, 0}), 10 * kPi, 1e-4);

  const CZtNcCodeArc& noRadius = Arc(array, 2);
  EXPECT_EQ(noRadius.radius, 0.0f);
  ExpectPoint(noRadius.centre, 20, 0, 0);
  ASSERT_EQ(noRadius.points.size(), 3u);
  ExpectPoint(noRadius.points[0], 20, 0, 0);
  ExpectPoint(noRadius.points[1], 20, 0, 0);
  ExpectPoint(noRadius.points[2], 30, 0, 0);
  EXPECT_EQ(noRadius.GetLength({20, 0, 0}), 0.0f);  // no axial travel

  const CZtNcCodeArc& zx = Arc(array, 3);
  ExpectPoint(zx.centre, 30, 0, -10);
  EXPECT_NEAR(zx.startAngle, kPi / 2, 1e-6);  // +Z of the centre
  EXPECT_NEAR(zx.sweepAngle, -kPi / 2, 1e-6);
  EXPECT_EQ(zx.modalFlags, NC_MODAL_G03 | NC_MODAL_G18);

  const CZtNcCodeArc& yz = Arc(array, 4);
  ExpectPoint(yz.end, 40, 0, -10);
  ExpectPoint(yz.centre, 40, 0, 0);
  EXPECT_NEAR(yz.startAngle, kPi, 1e-6);  // -Z of the centre
  EXPECT_NEAR(yz.sweepAngle, 2 * kPi, 1e-6);

  const CZtNcCodeArc& helix = Arc(array, 5);
  ExpectPoint(helix.end, 40, 0, -13);
  ExpectPoint(helix.centre, 38, 0, -10);
  EXPECT_NEAR(helix.sweepAngle, 2 * kPi, 1e-6);
  EXPECT_NEAR(helix.GetLength({40, 0, 10}), std::sqrt(16 * kPi * kPi + 9), 1e-4);
  // 100 chords; z runs from the centre's -10 to the end's -13.
  ASSERT_EQ(helix.points.size(), 100u);
  EXPECT_NEAR(helix.points[49].z, -11.5, 1e-5);
}

TEST(NcProgramReader, EveryPieceIsOneElement) {
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("\n(comment only)\n%\n\n; also\nG01 X1.", array), 1);  // no final line break
  ASSERT_EQ(array.codes.size(), 6u);
  const char* texts[] = {"", "(comment only)", "%", "", "; also", "G01 X1."};
  for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(array.codes[i]->text, texts[i]) << i;
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(array.codes[i]->GetCodeType(), NC_CODE_TYPE_PLAIN) << i;
  EXPECT_EQ(array.codes[5]->end.x, 1.0f);
}

TEST(NcProgramReader, LongLinesBecomePiecesOfAtMost259Bytes) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<size_t> lengths;  // of the element texts
  } cases[] = {
      {"600 characters", std::string(600, 'M') + "\n", {259, 259, 82}},
      {"258 and LF: one piece", std::string(258, 'M') + "\n", {258}},
      {"259 and LF: the LF is a piece of its own", std::string(259, 'M') + "\n", {259, 0}},
      {"258 and CR LF: one piece", std::string(258, 'M') + "\r\n", {258}},
      {"259 and CR LF", std::string(259, 'M') + "\r\n", {259, 0}},
      {"259 without line break", std::string(259, 'M'), {259}},
      {"100,000 characters", std::string(100000, 'M') + "\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZtNcCodePtrArray array;
    ASSERT_EQ(Read(c.bytes, array), 1);
    if (c.lengths.empty()) {
      EXPECT_EQ(array.codes.size(), 387u);  // 386 pieces of 259, then 26 and the LF
      continue;
    }
    ASSERT_EQ(array.codes.size(), c.lengths.size());
    for (size_t i = 0; i < c.lengths.size(); ++i)
      EXPECT_EQ(std::string(array.codes[i]->text).size(), c.lengths[i]);
  }

  // The later pieces of a line are read as lines of their own.
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("G01 X1. " + std::string(251, 'm') + "Y2.\n", array), 1);
  ASSERT_EQ(array.codes.size(), 2u);
  ExpectPoint(array.codes[0]->end, 1, 0, 200);
  EXPECT_STREQ(array.codes[1]->text, "Y2.");
  EXPECT_EQ(array.codes[1]->modalFlags, NC_MODAL_G01);
  ExpectPoint(array.codes[1]->end, 1, 2, 200);
}

// A piece ends at the last character boundary at or before 259 bytes, so
// no character is broken across two elements.
TEST(NcProgramReader, PiecesEndOnCharacterBoundaries) {
  const std::string kana = "\xE3\x81\x82";  // U+3042, three bytes of UTF-8
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("(" + std::string(257, '-') + kana + kana + ")\n", array), 1);
  ASSERT_EQ(array.codes.size(), 2u);
  EXPECT_EQ(std::string(array.codes[0]->text), "(" + std::string(257, '-'));  // 258 bytes
  EXPECT_EQ(std::string(array.codes[1]->text), kana + kana + ")");

  // Code page 932: "\x82\xA0" is U+3042 again; the cut falls after 258 bytes.
  ASSERT_EQ(Read("(" + std::string(257, '-') + "\x82\xA0)\n", array), 1);
  ASSERT_EQ(array.codes.size(), 2u);
  EXPECT_EQ(std::string(array.codes[0]->text), "(" + std::string(257, '-'));
  EXPECT_EQ(std::string(array.codes[1]->text), kana + ")");
}

TEST(NcProgramReader, TextsAreUtf8WhateverTheFileIs) {
  CZtNcCodePtrArray array;
  // Valid UTF-8 is kept byte for byte.
  const std::string utf8 = "(\xE8\xA1\xA8\xE9\x9D\xA2 \xC2\xA0)\nG01 X1.\n";
  ASSERT_EQ(Read(utf8, array), 1);
  EXPECT_STREQ(array.codes[0]->text, "(\xE8\xA1\xA8\xE9\x9D\xA2 \xC2\xA0)");

  // Anything else is code page 932, converted text by text.  "\x95\x5C"
  // (U+8868) ends in a backslash byte, which must not start a token.
  ASSERT_EQ(Read("(\x95\x5C\x96\xCA)\nG01 X1. (\x8D\xED\x82\xE8)\n\xFF\x80 X2.\n", array), 1);
  ASSERT_EQ(array.codes.size(), 3u);
  EXPECT_STREQ(array.codes[0]->text, "(\xE8\xA1\xA8\xE9\x9D\xA2)");
  EXPECT_STREQ(array.codes[1]->text, "G01 X1. (\xE5\x89\x8A\xE3\x82\x8A)");
  EXPECT_EQ(array.codes[1]->end.x, 1.0f);
  // Bytes that are no character of code page 932 become U+FFFD.
  EXPECT_STREQ(array.codes[2]->text, "\xEF\xBF\xBD\xEF\xBF\xBD X2.");
  EXPECT_EQ(array.codes[2]->end.x, 2.0f);
  for (const CZtNcCode* code : array.codes) EXPECT_TRUE(IsValidUtf8(code->text));
}

TEST(NcProgramReader, LineEndsNulBytesAndLoneCarriageReturns) {
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("G01 X1.\r\nX2.\r\n\r\nX3.\rY9.\n\rX4.\nX5.\0Y9.\n"s, array), 1);
  ASSERT_EQ(array.codes.size(), 6u);
  const char* texts[] = {"G01 X1.", "X2.", "", "X3.", "X4.", "X5."};
  for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(array.codes[i]->text, texts[i]) << i;
  ExpectPoint(array.codes[3]->end, 3, 0, 200);  // the text ends at a lone CR
  ExpectPoint(array.codes[5]->end, 5, 0, 200);  // and at a NUL

  ASSERT_EQ(Read(std::string(1000, '\n'), array), 1);
  EXPECT_EQ(array.codes.size(), 1000u);
  ASSERT_EQ(Read("\r\n\r\n\r", array), 1);
  EXPECT_EQ(array.codes.size(), 3u);
}

struct ProgressLog {
  std::vector<std::pair<int, int>> calls;
  int cancelAt = -1;
};
ProgressLog g_progress;

int RecordProgress(int current, int total) {
  g_progress.calls.emplace_back(current, total);
  return static_cast<int>(g_progress.calls.size()) - 1 == g_progress.cancelAt ? 0 : 1;
}

TEST(NcProgramReader, ProgressBeforeEachPieceAndCancel) {
  const std::string program = "G01 X1.\n" + std::string(300, 'M') + "\nX2.\n";  // 4 pieces
  CZtNcCodePtrArray array;
  g_progress = {};
  ASSERT_EQ(Read(program, array, RecordProgress), 1);
  EXPECT_EQ(array.codes.size(), 4u);
  EXPECT_EQ(g_progress.calls, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));

  for (int cancelAt : {0, 3}) {
    g_progress = {};
    g_progress.cancelAt = cancelAt;
    EXPECT_EQ(Read(program, array, RecordProgress), 0);
    EXPECT_TRUE(array.codes.empty());
    EXPECT_EQ(g_progress.calls.size(), static_cast<size_t>(cancelAt + 1));
  }
}

// From 1 MiB on, the polylines are filled on a second thread while the
// reader parses on: each must hold the points the arc computes on its own,
// and a cancel half way must leave nothing behind.
TEST(NcProgramReader, LargeProgramsFillEveryPolyline) {
  std::string program = "G90 G17 G00 X0 Y0 Z0\n";
  for (int i = 0; program.size() < (size_t{3} << 20); ++i) {
    program += "G02 X" + std::to_string(i % 7) + ". Y0 I" + std::to_string(1 + i % 5) + ". J0.5 F500\n";
    program += "G18 G03 X0 Z1. I-1. K0\nG19 G02 Y2. Z0 J1. K-1.\nG17 G01 X1.5 Y-2.\n";
  }
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read(program, array), 1);
  size_t arcs = 0;
  std::vector<CZtNcPoint> expected;
  for (const CZtNcCode* code : array.codes) {
    if (code->GetCodeType() != NC_CODE_TYPE_ARC) continue;
    const auto& arc = static_cast<const CZtNcCodeArc&>(*code);
    ++arcs;
    ASSERT_EQ(arc.points.size(), arc.ChordCount(array.arcPrecision));
    expected.resize(arc.points.size());
    arc.ComputePolyline(static_cast<uint32_t>(expected.size()), expected.data());
    ASSERT_EQ(std::memcmp(arc.points.begin(), expected.data(), expected.size() * sizeof(CZtNcPoint)), 0)
        << arc.text;
  }
  EXPECT_GT(arcs, 80000u);

  g_progress = {};
  g_progress.cancelAt = static_cast<int>(array.codes.size() / 2);
  EXPECT_EQ(Read(program, array, RecordProgress), 0);
  EXPECT_TRUE(array.codes.empty());
}

TEST(NcProgramReader, FilesThatCannotBeRead) {
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read("G01 X1.\n", array), 1);
  EXPECT_EQ(Read("", array), -1);  // zero bytes
  EXPECT_TRUE(array.codes.empty());
  EXPECT_EQ(ReadNcProgram(nullptr, array), -1);
  EXPECT_EQ(ReadNcProgram("/nonexistent/program.nc", array), -1);

  testsupport::TempDir folder;
  EXPECT_EQ(ReadNcProgram(folder.path().c_str(), array), -1);  // a folder
  // A FIFO with no writer would block an ordinary open.
  const std::string fifo = folder.File("pipe.nc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadNcProgram(fifo.c_str(), array), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(array.codes.empty());
}

// Binary bytes, arcs of absurd radius and precision: the read ends with
// elements or -1, and a program that would exceed the memory limit fails
// instead of taking the machine's memory.
TEST(NcProgramReader, HostileInputEndsCleanly) {
  std::string binary;
  for (int i = 0; i < 65536; ++i) binary.push_back(static_cast<char>((i * 7919) >> 3));
  CZtNcCodePtrArray array;
  ASSERT_EQ(Read(binary, array), 1);
  for (const CZtNcCode* code : array.codes) ASSERT_TRUE(IsValidUtf8(code->text));

  std::string arcs = "G02\n";
  for (int i = 0; i < 200; ++i) arcs += "I1e30\n";
  array.SetMemoryLimit(size_t{64} << 20);  // 200 full circles of 65536 points take 150 MiB
  EXPECT_EQ(Read(arcs, array), -1);
  EXPECT_TRUE(array.codes.empty());
  array.SetMemoryLimit(size_t{1} << 30);
  ASSERT_EQ(Read(arcs, array), 1);
  EXPECT_EQ(Arc(array, 1).points.size(), kNcMaxArcChords);
  array.Clear();

  array.arcPrecision = 1e-30f;
  ASSERT_EQ(Read("G02 I10.\nG03 I1e-30 Y1.\n", array), 1);
  EXPECT_EQ(Arc(array, 0).points.size(), kNcMaxArcChords);
  EXPECT_EQ(Arc(array, 1).points.size(), 3u);  // radius not above the precision
}

TEST(NcProgramReader, ParseNcLineOnItsOwn) {
  int modal = NC_MODAL_G90, words = 0;
  CZtNcPoint position{1, 2, 3}, ijk{0, 0, 0};
  float feedrate = 0;
  EXPECT_FALSE(ParseNcLine(nullptr, modal, words, position, ijk, feedrate, 0.001f));
  EXPECT_TRUE(ParseNcLine("G91 G03 X1. I2 J-3. K4 F12.5", modal, words, position, ijk, feedrate, 0.01f));
  EXPECT_EQ(modal, NC_MODAL_G91 | NC_MODAL_G03);
  EXPECT_EQ(words, NC_WORD_X | NC_WORD_I | NC_WORD_J | NC_WORD_K | NC_WORD_F);
  ExpectPoint(position, 2, 2, 3);
  ExpectPoint(ijk, 0.02, -3, 0.04);
  EXPECT_EQ(feedrate, 12.5f);
  // Tokens longer than a piece are read whole.
  words = 0;
  EXPECT_TRUE(ParseNcLine(("X" + std::string(400, '0') + "7.").c_str(), modal, words, position, ijk, feedrate,
                          0.01f));
  EXPECT_FLOAT_EQ(position.x, 9);
}

}  // namespace
