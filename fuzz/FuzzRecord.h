// Arbitrary model-exchange records for the fuzz targets, built from fuzzer
// input with the real record helpers, the way a careless or hostile
// plug-in could fill them: counts that announce more than their blocks hold
// (or blocks that are missing), indices of -1 or outside their arrays,
// groups without a name block or with a name that fills its block without
// a NUL, coordinates of any bits.  Counts are drawn small, near a size that
// matters to the code under test, or anything at all; blocks are never
// larger than a cap, so a huge count only announces more than its block.
//
// The builder remembers what each block really holds, so a target can tell
// on its own whether the record holds together.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin_interface/ModelExchange.h"

namespace fuzzrecord {

inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Input bytes handed out in turn, from the start again when they run out,
// so a short input can fill large arrays.
class BytePool {
public:
  explicit BytePool(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  uint8_t Next8() {
    if (m_bytes.empty()) return 0;
    const uint8_t byte = m_bytes[m_at];
    m_at = m_at + 1 == m_bytes.size() ? 0 : m_at + 1;
    return byte;
  }
  uint32_t Next32() {
    if (m_bytes.size() - m_at >= 4) {  // the common case, for large arrays
      uint32_t value;
      std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
      m_at = m_at + 4 == m_bytes.size() ? 0 : m_at + 4;
      return value;
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{Next8()} << (8 * i);
    return value;
  }
  float NextFloat() {
    const uint32_t bits = Next32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

private:
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};

struct Limits {
  uint32_t maxSlots;   // most entries of a triangle block or a group's index block
  uint32_t maxPoints;  // most entries of a vertex or normal block
  uint32_t nearCount;  // counts are often drawn from [nearCount, nearCount + 4000]
};

// A record and what its blocks really hold.
struct BuiltRecord {
  ModelExchangeRecord record{};
  uint32_t vertexSlots = 0, normalSlots = 0, triangleSlots = 0, groupSlots = 0;
  std::vector<uint32_t> indexSlots;  // per group slot; 0 without an index block

  BuiltRecord() = default;
  BuiltRecord(const BuiltRecord&) = delete;
  BuiltRecord& operator=(const BuiltRecord&) = delete;
  ~BuiltRecord() {
    // Every group slot that was filled is freed, whatever groupCount says.
    record.groupCount = groupSlots;
    FreeModelExchangeRecord(&record);
  }

  const ModelExchangeVertex* Vertices() const { return Data<ModelExchangeVertex>(record.vertexBlock); }
  const ModelExchangeVertex* Normals() const { return Data<ModelExchangeVertex>(record.normalBlock); }
  const ModelExchangeTriangle* Triangles() const { return Data<ModelExchangeTriangle>(record.triangleBlock); }
  const ModelExchangeGroup* Groups() const { return Data<ModelExchangeGroup>(record.groupBlock); }
  static const uint32_t* Indices(const ModelExchangeGroup& group) { return Data<uint32_t>(group.indexBlock); }

  // Blocks never move, so the address of a block's data stays valid
  // unlocked; the lock count is left as it is.
  template <typename T>
  static const T* Data(HGLOBAL block) {
    if (!block) return nullptr;
    const T* data = static_cast<const T*>(GlobalLock(block));
    GlobalUnlock(block);
    return data;
  }

  // Every block of the record, groups' blocks included, is unlocked.
  bool AllUnlocked() const {
    const auto unlocked = [](HGLOBAL block) { return (GlobalFlags(block) & GMEM_LOCKCOUNT) == 0; };
    if (!unlocked(record.vertexBlock) || !unlocked(record.normalBlock) || !unlocked(record.triangleBlock) ||
        !unlocked(record.groupBlock))
      return false;
    for (uint32_t g = 0; g < groupSlots; ++g)
      if (!unlocked(Groups()[g].nameBlock) || !unlocked(Groups()[g].indexBlock)) return false;
    return true;
  }
};

// A count: small, near limits.nearCount, or anything.
inline uint32_t ConsumeCount(FuzzedDataProvider& in, uint32_t nearCount) {
  nearCount = std::min<uint32_t>(nearCount, UINT32_MAX - 4000);
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return in.ConsumeIntegralInRange<uint32_t>(0, 4);
    case 1:
      return in.ConsumeIntegralInRange<uint32_t>(0, 300);
    case 2:
      return in.ConsumeIntegralInRange<uint32_t>(nearCount, nearCount + 4000);
    default:
      return in.ConsumeIntegral<uint32_t>();
  }
}

// The entries a block for count really gets: at most maxSlots, and on
// request a few less than the count.
inline uint32_t ConsumeSlots(FuzzedDataProvider& in, uint32_t count, uint32_t maxSlots) {
  uint32_t slots = std::min(count, maxSlots);
  if (in.ConsumeBool()) slots -= std::min(slots, in.ConsumeIntegralInRange<uint32_t>(1, 3));
  return slots;
}

// An index into count entries, or -1 when the low byte is below unsetBelow.
// With no entries, a small number as a loader without normals writes.
inline int32_t IndexInto(BytePool& pool, uint32_t count, uint8_t unsetBelow) {
  const uint32_t raw = pool.Next32();
  if ((raw & 0xFF) < unsetBelow) return -1;
  if (count == 0) return static_cast<int32_t>(raw >> 24);
  return static_cast<int32_t>((raw >> 8) % count);
}

// A value for an index: those at the edges of count, or any.
inline int32_t ConsumeEdgeIndex(FuzzedDataProvider& in, uint32_t count) {
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
      return -1;
    case 1:
      return static_cast<int32_t>(count);
    case 2:
      return static_cast<int32_t>(count - 1);
    case 3:
      return -2;
    default:
      return in.ConsumeIntegral<int32_t>();
  }
}

// Builds the record.  The blocks are unlocked, as they cross between a
// plug-in and the viewer.
inline void BuildRecord(FuzzedDataProvider& in, const Limits& limits, BuiltRecord& built) {
  ModelExchangeRecord& record = built.record;
  const uint32_t vertexCount = ConsumeCount(in, limits.nearCount);
  const uint32_t normalCount = in.ConsumeBool() ? ConsumeCount(in, limits.nearCount) : 0;
  const uint32_t triangleCount = ConsumeCount(in, limits.nearCount);
  const uint32_t groupCount =
      in.ConsumeBool() ? in.ConsumeIntegral<uint32_t>() : in.ConsumeIntegralInRange(0u, 4u);
  built.vertexSlots = ConsumeSlots(in, vertexCount, limits.maxPoints);
  built.normalSlots = ConsumeSlots(in, normalCount, limits.maxPoints);
  built.triangleSlots = ConsumeSlots(in, triangleCount, limits.maxSlots);
  built.groupSlots = ConsumeSlots(in, groupCount, 4);
  const uint8_t unsetBelow = in.ConsumeBool() ? in.ConsumeIntegral<uint8_t>() : 0;

  ModelExchangeVertex* vertices;
  ModelExchangeVertex* normals;
  ModelExchangeTriangle* triangles;
  ModelExchangeGroup* groups;
  Check(AllocModelExchangeRecord(&record, built.vertexSlots, &vertices, built.normalSlots, &normals,
                                 built.triangleSlots, &triangles, built.groupSlots, &groups) == 1,
        "a record within the caps is allocated");

  // Per group slot: whether it gets blocks, its announced and real index
  // counts, and how long its name is (256: no NUL in the block).
  struct GroupPlan {
    int kind;  // 0 zeroed slot, 1 initialised, 2 initialised and name block removed
    uint32_t indexCount, indexSlots;
    size_t nameLength;
  };
  std::vector<GroupPlan> plans(built.groupSlots);
  for (GroupPlan& plan : plans) {
    plan.kind = in.ConsumeIntegralInRange(0, 2);
    plan.indexCount = ConsumeCount(in, triangleCount);
    plan.indexSlots = ConsumeSlots(in, plan.indexCount, limits.maxSlots);
    plan.nameLength = in.ConsumeIntegralInRange<size_t>(0, MODEL_EXCHANGE_GROUP_NAME_SIZE);
  }

  // Edits that put chosen values at chosen places after the fill.
  struct Edit {
    int array;  // 0 vertex index, 1 normal index, 2 group entry
    uint32_t at;
    int32_t value;
  };
  std::vector<Edit> edits(in.ConsumeIntegralInRange(0, 3));
  for (Edit& edit : edits) {
    edit.array = in.ConsumeIntegralInRange(0, 2);
    edit.at = in.ConsumeIntegral<uint32_t>();
    edit.value = ConsumeEdgeIndex(in, edit.array == 0   ? vertexCount
                                      : edit.array == 1 ? normalCount
                                                        : triangleCount);
  }

  BytePool pool(in.ConsumeRemainingBytes<uint8_t>());
  for (uint32_t v = 0; v < built.vertexSlots; ++v)
    vertices[v] = {pool.NextFloat(), pool.NextFloat(), pool.NextFloat()};
  for (uint32_t n = 0; n < built.normalSlots; ++n)
    normals[n] = {pool.NextFloat(), pool.NextFloat(), pool.NextFloat()};
  for (uint32_t t = 0; t < built.triangleSlots; ++t) {
    for (int k = 0; k < 3; ++k) {
      triangles[t].vertexIndex[k] = IndexInto(pool, vertexCount, unsetBelow);
      triangles[t].normalIndex[k] = IndexInto(pool, normalCount, unsetBelow);
    }
  }
  built.indexSlots.assign(built.groupSlots, 0);
  for (uint32_t g = 0; g < built.groupSlots; ++g) {
    const GroupPlan& plan = plans[g];
    if (plan.kind == 0) {
      groups[g].indexCount = plan.indexCount;  // announced, with no block behind it
      continue;
    }
    char* name;
    uint32_t* indices;
    Check(InitModelExchangeGroup(&groups[g], &name, plan.indexSlots, &indices) == 1,
          "a group within the caps is allocated");
    groups[g].indexCount = plan.indexCount;
    built.indexSlots[g] = plan.indexSlots;
    std::memset(name, 0, MODEL_EXCHANGE_GROUP_NAME_SIZE);
    for (size_t i = 0; i < plan.nameLength; ++i) name[i] = static_cast<char>(pool.Next8() | 1);
    for (uint32_t i = 0; i < plan.indexSlots; ++i) {
      const uint32_t raw = pool.Next32();
      indices[i] = triangleCount == 0 ? raw : raw % triangleCount;
    }
    for (float* colour : {groups[g].ambient, groups[g].diffuse, groups[g].specular})
      for (int c = 0; c < 4; ++c) colour[c] = pool.NextFloat();
    groups[g].shininess = pool.NextFloat();
    if (plan.kind == 2) groups[g].nameBlock = GlobalFree(groups[g].nameBlock);
  }

  for (const Edit& edit : edits) {
    if (edit.array < 2 && built.triangleSlots > 0) {
      ModelExchangeTriangle& triangle = triangles[edit.at % built.triangleSlots];
      (edit.array == 0 ? triangle.vertexIndex : triangle.normalIndex)[edit.at / built.triangleSlots % 3] =
          edit.value;
    } else if (edit.array == 2 && built.groupSlots > 0) {
      const uint32_t g = edit.at % built.groupSlots;
      if (built.indexSlots[g] > 0) {
        auto* indices = static_cast<uint32_t*>(GlobalLock(groups[g].indexBlock));
        indices[edit.at / built.groupSlots % built.indexSlots[g]] = static_cast<uint32_t>(edit.value);
        GlobalUnlock(groups[g].indexBlock);
      }
    }
  }

  record.vertexCount = vertexCount;
  record.normalCount = normalCount;
  record.triangleCount = triangleCount;
  record.groupCount = groupCount;
  UnlockModelExchangeRecord(&record);
}

}  // namespace fuzzrecord
