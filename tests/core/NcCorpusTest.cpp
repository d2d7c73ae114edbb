// Real NC programs from other CAM systems and projects, read in place from
// the shared corpus.  Every file must read, one element per piece; a few
// figures per feature are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "nc/NcProgramReader.h"
#include "plugin_interface/TextCodec.h"
#include "support/TestSupport.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::string CorpusFile(const std::string& name) { return PILVO_CORPUS_DIR "/nc/files/" + name; }

void ExpectPoint(const CZtNcPoint& p, double x, double y, double z, double tolerance = 1e-5) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

// Pieces counted straight from the bytes: each line with its LF (CR LF as
// one byte) in runs of 259 bytes.  The corpus has no line near 259 bytes
// with a character across the cut, so bytes alone decide.
size_t CountPieces(const std::string& bytes) {
  size_t pieces = 0, start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    const bool hasLf = lf != std::string::npos;
    if (!hasLf) lf = bytes.size();
    size_t length = lf - start;
    if (hasLf && length > 0 && bytes[lf - 1] == '\r') --length;
    if (hasLf) ++length;
    pieces += (length + 258) / 259;
    start = lf + 1;
  }
  return pieces;
}

const CZtNcCodeArc& Arc(const CZtNcCodePtrArray& array, size_t i) {
  EXPECT_EQ(array.codes.at(i)->GetCodeType(), NC_CODE_TYPE_ARC);
  return *static_cast<const CZtNcCodeArc*>(array.codes.at(i));
}

TEST(NcCorpus, EveryProgramReadsOneElementPerPiece) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  size_t files = 0, arcs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PILVO_CORPUS_DIR "/nc/files")) {
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    ++files;
    CZtNcCodePtrArray array;
    ASSERT_EQ(ReadNcProgram(path.c_str(), array), 1);
    EXPECT_EQ(array.codes.size(), CountPieces(testsupport::ReadFile(path)));
    for (size_t i = 0; i < array.codes.size(); ++i) {
      const CZtNcCode& code = *array.codes[i];
      ASSERT_TRUE(IsValidUtf8(code.text)) << i;
      ASSERT_EQ(std::string(code.text).find_first_of("\r\n"), std::string::npos) << i;
      if (code.GetCodeType() != NC_CODE_TYPE_ARC) continue;
      // Each arc has the chord count of a sagitta of 0.001 mm, here from
      // 2 acos(1 - p / r) in long double; its polyline ends at its end.
      const CZtNcCodeArc& arc = static_cast<const CZtNcCodeArc&>(code);
      ++arcs;
      ASSERT_FALSE(arc.points.empty()) << i;
      ExpectPoint(arc.points.back(), arc.end.x, arc.end.y, arc.end.z, 0);
      const long double r = std::fabs(arc.radius), p = array.arcPrecision;
      if (r <= p) {
        EXPECT_EQ(arc.points.size(), 3u) << i;
        continue;
      }
      const long double chordAngle = 2 * std::acos(1 - p / r);
      const long double wanted = std::trunc(std::fabs(arc.sweepAngle) / chordAngle + 0.5L) + 1;
      EXPECT_NEAR(static_cast<double>(arc.points.size()), static_cast<double>(wanted), 1.0) << i;
    }
  }
  EXPECT_GE(files, 28u);
  EXPECT_GT(arcs, 8000u);
}

// Full circles from I alone, G02 and G03, with no decimal points: I20 is
// 0.02 mm.  " z 20" is a lower-case word after a space: ignored.
TEST(NcCorpus, SpiralFullCircles) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("ugs__spiral.gcode").c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 16u);
  int g02 = 0, g03 = 0;
  for (const CZtNcCode* code : array.codes) {
    if (code->GetCodeType() != NC_CODE_TYPE_ARC) continue;
    const auto& arc = static_cast<const CZtNcCodeArc&>(*code);
    ExpectPoint(arc.end, 0, 0, 0);
    EXPECT_FLOAT_EQ(arc.radius, 0.02f);
    EXPECT_NEAR(std::fabs(arc.sweepAngle), 2 * kPi, 1e-6);
    (arc.sweepAngle > 0 ? g02 : g03) += 1;
  }
  EXPECT_EQ(g02, 3);
  EXPECT_EQ(g03, 3);
  // G00 from (0, 0, 200) to the origin; six circles of 0.04 pi at F900.
  const auto length = array.GetLengthTotals();
  const auto time = array.GetTimeTotals();
  EXPECT_NEAR(length[0], 200, 1e-4);
  EXPECT_NEAR(length[1], 0, 1e-6);
  EXPECT_NEAR(length[2], 3 * 0.04 * kPi, 1e-6);
  EXPECT_NEAR(length[3], 3 * 0.04 * kPi, 1e-6);
  EXPECT_NEAR(time[0], 0.75, 1e-6);
  EXPECT_NEAR(time[2], 3 * 0.04 * kPi / 900 * 60, 1e-7);
  // I20 circles about (0.02, 0) and I-20 circles about (-0.02, 0).
  CZtNcPoint min, max;
  array.GetPathBoundingBox(min, max);
  ExpectPoint(min, -0.04, -0.02, 0);
  ExpectPoint(max, 0.04, 0.02, 200);
}

// CR LF, every axis word without a decimal point (X1000 is 1 mm), and G91
// G1 Z10 alternating with G90 on one line: 20 squares of 4 mm, each
// followed by 0.01 mm up.
TEST(NcCorpus, SquareWithoutDecimalPoints) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("ugs__square.nc").c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 105u);
  ExpectPoint(array.codes.back()->end, 0, 0, 0.2);
  const auto length = array.GetLengthTotals();
  const auto time = array.GetTimeTotals();
  EXPECT_NEAR(length[0], 200, 1e-4);
  EXPECT_NEAR(length[1], 80.2, 1e-4);
  EXPECT_NEAR(time[0], 0.75, 1e-6);
  EXPECT_NEAR(time[1], 80.2 / 10000 * 60, 1e-6);
  CZtNcPoint min, max;
  array.GetPathBoundingBox(min, max);
  ExpectPoint(min, 0, 0, 0);
  ExpectPoint(max, 1, 1, 200);
}

// R arcs: R is ignored, so each arc has radius 0 about its start point.
TEST(NcCorpus, RArcsHaveNoRadius) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("gcode-toolpath__arc-r.nc").c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 8u);
  EXPECT_EQ(array.codes[1]->GetCodeType(), NC_CODE_TYPE_PLAIN);  // "G02" alone
  // "X10Y0 R20" from (0, 0.02): the end lies at acos(-2/sqrt(5)) from +Y.
  const CZtNcCodeArc& clockwise = Arc(array, 3);
  EXPECT_EQ(clockwise.radius, 0.0f);
  ExpectPoint(clockwise.centre, 0, 0.02, 200);
  EXPECT_NEAR(clockwise.sweepAngle, std::acos(-2 / std::sqrt(5.0)), 1e-6);
  // The sweep passes the +X extreme, which for radius 0 is x = 0: the box
  // still holds the end at x = 0.01.
  CZtNcPoint min, max;
  clockwise.GetBoundingBox(array.GetPreviousPoint(3), min, max);
  ExpectPoint(min, 0, 0, 200);
  ExpectPoint(max, 0.01, 0.02, 200);
  EXPECT_NEAR(Arc(array, 7).sweepAngle, std::acos(-2 / std::sqrt(5.0)) - 2 * kPi, 1e-6);
  EXPECT_EQ(Arc(array, 2).sweepAngle, 0.0f);  // "X0Y20" straight up from its centre
  const auto length = array.GetLengthTotals();
  EXPECT_NEAR(length[0], 0.01, 1e-7);
  EXPECT_EQ(length[2], 0.0f);
  EXPECT_EQ(length[3], 0.0f);
}

// A G19 arc written "G2 F10000 Y.5 Z1.5 K1": K1 is 0.001 mm, not above the
// precision, so three chords.
TEST(NcCorpus, YzArcWithTinyRadius) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("linuxcnc__full_xz.ngc").c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 13u);
  // "G10 L2 P0 X-2 Y1 R60" is a move before any motion code.
  EXPECT_EQ(array.codes[5]->GetCodeType(), NC_CODE_TYPE_LINE);
  EXPECT_EQ(array.codes[5]->modalFlags, NC_MODAL_G90 | NC_MODAL_G00);
  ExpectPoint(array.codes[5]->end, -0.002, 0.001, 200);
  const CZtNcCodeArc& arc = Arc(array, 11);
  ExpectPoint(arc.centre, 0, 1.5, 0.501);
  EXPECT_FLOAT_EQ(arc.radius, 0.001f);
  EXPECT_NEAR(arc.startAngle, kPi, 1e-6);  // -Z of the centre
  // End at (1.5 - 0.501, -1) from the centre in (z, y): -acos(0.999 / |...|), then + 2pi.
  EXPECT_NEAR(arc.sweepAngle, 2.3556942, 1e-5);
  EXPECT_EQ(arc.points.size(), 3u);
  EXPECT_EQ(arc.feedrate, 10000.0f);
  ExpectPoint(array.codes.back()->end, 0, 0.5, 1.5);
}

// All lower case: nothing moves.
TEST(NcCorpus, LowerCaseProgramMovesNothing) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("linuxcnc__3dtest.ngc").c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 54u);
  for (const CZtNcCode* code : array.codes) {
    EXPECT_EQ(code->GetCodeType(), NC_CODE_TYPE_PLAIN) << code->text;
    ExpectPoint(code->end, 0, 0, 200, 0);
  }
}

// Arcs of radius 68,789 mm (I48656.412 J48626.139): the chord count stays
// finite and small for a short arc.
TEST(NcCorpus, HugeRadiusArcsReadWithFewChords) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("camotics__botomata_bottom.nc").c_str(), array), 1);
  const CZtNcCodeArc& arc = Arc(array, 1362);
  EXPECT_STREQ(arc.text, "X-0.953 Y-33.306 I48656.412 J48626.139");
  EXPECT_NEAR(arc.radius, 68789.155, 0.01);
  // 40.4 mm of arc, 5.874e-4 rad; a chord of sagitta 0.001 mm spans
  // 3.410e-4 rad (23.5 mm): 1.72 + 0.5, truncated, plus one.
  const double chord = std::hypot(-0.953 + 29.523, -33.306 + 4.735);
  EXPECT_NEAR(arc.GetLength(array.GetPreviousPoint(1362)), chord, 0.01);
  EXPECT_EQ(arc.points.size(), 3u);
}

// No line break after the last line, and block skip: both read as lines.
TEST(NcCorpus, LastLineWithoutBreakAndBlockSkip) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("cncjs__tball-pocket.gcode").c_str(), array), 1);
  EXPECT_STREQ(array.codes.back()->text, "M2");
  ExpectPoint(array.codes.back()->end, 0, 0, 5);
  ASSERT_EQ(ReadNcProgram(CorpusFile("linuxcnc__cap.ngc").c_str(), array), 1);
  EXPECT_STREQ(array.codes[2]->text, "/M05");
  EXPECT_EQ(array.codes[2]->GetCodeType(), NC_CODE_TYPE_PLAIN);
  // "G03 X4.3511 Y1.8802 I0.125 J0.0 F400.0" from (4.2261, 2.0052, -0.25).
  const CZtNcCodeArc& arc = Arc(array, 17);
  ExpectPoint(arc.centre, 4.3511, 2.0052, -0.25);
  EXPECT_NEAR(arc.sweepAngle, -kPi / 2, 1e-4);
  EXPECT_EQ(arc.feedrate, 400.0f);
}

// A comment before the words ends the line there: "G19 G2 F12700 (225 29)
// J5.656854 K5.656854 X10.394910 ..." sets G19, G02 and F, and moves nothing.
TEST(NcCorpus, CommentBeforeTheWordsEndsTheLine) {
  PILVO_SKIP_WITHOUT_NC_CORPUS();
  CZtNcCodePtrArray array;
  ASSERT_EQ(ReadNcProgram(CorpusFile("linuxcnc__tort-sam-mach3.ngc").c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 9u);
  for (size_t i : {4, 5, 6}) {
    EXPECT_EQ(array.codes[i]->GetCodeType(), NC_CODE_TYPE_PLAIN) << i;
    ExpectPoint(array.codes[i]->end, 5.394910, 13.495489, 20.332291);
  }
  EXPECT_EQ(array.codes[4]->modalFlags, NC_MODAL_G02 | NC_MODAL_G19);
  EXPECT_EQ(array.codes[4]->wordFlags, NC_WORD_F);
  EXPECT_EQ(array.codes[6]->modalFlags, NC_MODAL_G02 | NC_MODAL_G17);
  // G00 only: "Z20" has no decimal point, so 199.98 mm down to z = 0.02,
  // then 24.9764 mm out to (5.39491, 13.495489, 20.332291) and the same back.
  const auto length = array.GetLengthTotals();
  EXPECT_NEAR(length[0], 199.98 + 2 * 24.976438, 1e-3);
  ExpectPoint(array.codes.back()->end, 0, 0, 0.02);
  EXPECT_EQ(length[2], 0.0f);
}

}  // namespace
