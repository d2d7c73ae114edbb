// Fuzzes the STL export plug-in with arbitrary records.
//
// Each input builds a record (fuzz/FuzzRecord.h), sometimes of more than
// 20000 triangles so that progress comes three times, and a callback that
// may cancel at one of its calls.  SaveModel writes it into a folder of
// this process: to a new file, over an existing file, or through a link
// to one, under a short name or one so long that the temporary file needs
// a name of its own.  The target decides on its own what must happen:
// 0 exactly when the callback cancelled, else 1 for a record whose blocks
// hold their counts and whose every corner is inside the vertices, else -1.
// After a success the file holds 84 + 50 x triangles bytes, the count, and
// the record's corners bit for bit; after anything else the folder is as
// it was.  Either way no temporary file is left behind.  The folder is
// made afresh for each input, on /dev/shm where there is one.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fuzz/FuzzRecord.h"

extern "C" int SaveModel(const char* path, ProgressCallback callback, ModelExchangeRecord* record);

namespace {

using fuzzrecord::BuiltRecord;
using fuzzrecord::Check;

constexpr uint32_t kProgressStep = 10000;

struct Progress {
  int calls = 0;
  int cancelAt = -1;  // the call that returns 0; -1 for none
  bool cancelled = false;
  int total = 0;
};
Progress g_progress;

int OnProgress(int current, int total) {
  Check(current == static_cast<int>(g_progress.calls * kProgressStep),
        "progress comes every 10000 triangles");
  Check(current < total, "progress below its total");
  Check(g_progress.calls == 0 || total == g_progress.total, "progress total stays the same");
  g_progress.total = total;
  if (g_progress.calls++ == g_progress.cancelAt) {
    g_progress.cancelled = true;
    return 0;
  }
  return 1;
}

// A folder of its own for each input, removed with what is in it at the end.
std::string g_folder;

const std::string& Folder() { return g_folder; }

void MakeFolder() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_folder = std::string(base) + "/pilvo-fuzz-stl-saver-XXXXXX";
  Check(mkdtemp(g_folder.data()) != nullptr, "a folder of our own");
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  DIR* dir = opendir(Folder().c_str());
  Check(dir != nullptr, "the folder opens");
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.insert(entry->d_name);
  closedir(dir);
  return names;
}

void RemoveFolder() {
  for (const std::string& name : Entries()) unlink((Folder() + "/" + name).c_str());
  rmdir(Folder().c_str());
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

uint32_t LittleEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

float FloatAt(const std::string& bytes, size_t at) {
  const uint32_t bits = LittleEndian32(bytes, at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool CornersInRange(const BuiltRecord& built) {
  const ModelExchangeRecord& r = built.record;
  const ModelExchangeTriangle* triangles = built.Triangles();
  for (uint32_t t = 0; t < r.triangleCount; ++t)
    for (int32_t index : triangles[t].vertexIndex)
      if (index < 0 || static_cast<uint32_t>(index) >= r.vertexCount) return false;
  return true;
}

// The file holds the record's facets: the count, the corners bit for bit,
// a normal of length 1 or 0 where the corners are finite, attribute 0, and
// a header that no reader takes for an ASCII file.
void CheckWritten(const BuiltRecord& built, const std::string& bytes) {
  const ModelExchangeRecord& r = built.record;
  Check(bytes.size() == 84 + size_t{50} * r.triangleCount, "84 + 50 bytes per triangle");
  Check(bytes.compare(0, 5, "solid") != 0, "the header does not start with \"solid\"");
  Check(LittleEndian32(bytes, 80) == r.triangleCount, "the facet count");
  const ModelExchangeVertex* vertices = built.Vertices();
  const ModelExchangeTriangle* triangles = built.Triangles();
  for (uint32_t t = 0; t < r.triangleCount; ++t) {
    const size_t facet = 84 + size_t{50} * t;
    bool finite = true;
    for (int c = 0; c < 3; ++c) {
      const ModelExchangeVertex& corner = vertices[triangles[t].vertexIndex[c]];
      Check(std::memcmp(bytes.data() + facet + 12 + 12 * c, &corner, sizeof corner) == 0,
            "corners bit for bit");
      finite = finite && std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z);
    }
    Check(bytes[facet + 48] == 0 && bytes[facet + 49] == 0, "attribute 0");
    if (!finite) continue;
    double square = 0.0;
    for (int k = 0; k < 3; ++k)
      square += double(FloatAt(bytes, facet + 4 * k)) * FloatAt(bytes, facet + 4 * k);
    Check(square == 0.0 || std::fabs(square - 1.0) < 1e-5,
          "the normal has length 1, or 0 for a degenerate facet");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  g_progress = Progress{};
  g_progress.cancelAt = in.ConsumeIntegralInRange(-1, 3);
  const bool withCallback = !in.ConsumeBool();
  const int target = in.ConsumeIntegralInRange(0, 2);  // 0 new file, 1 existing file, 2 link to one
  const size_t nameLength = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(246, 255) : 8;
  BuiltRecord built;
  fuzzrecord::BuildRecord(in, {30000, 4096, 2 * kProgressStep}, built);

  MakeFolder();
  const std::string name = std::string(nameLength - 4, 'm') + ".stl";
  const std::string path = Folder() + "/" + name;
  const std::string real = target == 2 ? Folder() + "/real.stl" : path;
  const std::string old = "what was there";
  if (target >= 1) {
    WriteAll(real, old);
    chmod(real.c_str(), 0640);
  }
  if (target == 2) Check(symlink("real.stl", path.c_str()) == 0, "the link is made");
  const std::set<std::string> before = Entries();

  const ModelExchangeRecord& r = built.record;
  const bool consistent = (r.vertexCount == 0 || built.vertexSlots >= r.vertexCount) &&
                          (r.triangleCount == 0 || built.triangleSlots >= r.triangleCount) &&
                          (r.groupCount == 0 || built.groupSlots >= r.groupCount);
  const bool writable = consistent && CornersInRange(built);
  const int result = SaveModel(path.c_str(), withCallback ? &OnProgress : nullptr, &built.record);

  Check(result == 1 || result == 0 || result == -1, "result is 1, 0 or -1");
  Check(built.AllUnlocked(), "the record's blocks are unlocked again");
  Check((result == 0) == g_progress.cancelled, "0 exactly when the callback cancelled");
  if (!g_progress.cancelled)
    Check(result == (writable ? 1 : -1), "1 for a record that can be written, else -1");
  if (withCallback && writable && !g_progress.cancelled)
    Check(g_progress.calls == static_cast<int>((r.triangleCount + kProgressStep - 1) / kProgressStep),
          "progress before every 10000th triangle");

  std::set<std::string> expected = before;
  if (result == 1) expected.insert(name);
  Check(Entries() == expected, "no temporary file left, and the file only after a success");
  if (result == 1) {
    CheckWritten(built, ReadAll(path));
    struct stat status;
    Check(lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) == (target == 2),
          "a link stays a link");
    Check(stat(real.c_str(), &status) == 0 && (target == 0 || (status.st_mode & 07777) == 0640),
          "a replaced file keeps its permissions");
  } else if (target >= 1) {
    Check(ReadAll(real) == old, "a failed export leaves the file that was there");
  }
  RemoveFolder();
  return 0;
}
