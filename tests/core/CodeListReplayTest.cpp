// The code list's replay: steps by lines and by sections in both
// directions, the refusals at the ends, the trail and the timer period.
//
// Programs are written as strings, one letter per element: 'C' a cutting
// element, 'N' a non-cutting one.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "nc/CodeListReplay.h"

namespace {

// Program whose elements are the letters of a string: Count is the string's length and an element
// is cutting only when its letter is 'C', so "NCCNC" has cutting runs that end at elements 2 and
// 4.
class CLetters final : public CCodeListProgram {
public:
  explicit CLetters(std::string kinds) : m_kinds(std::move(kinds)) {}
  int Count() const override { return static_cast<int>(m_kinds.size()); }
  bool IsCutting(int i) const override { return m_kinds.at(static_cast<size_t>(i)) == 'C'; }

private:
  std::string m_kinds;
};

// Only the step unit, the step count and the trail count are set; every other field keeps the
// default of CodeListReplaySettings.
CodeListReplaySettings Settings(int unit, uint32_t stepCount, uint32_t trailCount = 0) {
  CodeListReplaySettings settings;
  settings.stepUnit = unit;
  settings.stepCount = stepCount;
  settings.trailCount = trailCount;
  return settings;
}

// The end lines of successive steps from end line `from` until a step does
// not continue; -1 stands for a refused step.
std::vector<int> Walk(const CCodeListProgram& program, const CodeListReplaySettings& settings, int from,
                      bool forwards) {
  std::vector<int> ends;
  int e = from;
  for (int n = 0; n < 100; ++n) {
    const CodeListStep step =
        forwards ? StepForward(program, settings, e) : StepBackward(program, settings, e);
    // A refused step must leave its end line where the walk stood, and -1 is recorded in its
    // place.
    ends.push_back(step.refused ? -1 : step.endLine);
    if (step.refused) {
      EXPECT_EQ(step.endLine, e);
    }
    // Each step starts from the end line of the step before, and the walk ends at the first step
    // that does not continue, as every refused step in the cases does.
    if (!step.Continues()) break;
    e = step.endLine;
  }
  return ends;
}

TEST(CodeListReplay, StepsByLinesAndSectionsInBothDirectionsStopAtTheEnds) {
  const std::string ten(10, 'C');
  struct Case {
    const char* what;
    std::string program;
    int unit;
    uint32_t stepCount;
    int from;
    bool forwards;
    std::vector<int> ends;
  } cases[] = {
      {"lines, at the last line", ten, kStepLines, 3, 9, true, {-1}},
      {"lines from the first line", ten, kStepLines, 3, 0, true, {3, 6, 9}},
      {"lines past the last", ten, kStepLines, 4, 0, true, {4, 8, 9}},
      {"lines back", ten, kStepLines, 3, 9, false, {6, 3, 0}},
      {"lines back at the first line", ten, kStepLines, 3, 0, false, {-1}},
      {"lines, count 0 never arrives", ten, kStepLines, 0, 4, true, std::vector<int>(100, 4)},
      {"cutting runs", "NCCNC", kStepCuttingSection, 1, 0, true, {2, 4}},
      {"cutting runs back", "NCCNC", kStepCuttingSection, 1, 4, false, {2, 0}},
      {"non-cutting runs", "NCCNC", kStepNonCuttingSection, 1, 0, true, {3, 4}},
      {"non-cutting runs back", "NCCNC", kStepNonCuttingSection, 1, 4, false, {3, 0}},
      {"two cutting runs a step", "NCCNCNNCN", kStepCuttingSection, 2, 0, true, {4, 8}},
      {"two cutting runs back", "NCCNCNNCN", kStepCuttingSection, 2, 8, false, {4, 0}},
      {"cutting run back from inside a run", "CCNNCCC", kStepCuttingSection, 1, 5, false, {1, 0}},
      {"end past the last element", "NCN", kStepCuttingSection, 1, 7, true, {2}},
      {"end past the last element, back", "NCNCC", kStepCuttingSection, 1, 9, false, {1, 0}},
      {"only one kind", "NNNN", kStepCuttingSection, 1, 0, true, {3}},
      {"no elements", "", kStepLines, 1, -1, true, {-1}},
      {"no elements, back", "", kStepCuttingSection, 1, -1, false, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Walk(CLetters(c.program), Settings(c.unit, c.stepCount), c.from, c.forwards), c.ends);
  }
}

TEST(CodeListReplay, TheTrailFollowsEveryStepThatMovedAndKeepsTheLastUnitsDrawn) {
  struct Case {
    const char* what;
    std::string program;
    int unit;
    uint32_t stepCount, trailCount;
    int from;
    bool forwards;
    bool trail;
    int end, start;
  } cases[] = {
      {"two lines", std::string(10, 'C'), kStepLines, 1, 2, 4, true, true, 5, 4},
      {"fewer lines than the trail", std::string(10, 'C'), kStepLines, 1, 3, 0, true, true, 1, 0},
      {"exactly the trail", std::string(10, 'C'), kStepLines, 2, 2, 1, true, true, 3, 0},
      {"trail of steps of three", std::string(10, 'C'), kStepLines, 3, 2, 3, true, true, 6, 1},
      {"reaching the last line", std::string(10, 'C'), kStepLines, 3, 1, 8, true, true, 9, 7},
      {"reaching the first line", std::string(10, 'C'), kStepLines, 3, 1, 2, false, true, 0, 0},
      {"refused: no trail", std::string(10, 'C'), kStepLines, 3, 1, 9, true, false, 9, 0},
      {"no trail count", std::string(10, 'C'), kStepLines, 1, 0, 4, true, false, 5, 0},
      {"first cutting section", "NCCNC", kStepCuttingSection, 1, 1, 0, true, true, 2, 0},
      {"second cutting section", "NCCNC", kStepCuttingSection, 1, 1, 2, true, true, 4, 3},
      {"two sections back", "NCCNCNNC", kStepCuttingSection, 1, 2, 4, true, true, 7, 3},
      {"non-cutting section", "NNCCNNCN", kStepNonCuttingSection, 1, 1, 1, true, true, 5, 2},
      {"the walk reaching the first line", "NCCNNCN", kStepNonCuttingSection, 1, 1, 0, true, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CLetters program(c.program);
    const CodeListReplaySettings settings = Settings(c.unit, c.stepCount, c.trailCount);
    const CodeListStep step =
        c.forwards ? StepForward(program, settings, c.from) : StepBackward(program, settings, c.from);
    EXPECT_EQ(step.endLine, c.end);
    EXPECT_EQ(step.trail, c.trail);
    // startLine is checked only for steps with a trail. In "NCCNNCN" the non-cutting run before
    // the one ending at 4 ends at element 0, the first line, and the expected start is 0, not 1.
    if (c.trail) {
      EXPECT_EQ(step.startLine, c.start);
    }
  }
}

// The program is half non-cutting and half cutting, so every unit has runs to cross. With
// UINT32_MAX counts each direction must land on its last element with reachedEnd, all within one
// second.
TEST(CodeListReplay, HugeCountsEndAtOnce) {
  // Units beyond the program stop at its ends instead of walking billions
  // of times.
  const CLetters program(std::string(1000, 'N') + std::string(1000, 'C'));
  const auto start = std::chrono::steady_clock::now();
  for (int unit : {kStepLines, kStepCuttingSection, kStepNonCuttingSection}) {
    SCOPED_TRACE(unit);
    const CodeListReplaySettings settings = Settings(unit, UINT32_MAX, UINT32_MAX);
    const CodeListStep forwards = StepForward(program, settings, 0);
    EXPECT_EQ(forwards.endLine, 1999);
    EXPECT_TRUE(forwards.reachedEnd);
    EXPECT_EQ(forwards.startLine, 0);
    const CodeListStep backwards = StepBackward(program, settings, 1999);
    EXPECT_EQ(backwards.endLine, 0);
    EXPECT_TRUE(backwards.reachedEnd);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// Only elements whose modal state is G01, G02 or G03 count as cutting, whether they move or not:
// the M08 element counts, but the '%' element and both G00 elements do not. The cutting run
// therefore spans elements 2 to 5, and both searches find its end at 5.
TEST(CodeListReplay, ElementsCountAsCuttingByTheirMotionState) {
  CZtNcCodePtrArray codes;
  codes.AppendCode("%", 0, 0, 0.0f, {0, 0, 200});
  codes.AppendLine("G00 Z5.", NC_MODAL_G00 | NC_MODAL_G90, NC_WORD_Z, 16000.0f, {0, 0, 5});
  codes.AppendLine("G01 Z-1. F100", NC_MODAL_G01 | NC_MODAL_G90, NC_WORD_Z, 100.0f, {0, 0, -1});
  codes.AppendCode("M08", NC_MODAL_G01 | NC_MODAL_G90, 0, 100.0f, {0, 0, -1});  // a non-move in G01
  codes.AppendCode("G02", NC_MODAL_G02 | NC_MODAL_G90, 0, 100.0f, {0, 0, -1});
  codes.AppendCode("G03", NC_MODAL_G03 | NC_MODAL_G90, 0, 100.0f, {0, 0, -1});
  codes.AppendLine("G00 Z5.", NC_MODAL_G00 | NC_MODAL_G90, NC_WORD_Z, 16000.0f, {0, 0, 5});
  const CCodeListProgramOfCodes program(codes);
  ASSERT_EQ(program.Count(), 7);
  const bool cutting[] = {false, false, true, true, true, true, false};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(program.IsCutting(i), cutting[i]) << i;
  EXPECT_EQ(NextRunEnd(program, 0, true), 5);
  EXPECT_EQ(PreviousRunEnd(program, 6, true), 5);
}

// 0.0119 s is 11.9 ms, truncated to 11, and 0.0099 s is 9.9 ms, raised to the floor of 10. Zero,
// negatives, NaN and negative infinity also give 10. 1e12 s and infinity are held at INT_MAX.
TEST(CodeListReplay, TimerPeriodIsTheIntervalInWholeMillisecondsButNeverBelowTen) {
  struct Case {
    double seconds;
    int milliseconds;
  } cases[] = {{0.5, 500},   {1.0, 1000}, {0.0119, 11},    {0.0, 10},           {-2.0, 10},
               {0.0099, 10}, {NAN, 10},   {1e12, INT_MAX}, {INFINITY, INT_MAX}, {-INFINITY, 10}};
  for (const Case& c : cases) EXPECT_EQ(ReplayTimerPeriod(c.seconds), c.milliseconds) << c.seconds;
}

}  // namespace
