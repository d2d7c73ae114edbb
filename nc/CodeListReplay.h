// Replay of an NC program in the code list: the end of the draw range moves
// forwards or backwards by lines or by sections (a run of non-cutting moves
// followed by a run of cutting moves, or the other way round), and a trail
// keeps only the last few steps drawn.
//
// Element indices are 0-based and the draw range [start, end] is inclusive.
// A section step lands on the last element of a run, so forward and
// backward steps meet the same lines.
#pragma once

#include <cstdint>

#include "nc/ZtNcCode.h"

// Whether an element with these modal flags is a cutting move (G01, G02,
// G03).  A non-move counts by the motion state it leaves, like a move.
bool IsCuttingElement(int32_t modalFlags);

// What the replay needs to know of a program.
class CCodeListProgram {
public:
  virtual ~CCodeListProgram() = default;
  virtual int Count() const = 0;
  // 0 <= i < Count().
  virtual bool IsCutting(int i) const = 0;
};

// The program of an element array (which must outlive it).
class CCodeListProgramOfCodes final : public CCodeListProgram {
public:
  explicit CCodeListProgramOfCodes(const CZtNcCodePtrArray& codes) : m_codes(codes) {}
  int Count() const override { return static_cast<int>(m_codes.codes.size()); }
  bool IsCutting(int i) const override {
    return IsCuttingElement(m_codes.codes[static_cast<size_t>(i)]->modalFlags);
  }

private:
  const CZtNcCodePtrArray& m_codes;
};

enum CodeListStepUnit : int {
  kStepLines = 0,              // "行"
  kStepCuttingSection = 1,     // "非切削-切削区間": ends on the last line of a cutting run
  kStepNonCuttingSection = 2,  // "切削-非切削区間": ends on the last line of a non-cutting run
};

// The replay settings of one code list.
struct CodeListReplaySettings {
  double updateInterval = 0.5;  // seconds between automatic steps
  uint32_t stepCount = 1;       // units per step
  int stepUnit = kStepCuttingSection;
  uint32_t trailCount = 0;  // steps kept drawn behind the end; 0 keeps the start line
};

// The last element of the next cutting (cutting true) or non-cutting run
// after element i: scanning from i + 1, once an element of that kind has
// been seen, the element before the first one of the other kind.  The last
// element when the scan reaches it or when i is at or past it.
int NextRunEnd(const CCodeListProgram& program, int i, bool cutting);

// One section backwards from element e, e itself first: once an element
// not of the kind has been passed, the first element of the kind; 0 when
// the walk reaches element 0.  e past the last element starts at the last.
int PreviousRunEnd(const CCodeListProgram& program, int e, bool cutting);

// What one step did.
struct CodeListStep {
  bool refused = false;     // the end line was at the end already: nothing moved
  int endLine = 0;          // the new end line (the old one when refused)
  bool reachedEnd = false;  // the step arrived at the last (forwards) or first (backwards) line
  bool trail = false;       // startLine is the new start line
  int startLine = 0;
  // The step's answer to a running replay: true to go on.
  bool Continues() const { return !refused && !reachedEnd; }
};

// One step of settings.stepCount units from the end line endLine; the
// start line follows when settings.trailCount is not 0 (also after a step
// that reached the end, never after a refused one).  A program without
// elements refuses every step.
CodeListStep StepForward(const CCodeListProgram& program, const CodeListReplaySettings& settings,
                         int endLine);
CodeListStep StepBackward(const CCodeListProgram& program, const CodeListReplaySettings& settings,
                          int endLine);

// The start line that keeps trailCount x stepCount units up to the end
// line endLine drawn (trailCount must not be 0).
int TrailStart(const CCodeListProgram& program, const CodeListReplaySettings& settings, int endLine);

// The replay timer's period in milliseconds for updateInterval seconds:
// the interval truncated to milliseconds, but at least kShortestReplayPeriod
// (an interval of 0 or below would step on every pass of the event loop
// and leave no time for anything else) and at most what an int holds.
constexpr int kShortestReplayPeriod = 10;
int ReplayTimerPeriod(double updateInterval);
