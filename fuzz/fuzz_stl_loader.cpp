// Fuzzes the STL plug-in with arbitrary files.
//
// Each input becomes the content of an in-memory file that LoadModel reads
// through its /proc/self/fd path, so both forms, the counting pass and the
// rewinds run exactly as on disk.  The record is then checked against what
// the viewer relies on, and freed; the sanitizers catch the rest (bad
// accesses, leaks of blocks on any path).
//
// Inputs whose size is 3 modulo 7 cancel at the first progress call, so the
// cancel path is fuzzed as well.
//
// Large files come from small inputs: an input that starts with "RPT!" is
// a recipe, not the file (see Expand), so a facet or a few lines can be
// repeated into a binary file of the 262144 facets that two threads read,
// or into ASCII text that crosses the reader's 1 MiB chunks many times,
// with a cancel at any progress call.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin_interface/ModelExchange.h"

extern "C" int LoadModel(const char* path, ProgressCallback callback, ModelExchangeRecord* record);

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The progress calls of one load: current runs 0, 10000, 20000, ... below a
// constant total.
struct Progress {
  int calls = 0;
  int total = 0;
  int cancelAt = -1;  // the call that returns 0; -1 for none
  bool cancelled = false;
};
Progress g_progress;

int OnProgress(int current, int total) {
  Check(current == g_progress.calls * 10000, "progress comes every 10000");
  Check(total > 0 && current < total, "progress below its total");
  Check(g_progress.calls == 0 || total == g_progress.total, "progress total stays the same");
  g_progress.total = total;
  if (g_progress.calls++ == g_progress.cancelAt) {
    g_progress.cancelled = true;
    return 0;
  }
  return 1;
}

// The largest file a recipe makes: room for the 262144 facets that two
// threads read, and for 2 MiB of ASCII text many times over.
constexpr size_t kMaxExpandedSize = size_t{24} << 20;

uint32_t LittleEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return value;
}

// A recipe: "RPT!", a flags byte, head length (2 bytes), body length (2
// bytes) and repeat count (4 bytes), little-endian, then the head, the body
// and the tail, which is whatever follows.  The file is the head, the body
// as often as the count says (fewer when the file would grow beyond
// kMaxExpandedSize) and the tail.  Flag 1 writes the number of bodies into
// bytes 80 to 83 of a head that has them, the facet count of a binary file;
// flag 2 cancels at the progress call given by the upper six bits.
bool Expand(const uint8_t* data, size_t size, std::string& file, int& cancelAt) {
  constexpr size_t kRecipeHeader = 13;
  if (size < kRecipeHeader || std::memcmp(data, "RPT!", 4) != 0) return false;
  const uint8_t flags = data[4];
  size_t head = LittleEndian(data + 5, 2);
  size_t body = LittleEndian(data + 7, 2);
  size_t repeats = LittleEndian(data + 9, 4);
  const uint8_t* rest = data + kRecipeHeader;
  const size_t left = size - kRecipeHeader;
  head = std::min(head, left);
  body = std::min(body, left - head);
  const size_t tail = left - head - body;
  if (body == 0 || head + tail > kMaxExpandedSize)
    repeats = 0;
  else
    repeats = std::min(repeats, (kMaxExpandedSize - head - tail) / body);

  file.clear();
  file.reserve(head + body * repeats + tail);
  file.append(reinterpret_cast<const char*>(rest), head);
  for (size_t i = 0; i < repeats; ++i) file.append(reinterpret_cast<const char*>(rest + head), body);
  file.append(reinterpret_cast<const char*>(rest + head + body), tail);
  if ((flags & 1) && head >= 84) {
    for (int i = 0; i < 4; ++i) file[80 + i] = static_cast<char>(repeats >> (8 * i));
  }
  cancelAt = (flags & 2) ? flags >> 2 : -1;
  return true;
}

bool IsAllZero(const ModelExchangeRecord& record) {
  const ModelExchangeRecord zero{};
  return std::memcmp(&record, &zero, sizeof zero) == 0;
}

bool Unlocked(HGLOBAL block) { return (GlobalFlags(block) & GMEM_LOCKCOUNT) == 0; }

// What a successful load hands the viewer: one vertex triple per triangle,
// no normals, one group over every triangle, every block sized to its count
// and unlocked, every index inside its array.
void CheckLoaded(ModelExchangeRecord& record) {
  const uint32_t facets = record.triangleCount;
  Check(facets > 0 && record.vertexCount == 3 * facets, "three vertices per facet");
  Check(record.normalCount == 0 && record.normalBlock == nullptr, "no normals");
  Check(record.groupCount == 1, "one group");
  Check(GlobalSize(record.vertexBlock) == size_t{12} * record.vertexCount, "vertex block size");
  Check(GlobalSize(record.triangleBlock) == size_t{24} * facets, "triangle block size");
  Check(GlobalSize(record.groupBlock) == sizeof(ModelExchangeGroup), "group block size");
  Check(Unlocked(record.vertexBlock) && Unlocked(record.triangleBlock) && Unlocked(record.groupBlock),
        "record blocks unlocked");

  auto* group = static_cast<ModelExchangeGroup*>(GlobalLock(record.groupBlock));
  Check(group->indexCount == facets, "group holds every facet");
  Check(GlobalSize(group->indexBlock) == size_t{4} * facets, "index block size");
  Check(GlobalSize(group->nameBlock) == MODEL_EXCHANGE_GROUP_NAME_SIZE, "name block size");
  Check(Unlocked(group->indexBlock) && Unlocked(group->nameBlock), "group blocks unlocked");

  const auto* name = static_cast<const char*>(GlobalLock(group->nameBlock));
  Check(memchr(name, '\0', MODEL_EXCHANGE_GROUP_NAME_SIZE) != nullptr, "name NUL-terminated");
  GlobalUnlock(group->nameBlock);

  const auto* indices = static_cast<const uint32_t*>(GlobalLock(group->indexBlock));
  for (uint32_t i = 0; i < facets; ++i) Check(indices[i] < facets, "group entry inside the triangles");
  GlobalUnlock(group->indexBlock);
  GlobalUnlock(record.groupBlock);

  const auto* triangles = static_cast<const ModelExchangeTriangle*>(GlobalLock(record.triangleBlock));
  for (uint32_t t = 0; t < facets; ++t) {
    for (int k = 0; k < 3; ++k) {
      Check(triangles[t].vertexIndex[k] >= 0 &&
                static_cast<uint32_t>(triangles[t].vertexIndex[k]) < record.vertexCount,
            "vertex index inside the vertices");
      Check(triangles[t].normalIndex[k] == 0, "normal index 0");
    }
  }
  GlobalUnlock(record.triangleBlock);
}

// The in-memory file, made once; every input replaces its content.
int FileDescriptor() {
  static const int fd = memfd_create("fuzz.stl", MFD_CLOEXEC);
  return fd;
}

bool WriteInput(const uint8_t* data, size_t size) {
  const int fd = FileDescriptor();
  if (fd < 0 || ftruncate(fd, 0) != 0) return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t written = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_progress = Progress{};
  static std::string expanded;
  if (Expand(data, size, expanded, g_progress.cancelAt)) {
    data = reinterpret_cast<const uint8_t*>(expanded.data());
    size = expanded.size();
  } else {
    g_progress.cancelAt = size % 7 == 3 ? 0 : -1;
  }
  if (!WriteInput(data, size)) std::abort();
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", FileDescriptor());

  ModelExchangeRecord record;
  std::memset(&record, 0xA5, sizeof record);  // the loader must zero it first
  const int result = LoadModel(path, &OnProgress, &record);

  Check(result == 1 || result == 0 || result == -1, "result is 1, 0 or -1");
  if (result == 1) {
    Check(!g_progress.cancelled, "a cancelled load does not succeed");
    CheckLoaded(record);
  } else {
    Check(IsAllZero(record), "a failed or cancelled load leaves the record all zero");
  }
  Check((result == 0) == g_progress.cancelled, "0 exactly when the callback cancelled");
  if (result == 0) Check(g_progress.calls == g_progress.cancelAt + 1, "a cancel ends the load at once");
  FreeModelExchangeRecord(&record);
  Check(IsAllZero(record), "a freed record is all zero");
  return 0;
}
