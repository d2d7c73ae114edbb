/*
 * Moves the replay's end line forwards or backwards by lines or by sections, and derives the
 * trail's start line from the same walks. Line steps are clamped arithmetic; section steps repeat
 * NextRunEnd or PreviousRunEnd, each landing on the last element of a run of the chosen kind. No
 * state is kept: each call starts from the end line passed in.
 */
#include "nc/CodeListReplay.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool IsCuttingElement(int32_t modalFlags) { return (modalFlags & NC_MODAL_CUTTING_MASK) != 0; }

int NextRunEnd(const CCodeListProgram& program, int i, bool cutting) {
  const int count = program.Count();
  if (i >= count - 1) return count - 1;
  bool seen = false;
  // A negative i scans from element 0. Example: kinds N N C C N, i = 0, cutting: element 2 is
  // seen, element 4 is of the other kind, so 3 is returned.
  for (int k = std::max(i + 1, 0); k < count; ++k) {
    if (program.IsCutting(k) == cutting)
      seen = true;
    else if (seen)
      return k - 1;
  }
  return count - 1;
}

int PreviousRunEnd(const CCodeListProgram& program, int e, bool cutting) {
  bool passedOther = false;
  // Element 0 is never tested. Example: kinds N N C C N C, e = 5, cutting: 5 matches, 4 is passed,
  // so 3 is returned.
  for (int k = std::min(e, program.Count() - 1); k > 0; --k) {
    if (program.IsCutting(k) != cutting)
      passedOther = true;
    else if (passedOther)
      return k;
  }
  return 0;
}

namespace {

bool Sections(const CodeListReplaySettings& settings) { return settings.stepUnit != kStepLines; }
bool CuttingKind(const CodeListReplaySettings& settings) { return settings.stepUnit == kStepCuttingSection; }

// units sections back from e; stops early at 0, where every further walk
// stays.
int WalkBack(const CCodeListProgram& program, bool cutting, uint64_t units, int e) {
  for (uint64_t n = 0; n < units && e > 0; ++n) e = PreviousRunEnd(program, e, cutting);
  return std::max(e, 0);
}

void FollowWithTrail(const CCodeListProgram& program, const CodeListReplaySettings& settings,
                     CodeListStep& step) {
  if (settings.trailCount == 0) return;
  step.trail = true;
  step.startLine = TrailStart(program, settings, step.endLine);
}

}  // namespace

CodeListStep StepForward(const CCodeListProgram& program, const CodeListReplaySettings& settings,
                         int endLine) {
  CodeListStep step;
  step.endLine = endLine;
  const int last = program.Count() - 1;
  if (last < 0 || endLine == last) {
    step.refused = true;
    return step;
  }
  int e = endLine;
  if (!Sections(settings)) {
    // Summed in 64 bits, since stepCount as a uint32_t could push e past INT_MAX.
    e = static_cast<int>(std::min<int64_t>(int64_t(e) + settings.stepCount, last));
  } else {
    // Each run end lies past the one before until the last line, where the
    // walk stays.
    for (uint32_t n = 0; n < settings.stepCount; ++n) {
      e = NextRunEnd(program, e, CuttingKind(settings));
      if (e == last) break;
    }
  }
  step.endLine = e;
  step.reachedEnd = e == last;
  FollowWithTrail(program, settings, step);
  return step;
}

CodeListStep StepBackward(const CCodeListProgram& program, const CodeListReplaySettings& settings,
                          int endLine) {
  CodeListStep step;
  step.endLine = endLine;
  if (program.Count() == 0 || endLine <= 0) {
    step.refused = true;
    return step;
  }
  int e = endLine;
  if (!Sections(settings))
    e = static_cast<int>(std::max<int64_t>(int64_t(e) - settings.stepCount, 0));
  else
    e = WalkBack(program, CuttingKind(settings), settings.stepCount, e);
  step.endLine = e;
  step.reachedEnd = e == 0;
  FollowWithTrail(program, settings, step);
  return step;
}

int TrailStart(const CCodeListProgram& program, const CodeListReplaySettings& settings, int endLine) {
  const uint64_t units = uint64_t(settings.trailCount) * settings.stepCount;
  if (!Sections(settings)) {
    const int64_t following = int64_t(endLine) + 1;  // lines up to and with the end line
    return following < 0 || uint64_t(following) < units ? 0 : static_cast<int>(following - int64_t(units));
  }
  const int stop = WalkBack(program, CuttingKind(settings), units, endLine);
  // The run end reached belongs to the undrawn section before, so drawing starts one after it.
  return stop > 0 ? stop + 1 : 0;
}

int ReplayTimerPeriod(double updateInterval) {
  // Example: 0.0155 s truncates to 15 ms; 0.005 s gives 5, raised to 10.
  const double milliseconds = std::trunc(updateInterval * 1000.0);
  if (!(milliseconds >= kShortestReplayPeriod)) return kShortestReplayPeriod;  // also NaN
  if (milliseconds >= double(INT_MAX)) return INT_MAX;
  return static_cast<int>(milliseconds);
}
