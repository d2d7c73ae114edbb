// Fuzzes what an NC check hands back and the shipped check that reads the
// element texts.
//
// The first eight bytes of an input are an answer of a check plug-in: the
// result (byte 0), the hit count it reports (bytes 1 to 4, little-endian),
// how many entries its block holds (bytes 5 and 6; 0xFFFF for no block)
// and a seed for the entries (byte 7).  The rest is an NC program, read as
// the viewer reads one.  RunNcCheck must keep only indices from 0 to the
// element count, never more than the block holds; the unread-words check
// must report each element at most once, in order, within the program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nc/NcCheck.h"
#include "nc/NcProgramReader.h"

extern "C" int CheckNcCode(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits, double referenceValue);

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

struct Answer {
  int result = 1;
  uint32_t count = 0;
  uint32_t entries = 0;
  bool block = true;
  uint8_t seed = 0;
  size_t elements = 0;
};
Answer g_answer;

// Entries spread over and around the program: in range, the start point,
// just past it and far beyond.
int AnsweringCheck(const void*, uint32_t* hitCount, HGLOBAL* hits, double) {
  *hitCount = g_answer.count;
  if (!g_answer.block) return g_answer.result;
  HGLOBAL block = GlobalAlloc(GHND, g_answer.entries * sizeof(uint32_t));
  auto* data = static_cast<uint32_t*>(GlobalLock(block));
  if (data) {
    uint32_t value = g_answer.seed;
    for (uint32_t k = 0; k < g_answer.entries; ++k) {
      value = value * 1103515245u + 12345u;
      const uint32_t kind = value >> 30;
      data[k] = kind == 0   ? static_cast<uint32_t>(g_answer.elements) + (value & 3)
                : kind == 1 ? value
                            : static_cast<uint32_t>((value >> 8) % (g_answer.elements + 1));
    }
  }
  GlobalUnlock(block);
  *hits = block;
  return g_answer.result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  std::FILE* stream = fmemopen(const_cast<uint8_t*>(data + 8), size - 8, "rb");
  if (!stream) return 0;
  CZtNcCodePtrArray codes;
  codes.SetMemoryLimit(size_t{64} << 20);
  const int read = size > 8 ? ReadNcStream(stream, codes) : -1;
  std::fclose(stream);
  if (read != 1) codes.Clear();

  g_answer.result = data[0] % 3;  // 0, 1 or 2: only 1 is success
  std::memcpy(&g_answer.count, data + 1, 4);
  const uint16_t entries = static_cast<uint16_t>(data[5] | (data[6] << 8));
  g_answer.block = entries != 0xFFFF;
  g_answer.entries = g_answer.block ? entries : 0;
  g_answer.seed = data[7];
  g_answer.elements = codes.codes.size();

  CNcCheckItem item;
  item.check = AnsweringCheck;
  const bool ran = RunNcCheck(item, codes);
  Check(ran == (g_answer.result == 1), "only a result of 1 is a run");
  Check(item.hitLines.size() <= g_answer.entries, "no more hits than the block holds");
  Check(item.hitLines.size() <= g_answer.count, "no more hits than reported");
  for (const int32_t index : item.hitLines)
    Check(index >= 0 && static_cast<size_t>(index) <= codes.codes.size(),
          "hits name an element or the start");

  uint32_t count = 0;
  HGLOBAL hits = nullptr;
  Check(CheckNcCode(&codes, &count, &hits, 0.0) == 1, "the unread-words check succeeds");
  Check(count <= codes.codes.size(), "each element reported at most once");
  const auto* found = static_cast<const uint32_t*>(GlobalLock(hits));
  for (uint32_t k = 0; k < count; ++k) {
    Check(found[k] < codes.codes.size(), "reported elements exist");
    Check(k == 0 || found[k] > found[k - 1], "reported in order");
  }
  GlobalUnlock(hits);
  GlobalFree(hits);
  return 0;
}
