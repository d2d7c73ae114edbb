// Fuzzes the conversion of an imported record into the viewer's model.
//
// Each input builds an arbitrary record (fuzz/FuzzRecord.h), sometimes with
// 65536 triangles or more so that the conversion runs on two threads, and
// a progress callback that may cancel at its first or second call.  The
// target decides on its own whether the record holds together; the
// conversion must then return 1, else -1, or 0 exactly when the callback
// cancelled.  A converted model must hold the record's data with every index
// inside its array, and the record must come back unchanged and unlocked.
// The sanitizers watch the reads and LeakSanitizer the blocks.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/FuzzRecord.h"
#include "geometry/ZtModel.h"
#include "plugin_interface/ModelConversion.h"

namespace {

using fuzzrecord::BuiltRecord;
using fuzzrecord::Check;

// The conversion reports progress only from this many triangles on.
constexpr uint32_t kConcurrentTriangles = 1u << 16;

struct Progress {
  int calls = 0;
  int cancelAt = -1;  // the call that returns 0; -1 for none
  bool cancelled = false;
  int total = 0;
  int lastCurrent = 0;
};
Progress g_progress;

int OnProgress(int current, int total) {
  Check(total > 0 && current >= 0 && current < total, "progress below its total");
  Check(g_progress.calls == 0 || total == g_progress.total, "progress total stays the same");
  Check(current >= g_progress.lastCurrent, "progress never goes back");
  g_progress.total = total;
  g_progress.lastCurrent = current;
  if (g_progress.calls++ == g_progress.cancelAt) {
    g_progress.cancelled = true;
    return 0;
  }
  return 1;
}

bool IndexOrUnset(int32_t index, uint32_t count) {
  return index == -1 || (index >= 0 && static_cast<uint32_t>(index) < count);
}

// Whether the record holds together, from what the builder allocated: a
// vertex, every count within its block, every vertex index -1 or inside
// the vertices, every normal index -1 or inside a non-empty normal array,
// every group entry inside the triangles.
bool HoldsTogether(const BuiltRecord& built) {
  const ModelExchangeRecord& r = built.record;
  if (r.vertexCount == 0 || built.vertexSlots < r.vertexCount || built.normalSlots < r.normalCount ||
      built.triangleSlots < r.triangleCount)
    return false;
  const ModelExchangeTriangle* triangles = built.Triangles();
  for (uint32_t t = 0; t < r.triangleCount; ++t) {
    const ModelExchangeTriangle& triangle = triangles[t];
    for (int k = 0; k < 3; ++k) {
      if (!IndexOrUnset(triangle.vertexIndex[k], r.vertexCount)) return false;
      if (r.normalCount != 0 && !IndexOrUnset(triangle.normalIndex[k], r.normalCount)) return false;
    }
  }
  if (r.groupCount == 0) return true;
  if (built.groupSlots < r.groupCount) return false;
  for (uint32_t g = 0; g < r.groupCount; ++g) {
    const ModelExchangeGroup& group = built.Groups()[g];
    if (group.indexCount == 0) continue;
    if (built.indexSlots[g] < group.indexCount) return false;
    const uint32_t* indices = BuiltRecord::Indices(group);
    for (uint32_t i = 0; i < group.indexCount; ++i)
      if (indices[i] >= r.triangleCount) return false;
  }
  return true;
}

template <typename A, typename B>
bool SameBytes(const A* a, const B* b, size_t count) {
  static_assert(sizeof(A) == sizeof(B));
  return count == 0 || std::memcmp(a, b, count * sizeof(A)) == 0;
}

// The model holds the record's data, every index inside its array.
void CheckConverted(const BuiltRecord& built, const CZtModel& model) {
  const ModelExchangeRecord& r = built.record;
  Check(model.vertices.size() == r.vertexCount &&
            SameBytes(model.vertices.data(), built.Vertices(), r.vertexCount),
        "vertices copied");
  Check(model.vertexNormals.size() == r.normalCount &&
            SameBytes(model.vertexNormals.data(), built.Normals(), r.normalCount),
        "normals copied");
  Check(model.triangles.size() == r.triangleCount && model.facetNormals.size() == r.triangleCount,
        "one triangle and one facet normal per record triangle");
  const TZtVector3<float> up{0.0f, 0.0f, 1.0f};
  const ModelExchangeTriangle* sources = built.Triangles();
  for (uint32_t t = 0; t < r.triangleCount; ++t) {
    const CZtIndexedTriangle& triangle = model.triangles[t];
    const ModelExchangeTriangle& source = sources[t];
    Check(std::memcmp(triangle.vertexIndex, source.vertexIndex, sizeof source.vertexIndex) == 0 &&
              std::memcmp(triangle.normalIndex, source.normalIndex, sizeof source.normalIndex) == 0,
          "triangle indices copied");
    for (int k = 0; k < 3; ++k) {
      Check(IndexOrUnset(triangle.vertexIndex[k], r.vertexCount), "vertex index -1 or inside the vertices");
      Check(r.normalCount == 0 || IndexOrUnset(triangle.normalIndex[k], r.normalCount),
            "normal index -1 or inside the normals");
    }
    Check(triangle.facetNormalIndex == static_cast<int32_t>(t), "facet normal t for triangle t");
    const TZtVector3<float> expected = triangle.IsValid()
                                           ? CZtModel::FacetNormalOf(model.vertices[triangle.vertexIndex[0]],
                                                                     model.vertices[triangle.vertexIndex[1]],
                                                                     model.vertices[triangle.vertexIndex[2]])
                                           : up;
    Check(std::memcmp(&model.facetNormals[t], &expected, sizeof expected) == 0,
          "facet normal of the corners");
  }
  Check(model.groups.size() == r.groupCount, "one group per record group");
  for (uint32_t g = 0; g < r.groupCount; ++g) {
    const CZtGroup& group = *model.groups[g];
    const ModelExchangeGroup& source = built.Groups()[g];
    Check(group.model == &model, "a group points at its model");
    Check(group.triangleIndices.size() == source.indexCount &&
              SameBytes(group.triangleIndices.data(), BuiltRecord::Indices(source), source.indexCount),
          "group entries copied");
    for (uint32_t index : group.triangleIndices)
      Check(index < r.triangleCount, "group entry inside the triangles");
    Check(std::memcmp(group.material.ambient, source.ambient, sizeof source.ambient) == 0 &&
              std::memcmp(group.material.diffuse, source.diffuse, sizeof source.diffuse) == 0 &&
              std::memcmp(group.material.specular, source.specular, sizeof source.specular) == 0 &&
              std::memcmp(&group.material.shininess, &source.shininess, sizeof source.shininess) == 0,
          "material copied");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  g_progress = Progress{};
  g_progress.cancelAt = in.ConsumeIntegralInRange(-1, 2);
  const bool withCallback = !in.ConsumeBool();
  BuiltRecord built;
  fuzzrecord::BuildRecord(in, {1u << 17, 4096, kConcurrentTriangles}, built);
  const bool holdsTogether = HoldsTogether(built);
  const ModelExchangeRecord before = built.record;

  auto model = std::make_unique<CZtModel>();
  const int result =
      ModelFromExchangeRecord(&built.record, model.get(), withCallback ? &OnProgress : nullptr);

  Check(result == 1 || result == 0 || result == -1, "result is 1, 0 or -1");
  Check(std::memcmp(&before, &built.record, sizeof before) == 0, "the record is left as it was");
  Check(built.AllUnlocked(), "the record's blocks are unlocked again");
  if (built.record.triangleCount < kConcurrentTriangles)
    Check(g_progress.calls == 0, "no progress for small records");
  Check((result == 0) == g_progress.cancelled, "0 exactly when the callback cancelled");
  if (!g_progress.cancelled)
    Check(result == (holdsTogether ? 1 : -1), "1 for a record that holds together, else -1");
  if (result == 1) CheckConverted(built, *model);
  return 0;
}
