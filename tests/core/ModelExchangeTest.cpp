// The model-exchange record: its memory blocks, the record helpers both
// sides of the plug-in boundary share, and the viewer's conversions between
// a record and a CZtModel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/ZtModel.h"
#include "plugin_interface/ModelConversion.h"
#include "plugin_interface/ModelExchange.h"

namespace {

using Vec3 = TZtVector3<float>;

// Masks GlobalFlags down to the lock count, so a test can see how many GlobalLock calls are still
// outstanding on a block: 2 after two locks, 0 once both are undone.
unsigned int LockCount(HGLOBAL block) { return GlobalFlags(block) & GMEM_LOCKCOUNT; }

// Compares byte for byte against a value-initialised record, so any handle or count left behind
// makes the result false.
bool IsAllZero(const ModelExchangeRecord& record) {
  const ModelExchangeRecord zero{};
  return std::memcmp(&record, &zero, sizeof zero) == 0;
}

// A record that frees itself.
struct Record {
  // Starts zeroed, so the destructor's free on a record that was never filled works on an all-zero
  // record, which the helpers accept.
  ModelExchangeRecord record{};
  Record() = default;
  // Copying is refused because two copies would each free the same blocks.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() { FreeModelExchangeRecord(&record); }
  // Lets a test write r->vertexCount instead of r.record.vertexCount.
  ModelExchangeRecord* operator->() { return &record; }
};

// One group of a record to build: name (nullptr leaves the name block out)
// and triangle indices.
struct GroupSpec {
  // When this is nullptr, BuildRecord frees the name block that InitModelExchangeGroup allocated,
  // so the group reaches the converter with a null nameBlock.
  const char* name;
  std::vector<uint32_t> indices;
};

// Builds an unlocked record as a plug-in hands it over.
void BuildRecord(ModelExchangeRecord* record, const std::vector<ModelExchangeVertex>& vertices,
                 const std::vector<ModelExchangeVertex>& normals,
                 const std::vector<ModelExchangeTriangle>& triangles, const std::vector<GroupSpec>& groups) {
  // Alloc fills these out pointers with the addresses of its locked blocks; a zero count yields
  // nullptr.
  ModelExchangeVertex* v;
  ModelExchangeVertex* n;
  ModelExchangeTriangle* t;
  ModelExchangeGroup* g;
  // AllocModelExchangeRecord returns 1 on success; an ASSERT in a void helper returns from the
  // helper only, so the calling test carries on with a half-built record unless it checks.
  ASSERT_EQ(AllocModelExchangeRecord(
                record, static_cast<uint32_t>(vertices.size()), &v, static_cast<uint32_t>(normals.size()), &n,
                static_cast<uint32_t>(triangles.size()), &t, static_cast<uint32_t>(groups.size()), &g),
            1);
  // The blocks are still locked here, so the pointers are valid; for an empty vector the block is
  // null and the empty range writes nothing through it.
  std::copy(vertices.begin(), vertices.end(), v);
  std::copy(normals.begin(), normals.end(), n);
  std::copy(triangles.begin(), triangles.end(), t);
  for (size_t i = 0; i < groups.size(); ++i) {
    char* name;
    uint32_t* indices;
    // Each group gets locked name and index blocks; the name block already holds "(NoName)", which
    // the copy below overwrites.
    ASSERT_EQ(InitModelExchangeGroup(&g[i], &name, static_cast<uint32_t>(groups[i].indices.size()), &indices),
              1);
    std::copy(groups[i].indices.begin(), groups[i].indices.end(), indices);
    if (groups[i].name) {
      std::strcpy(name, groups[i].name);
    } else {
      // GlobalFree returns nullptr when it succeeds, so this both frees the block and clears the
      // handle.
      g[i].nameBlock = GlobalFree(g[i].nameBlock);
    }
    // Group i gets a green diffuse of 0.25 + i, so group 1 reads back as 1.25.
    g[i].diffuse[1] = 0.25f + static_cast<float>(i);  // tells the groups' materials apart
  }
  // A plug-in hands records over unlocked, so every lock taken by Alloc and Init is undone before
  // the test sees the record.
  UnlockModelExchangeRecord(record);
}

// All three corners share one normal index; the default 0 points at the first normal, and passing
// -1 marks the corners as having none.
ModelExchangeTriangle Tri(int32_t a, int32_t b, int32_t c, int32_t normal = 0) {
  return {{a, b, c}, {normal, normal, normal}};
}

template <typename T>
std::vector<T> BlockContents(HGLOBAL block, size_t count) {
  // The lock and the matching unlock leave the block's lock count where it was; the caller must
  // keep count within the block's size.
  const auto* first = static_cast<const T*>(GlobalLock(block));
  std::vector<T> out(first, first + count);
  GlobalUnlock(block);
  return out;
}

// The copied group structs still hold the record's own name and index handles, so they must not be
// freed through these copies.
std::vector<ModelExchangeGroup> Groups(const ModelExchangeRecord& record) {
  return BlockContents<ModelExchangeGroup>(record.groupBlock, record.groupCount);
}

std::string NameOf(const ModelExchangeGroup& group) {
  // The whole fixed-size name block is read, and strnlen stops at the first NUL or at the block's
  // end if none is there.
  const std::vector<char> bytes = BlockContents<char>(group.nameBlock, MODEL_EXCHANGE_GROUP_NAME_SIZE);
  return std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
}

// ---- memory blocks ---------------------------------------------------------------

TEST(MemoryBlock, IsZeroFilledAndCountsItsLocks) {
  // GHND asks for a moveable, zero-filled block, which the following checks confirm.
  HGLOBAL block = GlobalAlloc(GHND, 100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 100u);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  // Locking twice returns the same address and raises the lock count to 2.
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 100), std::vector<unsigned char>(100, 0));
  EXPECT_EQ(LockCount(block), 2u);
  // GlobalUnlock returns nonzero while a lock remains and 0 once the count reaches zero.
  EXPECT_NE(GlobalUnlock(block), 0);  // still locked once
  EXPECT_EQ(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalUnlock(block), 0);  // never below zero
  EXPECT_EQ(LockCount(block), 0u);
  // GlobalFree signals success by returning nullptr.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, SIZE_MAX), nullptr);  // header and data would wrap
}

TEST(MemoryBlock, TextBlockHoldsTheTextAndItsNulUnlocked) {
  // The block holds the text plus its NUL: 5 characters for "*.stl" give 6 bytes, and the block
  // comes back unlocked.
  HGLOBAL block = AllocTextBlock("*.stl");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 6u);
  EXPECT_EQ(LockCount(block), 0u);
  EXPECT_EQ(BlockContents<char>(block, 6), (std::vector<char>{'*', '.', 's', 't', 'l', '\0'}));
  GlobalFree(block);
  EXPECT_EQ(AllocTextBlock(nullptr), nullptr);
}

// ---- record helpers ----------------------------------------------------------------

TEST(ModelExchangeRecordHelpers, AllocHandsOutLockedZeroedBlocksForNonZeroCounts) {
  Record r;
  // Filling with 0x5A shows that Alloc overwrites every field rather than relying on a zeroed
  // record.
  std::memset(&r.record, 0x5A, sizeof r.record);  // anything there is overwritten
  ModelExchangeVertex* vertices;
  ModelExchangeVertex* normals;
  ModelExchangeTriangle* triangles;
  ModelExchangeGroup* groups;
  // A zero normal count leaves normalBlock null and the normals out pointer nullptr, while each
  // non-zero count gets its own locked block.
  ASSERT_EQ(AllocModelExchangeRecord(&r.record, 3, &vertices, 0, &normals, 2, &triangles, 1, &groups), 1);
  EXPECT_EQ(r->vertexCount, 3u);
  EXPECT_EQ(r->normalCount, 0u);
  EXPECT_EQ(r->normalBlock, nullptr);
  EXPECT_EQ(normals, nullptr);
  // 3 vertices of three floats are 36 bytes; 2 triangles of six int32 indices are 48 bytes.
  EXPECT_EQ(GlobalSize(r->vertexBlock), 36u);
  EXPECT_EQ(GlobalSize(r->triangleBlock), 48u);
  EXPECT_EQ(GlobalSize(r->groupBlock), sizeof(ModelExchangeGroup));
  for (HGLOBAL block : {r->vertexBlock, r->triangleBlock, r->groupBlock}) EXPECT_EQ(LockCount(block), 1u);
  EXPECT_EQ(triangles[1].normalIndex[2], 0);
  // Alloc only zeroes the group slots; names and index blocks come later from
  // InitModelExchangeGroup.
  EXPECT_EQ(groups[0].nameBlock, nullptr);

  UnlockModelExchangeRecord(&r.record);
  for (HGLOBAL block : {r->vertexBlock, r->triangleBlock, r->groupBlock}) EXPECT_EQ(LockCount(block), 0u);
  EXPECT_EQ(FreeModelExchangeRecord(&r.record), 1);
  EXPECT_TRUE(IsAllZero(r.record));
}

TEST(ModelExchangeRecordHelpers, NullArgumentsFailAndClearTheOutPointers) {
  // Out pointers are preset to a non-null value, so the test can see that a failing call resets
  // them to nullptr.
  ModelExchangeVertex* vertices = reinterpret_cast<ModelExchangeVertex*>(1);
  ModelExchangeTriangle* triangles = reinterpret_cast<ModelExchangeTriangle*>(1);
  // With a null record the call returns -1; the normal and group out pointers may themselves be
  // null because their counts are 0.
  EXPECT_EQ(AllocModelExchangeRecord(nullptr, 1, &vertices, 0, nullptr, 1, &triangles, 0, nullptr), -1);
  EXPECT_EQ(vertices, nullptr);
  EXPECT_EQ(triangles, nullptr);
  char* name = reinterpret_cast<char*>(1);
  uint32_t* indices = reinterpret_cast<uint32_t*>(1);
  EXPECT_EQ(InitModelExchangeGroup(nullptr, &name, 1, &indices), -1);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(indices, nullptr);
  EXPECT_EQ(FreeModelExchangeRecord(nullptr), -1);
  EXPECT_EQ(UnlockModelExchangeRecord(nullptr), -1);
  FreeModelExchangeGroup(nullptr);  // does nothing
}

TEST(ModelExchangeRecordHelpers, InitGroupGivesNoNameDefaultMaterialAndLockedBlocks) {
  ModelExchangeGroup group;
  // Garbage fill proves that Init writes every field, including the default material.
  std::memset(&group, 0x5A, sizeof group);
  char* name;
  uint32_t* indices;
  ASSERT_EQ(InitModelExchangeGroup(&group, &name, 5, &indices), 1);
  EXPECT_STREQ(name, "(NoName)");
  // The name block is always 256 bytes, however short the name; five uint32 indices take 20 bytes.
  EXPECT_EQ(GlobalSize(group.nameBlock), 256u);
  EXPECT_EQ(group.indexCount, 5u);
  EXPECT_EQ(GlobalSize(group.indexBlock), 20u);
  EXPECT_EQ(LockCount(group.nameBlock), 1u);
  EXPECT_EQ(LockCount(group.indexBlock), 1u);
  EXPECT_EQ(indices[4], 0u);
  const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f},
              specular[4] = {0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(group.ambient, ambient, sizeof ambient), 0);
  EXPECT_EQ(std::memcmp(group.diffuse, diffuse, sizeof diffuse), 0);
  EXPECT_EQ(std::memcmp(group.specular, specular, sizeof specular), 0);
  EXPECT_EQ(group.shininess, 0.0f);
  // Freeing releases both blocks and also zeroes the handles and indexCount, so a second free does
  // nothing.
  FreeModelExchangeGroup(&group);
  EXPECT_EQ(group.nameBlock, nullptr);
  EXPECT_EQ(group.indexBlock, nullptr);
  EXPECT_EQ(group.indexCount, 0u);

  // With no indices there is no index block and the out pointer is nullptr, but a name block is
  // still allocated and must be freed.
  ASSERT_EQ(InitModelExchangeGroup(&group, &name, 0, &indices), 1);
  EXPECT_EQ(group.indexBlock, nullptr);
  EXPECT_EQ(indices, nullptr);
  FreeModelExchangeGroup(&group);
}

TEST(ModelExchangeRecordHelpers, UnlockLeavesEveryBlockUnlockedHoweverOftenItWasLocked) {
  Record r;
  BuildRecord(&r.record, {{0, 0, 0}}, {{0, 0, 1}}, {Tri(0, 0, 0)}, {{"a", {0}}, {"b", {0}}});
  // Locks of different depths, including blocks reached only through the group block, show that
  // Unlock drains every count to zero rather than unlocking once.
  GlobalLock(r->vertexBlock);
  GlobalLock(r->vertexBlock);
  GlobalLock(r->normalBlock);
  // Groups() locks and unlocks groupBlock itself, so its count is back at 0 before the explicit
  // lock further down.
  const std::vector<ModelExchangeGroup> groups = Groups(r.record);
  GlobalLock(groups[1].nameBlock);
  GlobalLock(groups[1].indexBlock);
  GlobalLock(groups[1].indexBlock);
  GlobalLock(r->groupBlock);
  ASSERT_EQ(LockCount(r->vertexBlock), 2u);

  EXPECT_EQ(UnlockModelExchangeRecord(&r.record), 1);
  for (HGLOBAL block : {r->vertexBlock, r->normalBlock, r->triangleBlock, r->groupBlock, groups[1].nameBlock,
                        groups[1].indexBlock, groups[0].nameBlock})
    EXPECT_EQ(LockCount(block), 0u);

  // Null handles and zero counts are accepted: unlocking and freeing an empty record both report
  // success.
  ModelExchangeRecord zero{};
  EXPECT_EQ(UnlockModelExchangeRecord(&zero), 1);
  EXPECT_EQ(FreeModelExchangeRecord(&zero), 1);
  EXPECT_TRUE(IsAllZero(zero));
}

TEST(ModelExchangeRecordHelpers, FreeReleasesGroupBlocksAndZeroesTheRecord) {
  // The sanitizer build's leak check sees any group block left behind.
  ModelExchangeRecord record{};
  // The three groups cover a named group, a null nameBlock and a null indexBlock (zero indices),
  // so Free must skip null handles inside groups.
  BuildRecord(&record, {{1, 2, 3}}, {}, {Tri(0, 0, 0)}, {{"a", {0}}, {nullptr, {0}}, {"c", {}}});
  GlobalLock(record.vertexBlock);  // freed whether locked or not
  EXPECT_EQ(FreeModelExchangeRecord(&record), 1);
  EXPECT_TRUE(IsAllZero(record));
}

// ---- record to model -------------------------------------------------------------------

TEST(ModelFromExchangeRecord, CopiesArraysGroupsAndComputesFacetNormals) {
  Record r;
  // The triangles are a normal counter-clockwise one, one with two equal corners, one with a -1
  // corner, and one that uses vertex 3 off the z = 0 plane.
  BuildRecord(&r.record, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {5, 5, 5}}, {{0, 0, 1}, {1, 0, 0}},
              {Tri(0, 1, 2, 1), Tri(0, 1, 1), Tri(-1, 1, 2), Tri(0, 1, 3)},
              {{"\xE6\x9C\x88\xE7\x90\x83", {3, 0}}, {nullptr, {1, 2}}, {"", {}}});
  CZtModel model;
  ASSERT_EQ(ModelFromExchangeRecord(&r.record, &model), 1);

  ASSERT_EQ(model.vertices.size(), 4u);
  EXPECT_EQ(model.vertices[2], (Vec3{2, 3, 0}));
  ASSERT_EQ(model.vertexNormals.size(), 2u);
  EXPECT_EQ(model.vertexNormals[1], (Vec3{1, 0, 0}));
  ASSERT_EQ(model.triangles.size(), 4u);
  EXPECT_EQ(model.triangles[0].vertexIndex[2], 2);
  EXPECT_EQ(model.triangles[0].normalIndex[0], 1);
  EXPECT_EQ(model.triangles[2].vertexIndex[0], -1);
  // Each triangle gets its own facet normal, stored at the triangle's own index.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(model.triangles[t].facetNormalIndex, t);
  ASSERT_EQ(model.facetNormals.size(), 4u);
  EXPECT_EQ(model.facetNormals[0], (Vec3{0, 0, 1}));  // counter-clockwise seen from +z
  // For the two-equal-corners and unset-corner cases the converter is expected to fall back to (0,
  // 0, 1) instead of producing a zero or NaN normal.
  EXPECT_EQ(model.facetNormals[1], (Vec3{0, 0, 1}));  // two equal corners
  EXPECT_EQ(model.facetNormals[2], (Vec3{0, 0, 1}));  // an unset corner
  const Vec3 n = model.facetNormals[3];               // (2,0,0) x (3,5,5), normalised
  EXPECT_NEAR(n.x, 0.0, 1e-6);
  // The edges (2,0,0) and (3,5,5) give the cross product (0, -10, 10), whose length is sqrt(200),
  // so y is about -0.7071.
  EXPECT_NEAR(n.y, -10 / std::sqrt(200.0), 1e-6);
  EXPECT_NEAR(n.z, 10 / std::sqrt(200.0), 1e-6);

  ASSERT_EQ(model.groups.size(), 3u);
  EXPECT_EQ(model.groups[0]->name, L"\u6708\u7403");
  // A group without a name block gets a single space, while an empty name stays empty.
  EXPECT_EQ(model.groups[1]->name, L" ");  // no name block
  EXPECT_EQ(model.groups[2]->name, L"");
  EXPECT_EQ(model.groups[0]->triangleIndices, (std::vector<uint32_t>{3, 0}));
  EXPECT_TRUE(model.groups[2]->triangleIndices.empty());
  EXPECT_EQ(model.groups[1]->material.diffuse[1], 1.25f);
  EXPECT_EQ(model.groups[1]->material.ambient[0], 0.2f);
  // Each converted group points back at the model that holds it.
  EXPECT_EQ(model.groups[1]->model, &model);
}

TEST(ModelFromExchangeRecord, RecordWithoutNormalsKeepsTheTrianglesNormalIndices) {
  Record r;
  // With no normals at all, the triangle's normal index 0 points at nothing, yet it is copied
  // through unchanged.
  BuildRecord(&r.record, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {Tri(0, 1, 2, 0)}, {{"stl", {0}}});
  CZtModel model;
  ASSERT_EQ(ModelFromExchangeRecord(&r.record, &model), 1);
  EXPECT_TRUE(model.vertexNormals.empty());
  EXPECT_EQ(model.triangles[0].normalIndex[1], 0);
}

TEST(ModelFromExchangeRecord, RejectsMissingArgumentsAndRecordsWithoutVertices) {
  Record r;
  BuildRecord(&r.record, {{0, 0, 0}}, {}, {Tri(0, 0, 0)}, {{"a", {0}}});
  CZtModel model;
  EXPECT_EQ(ModelFromExchangeRecord(nullptr, &model), -1);
  EXPECT_EQ(ModelFromExchangeRecord(&r.record, nullptr), -1);

  Record noVertices;
  // A triangle referencing vertices is not enough: a record with zero vertices is refused
  // outright.
  BuildRecord(&noVertices.record, {}, {}, {Tri(0, 1, 2)}, {{"a", {0}}});
  EXPECT_EQ(ModelFromExchangeRecord(&noVertices.record, &model), -1);
}

// A record whose indices or counts point outside its blocks would make every
// later drawing read outside the model's arrays, so it is refused whole.
TEST(ModelFromExchangeRecord, RejectsIndicesAndCountsOutsideTheBlocks) {
  // Each case spoils one field of a record that converts correctly, and the record must then be
  // refused.
  const struct {
    const char* what;
    std::function<void(ModelExchangeRecord&)> spoil;
  } cases[] = {
      {"vertex index equal to the vertex count",
       [](ModelExchangeRecord& r) {
         // The record has 4 vertices, so index 4 is one past the end; the lock taken here is
         // undone later by UnlockModelExchangeRecord.
         static_cast<ModelExchangeTriangle*>(GlobalLock(r.triangleBlock))[1].vertexIndex[2] = 4;
       }},
      {"negative vertex index other than -1",
       [](ModelExchangeRecord& r) {
         // -1 is the only negative index allowed, because it marks an unset corner.
         static_cast<ModelExchangeTriangle*>(GlobalLock(r.triangleBlock))[0].vertexIndex[0] = -2;
       }},
      {"normal index beyond the normals",
       [](ModelExchangeRecord& r) {
         static_cast<ModelExchangeTriangle*>(GlobalLock(r.triangleBlock))[0].normalIndex[1] = 2;
       }},
      {"negative normal index other than -1",
       [](ModelExchangeRecord& r) {
         // Triangle 1 starts with normal indices of -1, which are valid; -7 is not.
         static_cast<ModelExchangeTriangle*>(GlobalLock(r.triangleBlock))[1].normalIndex[0] = -7;
       }},
      {"group entry beyond the triangles",
       [](ModelExchangeRecord& r) {
         const auto* groups = static_cast<ModelExchangeGroup*>(GlobalLock(r.groupBlock));
         // The record has 2 triangles, so group entry 2 is one past the last.
         static_cast<uint32_t*>(GlobalLock(groups[0].indexBlock))[1] = 2;
       }},
      {"vertex count beyond its block", [](ModelExchangeRecord& r) { r.vertexCount = 5; }},
      {"normal count beyond its block", [](ModelExchangeRecord& r) { r.normalCount = 3; }},
      {"triangle count beyond its block", [](ModelExchangeRecord& r) { r.triangleCount = 3; }},
      {"group count beyond its block", [](ModelExchangeRecord& r) { r.groupCount = 2; }},
      {"group index count beyond its block",
       [](ModelExchangeRecord& r) {
         static_cast<ModelExchangeGroup*>(GlobalLock(r.groupBlock))[0].indexCount = 3;
       }},
      {"vertices counted but no block",
       [](ModelExchangeRecord& r) { r.vertexBlock = GlobalFree(r.vertexBlock); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record r;
    // Triangle 1 uses -1 normal indices and the group covers both triangles, so every spoiled
    // value above starts out valid.
    BuildRecord(&r.record, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}},
                {Tri(0, 1, 2, 0), Tri(0, 2, 3, -1)}, {{"g", {0, 1}}});
    CZtModel valid;
    // Converting first proves that only the spoil causes the refusal.
    ASSERT_EQ(ModelFromExchangeRecord(&r.record, &valid), 1);  // the record is fine before
    c.spoil(r.record);
    // The spoilers lock blocks without unlocking them, so the record is put back into the unlocked
    // state a plug-in would hand over.
    UnlockModelExchangeRecord(&r.record);
    CZtModel model;
    EXPECT_EQ(ModelFromExchangeRecord(&r.record, &model), -1);
  }
}

TEST(ModelFromExchangeRecord, NormalIndicesAreNotCheckedWhenThereAreNoNormals) {
  Record r;
  // Normal index 99 is out of range for any normal block, but with no normals it is neither
  // checked nor changed.
  BuildRecord(&r.record, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {Tri(0, 1, 2, 99)}, {{"g", {0}}});
  CZtModel model;
  EXPECT_EQ(ModelFromExchangeRecord(&r.record, &model), 1);
  EXPECT_EQ(model.triangles[0].normalIndex[0], 99);
}

// Large records are converted by two threads, each taking half of the
// triangles: every triangle still gets its own normal and index, and a bad
// index in either half still refuses the record.
TEST(ModelFromExchangeRecord, LargeRecordConvertsTheSameOnTwoThreads) {
  // 100000 triangles give 300000 vertices, each triangle using its own three.
  constexpr int32_t kTriangles = 100000;
  std::vector<ModelExchangeVertex> vertices;
  std::vector<ModelExchangeTriangle> triangles;
  std::vector<uint32_t> all;
  for (int32_t t = 0; t < kTriangles; ++t) {
    // Triangle t lies in the plane x = t and faces +x when t is even, -x when odd.
    const auto x = static_cast<float>(t);
    vertices.insert(vertices.end(), {{x, 0, 0}, {x, 1, 0}, {x, 0, 1}});
    const int32_t v = 3 * t;
    // For even t, the edges (0,1,0) and (0,0,1) cross to (1,0,0); swapping the last two corners
    // reverses the winding and gives (-1,0,0).
    triangles.push_back(t % 2 == 0 ? Tri(v, v + 1, v + 2) : Tri(v, v + 2, v + 1));
    // The group lists the triangles in reverse, so a copy that reorders or drops entries shows up.
    all.push_back(static_cast<uint32_t>(kTriangles - 1 - t));
  }
  {
    Record r;
    BuildRecord(&r.record, vertices, {}, triangles, {{"all", all}});
    CZtModel model;
    ASSERT_EQ(ModelFromExchangeRecord(&r.record, &model), 1);
    ASSERT_EQ(model.triangles.size(), static_cast<size_t>(kTriangles));
    ASSERT_EQ(model.facetNormals.size(), static_cast<size_t>(kTriangles));
    // The last vertex is corner 2 of triangle 99999, at (99999, 0, 1).
    EXPECT_EQ(model.vertices.back(), (Vec3{kTriangles - 1.0f, 0, 1}));
    for (int32_t t = 0; t < kTriangles; ++t) {
      // ASSERT stops at the first wrong triangle instead of reporting up to 100000 failures.
      ASSERT_EQ(model.triangles[t].facetNormalIndex, t);
      ASSERT_EQ(model.triangles[t].vertexIndex[0], 3 * t);
      ASSERT_EQ(model.facetNormals[t], (Vec3{t % 2 == 0 ? 1.0f : -1.0f, 0, 0})) << "triangle " << t;
    }
    EXPECT_EQ(model.groups.at(0)->triangleIndices, all);
  }
  // Triangle 7 lies in the first half and 99998 in the second, so a check done by either thread
  // must refuse the record.
  for (const int32_t spoiled : {7, kTriangles - 2}) {
    SCOPED_TRACE(spoiled);
    std::vector<ModelExchangeTriangle> bad = triangles;
    // 3 * kTriangles equals the vertex count, one past the last vertex.
    bad[spoiled].vertexIndex[1] = 3 * kTriangles;
    Record r;
    BuildRecord(&r.record, vertices, {}, bad, {{"all", all}});
    CZtModel model;
    EXPECT_EQ(ModelFromExchangeRecord(&r.record, &model), -1);
  }
}

// ---- model to record ----------------------------------------------------------------------

CZtGroup* AddGroup(CZtModel& model, const std::wstring& name, std::vector<uint32_t> indices,
                   float shininess) {
  // The group is heap-allocated and pushed into model.groups, with the same back-pointer that
  // ModelFromExchangeRecord sets.
  auto* group = new CZtGroup;
  group->name = name;
  group->triangleIndices = std::move(indices);
  group->material.shininess = shininess;
  group->model = &model;
  model.groups.push_back(group);
  return group;
}

void FillTwoTriangles(CZtModel& model) {
  // Triangle 0 uses vertices 0 to 2 and triangle 1 uses 1 to 3; only triangle 0 gets normal
  // indices, so triangle 1 keeps the ones it was constructed with.
  model.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  model.vertexNormals = {{0, 0, 1}};
  model.triangles.resize(2);
  for (int k = 0; k < 3; ++k) {
    model.triangles[0].vertexIndex[k] = k;
    model.triangles[1].vertexIndex[k] = k + 1;
    model.triangles[0].normalIndex[k] = 0;
  }
}

TEST(ModelToExchangeRecord, WritesArraysAndGroupsInReverseOrderUnlocked) {
  CZtModel model;
  FillTwoTriangles(model);
  AddGroup(model, L"A", {0}, 1.0f);
  AddGroup(model, L"B", {1}, 2.0f);
  AddGroup(model, L"\u6708", {0, 1}, 3.0f);
  Record r;
  ASSERT_EQ(ModelToExchangeRecord(&model, &r.record), 1);

  EXPECT_EQ(r->vertexCount, 4u);
  EXPECT_EQ(r->normalCount, 1u);
  ASSERT_EQ(r->triangleCount, 2u);
  const std::vector<ModelExchangeTriangle> triangles =
      BlockContents<ModelExchangeTriangle>(r->triangleBlock, 2);
  EXPECT_EQ(triangles[1].vertexIndex[2], 3);
  EXPECT_EQ(triangles[0].normalIndex[2], 0);
  // Triangle 1 had no normal indices set in the model, and the record carries -1 for them.
  EXPECT_EQ(triangles[1].normalIndex[2], -1);
  EXPECT_EQ(BlockContents<ModelExchangeVertex>(r->vertexBlock, 4)[3].y, 1.0f);

  const std::vector<ModelExchangeGroup> groups = Groups(r.record);
  ASSERT_EQ(groups.size(), 3u);
  // Groups come out in reverse, so the model's last group becomes the record's first, with its
  // shininess of 3.
  EXPECT_EQ(NameOf(groups[0]), "\xE6\x9C\x88");
  EXPECT_EQ(NameOf(groups[1]), "B");
  EXPECT_EQ(NameOf(groups[2]), "A");
  EXPECT_EQ(groups[0].shininess, 3.0f);
  EXPECT_EQ(groups[2].shininess, 1.0f);
  EXPECT_EQ(BlockContents<uint32_t>(groups[0].indexBlock, groups[0].indexCount),
            (std::vector<uint32_t>{0, 1}));
  // Like a plug-in's record, the converted record has every block unlocked, including blocks
  // inside the groups.
  for (HGLOBAL block : {r->vertexBlock, r->normalBlock, r->triangleBlock, r->groupBlock, groups[0].nameBlock,
                        groups[0].indexBlock})
    EXPECT_EQ(LockCount(block), 0u);

  // Back into a model: the same arrays, the groups now in reverse order.
  CZtModel back;
  ASSERT_EQ(ModelFromExchangeRecord(&r.record, &back), 1);
  EXPECT_EQ(back.vertices, model.vertices);
  // Triangle 1's first corner is vertex 1, as set up in FillTwoTriangles.
  EXPECT_EQ(back.triangles[1].vertexIndex[0], 1);
  EXPECT_EQ(back.groups[0]->name, L"\u6708");
  EXPECT_EQ(back.groups[2]->name, L"A");
}

TEST(ModelToExchangeRecord, CutsLongGroupNamesTo255BytesWithoutSplittingACharacter) {
  const struct {
    std::wstring name;
    size_t bytes;
  } cases[] = {
      {std::wstring(300, L'n'), 255},
      {std::wstring(255, L'n'), 255},
      {std::wstring(254, L'n') + L"\u00E9", 254},  // the two-byte e-acute would end at byte 256
      {std::wstring(253, L'n') + L"\u00E9", 255},
  };
  for (const auto& c : cases) {
    CZtModel model;
    FillTwoTriangles(model);
    AddGroup(model, c.name, {0}, 0.0f);
    Record r;
    ASSERT_EQ(ModelToExchangeRecord(&model, &r.record), 1);
    // NameOf stops at the NUL, so the size is the number of name bytes written.
    EXPECT_EQ(NameOf(Groups(r.record)[0]).size(), c.bytes) << c.name.size() << " characters";
  }
}

TEST(ModelToExchangeRecord, EmptyModelGivesAnEmptyRecordAndNullArgumentsFail) {
  CZtModel model;
  Record r;
  // Unlike ModelFromExchangeRecord, this direction accepts a model with no vertices and writes no
  // blocks at all.
  ASSERT_EQ(ModelToExchangeRecord(&model, &r.record), 1);
  EXPECT_TRUE(IsAllZero(r.record));
  EXPECT_EQ(ModelToExchangeRecord(nullptr, &r.record), -1);
  EXPECT_EQ(ModelToExchangeRecord(&model, nullptr), -1);
}

}  // namespace
