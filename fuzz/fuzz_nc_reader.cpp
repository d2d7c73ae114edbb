// Fuzzes the NC program reader with arbitrary files.
//
// Each input is the content of an in-memory stream that ReadNcStream reads
// in its two passes, so counting, rewinding, the piece cuts, the code page
// 932 path and every word of the dialect run as on disk.  The array is then
// checked against what the viewer and the check plug-ins rely on, and its
// operations run over whatever the file produced.  ParseNcLine also gets the
// input as one line.
//
// Inputs whose size is 1 modulo 5 cancel at the progress call given by
// their first byte.  An input that starts with "RPT!" is a recipe: the two
// bytes after it (little-endian) are a repeat count for the rest, so a few
// lines grow into a file that crosses the reader's 1 MiB buffer.  Inputs
// whose size is 2 modulo 7 use an arc precision of 1e-6 mm, which sends arcs
// to the chord cap; the array's memory limit of 256 MiB keeps that bounded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "nc/NcProgramReader.h"
#include "plugin_interface/TextCodec.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

struct Progress {
  int calls = 0;
  int total = -1;
  int cancelAt = -1;
};
Progress g_progress;

int OnProgress(int current, int total) {
  Check(current == g_progress.calls, "progress counts pieces one by one");
  Check(total > 0 && current < total, "progress below its total");
  Check(g_progress.total < 0 || total == g_progress.total, "progress total stays the same");
  g_progress.total = total;
  return g_progress.calls++ == g_progress.cancelAt ? 0 : 1;
}

// Just past the reader's 1 MiB buffer: enough to refill it, small enough
// to keep the runs quick.
constexpr size_t kMaxExpandedSize = (size_t{9} << 20) / 8;

std::string Expand(const uint8_t* data, size_t size) {
  if (size < 6 || std::memcmp(data, "RPT!", 4) != 0)
    return std::string(reinterpret_cast<const char*>(data), size);
  const size_t repeats = data[4] | (size_t{data[5]} << 8);
  const std::string body(reinterpret_cast<const char*>(data + 6), size - 6);
  std::string file;
  if (body.empty()) return file;
  const size_t count = std::min(repeats, kMaxExpandedSize / body.size());
  file.reserve(count * body.size());
  for (size_t i = 0; i < count; ++i) file += body;
  return file;
}

bool SameBits(const CZtNcPoint& a, const CZtNcPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckArray(CZtNcCodePtrArray& array) {
  Check(!array.codes.empty(), "a read program has elements");
  Check(array.codes.size() == static_cast<size_t>(g_progress.calls), "one progress call per element");
  for (const CZtNcCode* code : array.codes) {
    Check(code->text != nullptr, "text never null");
    const size_t length = std::strlen(code->text);
    // A piece of 259 bytes grows to at most three bytes per byte in UTF-8.
    Check(length <= 3 * kNcMaxPieceBytes, "text no longer than its piece");
    Check(IsValidUtf8(std::string_view(code->text, length)), "text is UTF-8");
    Check(std::strpbrk(code->text, "\r\n") == nullptr, "text has no line break");
    const int type = code->GetCodeType();
    Check(type >= NC_CODE_TYPE_PLAIN && type <= NC_CODE_TYPE_ARC, "kind in range");
    Check((type == NC_CODE_TYPE_PLAIN) == !(code->wordFlags & NC_WORD_MOVE_MASK), "a move has axis words");
    if (type == NC_CODE_TYPE_ARC) {
      const auto* arc = static_cast<const CZtNcCodeArc*>(code);
      Check(arc->points.size() <= kNcMaxArcChords, "chord cap");
      if (array.arcPrecision > 0.0f) {
        Check(!arc->points.empty(), "an arc has a polyline");
        Check(SameBits(arc->points.back(), arc->end), "the polyline ends at the end");
      }
    }
  }
  // Every operation runs over whatever the file held.
  array.GetTimeTotals();
  array.GetLengthTotals();
  CZtNcPoint min, max;
  array.GetPathBoundingBox(min, max);
  array.SetRapidFeedrate(12000.0f);
  array.SetMachiningStartPoint({1.0f, -2.0f, 50.0f});
  try {
    array.SetArcPrecision(0.01f);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Expand(data, size);

  // One line through ParseNcLine on its own.
  {
    const std::string line(file, 0, std::min<size_t>(file.size(), 4096));
    int modal = 0, words = 0;
    CZtNcPoint position{0, 0, 0}, ijk{0, 0, 0};
    float feedrate = 0.0f;
    Check(ParseNcLine(line.c_str(), modal, words, position, ijk, feedrate, 0.001f),
          "ParseNcLine takes any text");
    Check((modal & ~(NC_MODAL_MOTION_MASK | NC_MODAL_PLANE_MASK | NC_MODAL_DISTANCE_MASK)) == 0,
          "known bits");
  }

  CZtNcCodePtrArray array;
  array.SetMemoryLimit(size_t{256} << 20);
  if (size % 7 == 2) array.arcPrecision = 1e-6f;
  g_progress = Progress{};
  if (size % 5 == 1 && size > 0) g_progress.cancelAt = data[0] % 16;

  int result = -1;
  if (!file.empty()) {
    std::FILE* stream = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
    Check(stream != nullptr, "fmemopen");
    result = ReadNcStream(stream, array, OnProgress);
    std::fclose(stream);
  }
  Check(result == 1 || result == 0 || result == -1, "result is 1, 0 or -1");
  if (result != 1) {
    Check(array.codes.empty(), "nothing left after a failed or cancelled read");
    Check(result != 0 || g_progress.calls == g_progress.cancelAt + 1, "cancel only when asked");
    return 0;
  }
  Check(g_progress.cancelAt < 0 || g_progress.calls <= g_progress.cancelAt, "a cancel is obeyed");
  CheckArray(array);
  return 0;
}
