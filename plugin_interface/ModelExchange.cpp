// Record helpers shared by the viewer and every plug-in built from this folder.
#include "plugin_interface/ModelExchange.h"

#include <cstring>
#include <limits>

namespace {

// Written into every new group's name block by InitModelExchangeGroup; sizeof includes the
// terminating NUL, well within the 256-byte block.
const char kDefaultGroupName[] = "(NoName)";

// Allocates count entries of entrySize bytes and returns the block locked;
// a zero count allocates nothing and succeeds.  Fails when the byte size
// overflows size_t, so a hostile count cannot wrap into a small block.
bool AllocLockedArray(uint32_t count, size_t entrySize, HGLOBAL* block, void** address) {
  *block = nullptr;
  *address = nullptr;
  // A zero count returns with both outputs null, which the free and unlock helpers treat as no
  // block.
  if (count == 0) return true;
  // On a 32-bit size_t with 12-byte entries the limit is 357913941, so a count of 400000000 fails
  // here; with a 64-bit size_t no uint32 count times these entry sizes can overflow.
  if (count > std::numeric_limits<size_t>::max() / entrySize) return false;
  *block = GlobalAlloc(GHND, static_cast<size_t>(count) * entrySize);
  // A failed allocation leaves *block and *address null, so the caller's cleanup finds nothing to
  // free for this array.
  if (!*block) return false;
  *address = GlobalLock(*block);
  return true;
}

// Default material written by InitModelExchangeGroup: grey ambient and diffuse, black specular,
// all fully opaque, with zero shininess.
void SetDefaultMaterial(ModelExchangeGroup* group) {
  const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(group->ambient, ambient, sizeof ambient);
  std::memcpy(group->diffuse, diffuse, sizeof diffuse);
  std::memcpy(group->specular, specular, sizeof specular);
  group->shininess = 0.0f;
}

void UnlockCompletely(HGLOBAL block) {
  if (!block || GlobalSize(block) == 0) return;
  // Null handles and zero-size blocks are skipped above; otherwise the low byte of GlobalFlags
  // gives how many GlobalUnlock calls bring the count to zero.
  for (unsigned int count = GlobalFlags(block) & GMEM_LOCKCOUNT; count > 0; --count) GlobalUnlock(block);
}

// Locks the group block and returns its groups.  The count never exceeds
// what the block holds, whatever groupCount a plug-in left behind.
ModelExchangeGroup* LockGroups(const ModelExchangeRecord* record, size_t* count) {
  // For example an 800-byte block of 80-byte groups gives 10 slots, so a groupCount of 12 is read
  // as 10.
  const size_t slots = GlobalSize(record->groupBlock) / sizeof(ModelExchangeGroup);
  *count = record->groupCount < slots ? record->groupCount : slots;
  // The lock taken here is the caller's to release with one GlobalUnlock.
  return static_cast<ModelExchangeGroup*>(GlobalLock(record->groupBlock));
}

template <typename T>
void ClearOut(T** out) {
  if (out) *out = nullptr;
}

template <typename T>
void StoreOut(T** out, void* address) {
  if (out) *out = static_cast<T*>(address);
}

}  // namespace

extern "C" int AllocModelExchangeRecord(ModelExchangeRecord* record, uint32_t vertexCount,
                                        ModelExchangeVertex** vertices, uint32_t normalCount,
                                        ModelExchangeVertex** normals, uint32_t triangleCount,
                                        ModelExchangeTriangle** triangles, uint32_t groupCount,
                                        ModelExchangeGroup** groups) {
  // Outputs are cleared before the null check, so every failure leaves them null.
  ClearOut(vertices);
  ClearOut(normals);
  ClearOut(triangles);
  ClearOut(groups);
  if (!record) return -1;
  // Zeroing first means blocks never reached after a failed allocation stay null, so the cleanup
  // below frees only what exists and leaves the record all zero.
  std::memset(record, 0, sizeof *record);
  record->vertexCount = vertexCount;
  record->normalCount = normalCount;
  record->triangleCount = triangleCount;
  record->groupCount = groupCount;

  void* vertexAddress;
  void* normalAddress;
  void* triangleAddress;
  void* groupAddress;
  // The chain stops at the first failure; arrays after it are never attempted.
  const bool allocated =
      AllocLockedArray(vertexCount, MODEL_EXCHANGE_VERTEX_SIZE, &record->vertexBlock, &vertexAddress) &&
      AllocLockedArray(normalCount, MODEL_EXCHANGE_NORMAL_SIZE, &record->normalBlock, &normalAddress) &&
      AllocLockedArray(triangleCount, MODEL_EXCHANGE_TRIANGLE_SIZE, &record->triangleBlock,
                       &triangleAddress) &&
      AllocLockedArray(groupCount, sizeof(ModelExchangeGroup), &record->groupBlock, &groupAddress);
  if (!allocated) {
    // The group block, if any, is still zero-filled: no group blocks to free.
    FreeModelExchangeRecord(record);
    return -1;
  }
  StoreOut(vertices, vertexAddress);
  StoreOut(normals, normalAddress);
  StoreOut(triangles, triangleAddress);
  StoreOut(groups, groupAddress);
  return 1;
}

extern "C" int InitModelExchangeGroup(ModelExchangeGroup* group, char** name, uint32_t indexCount,
                                      uint32_t** indices) {
  ClearOut(name);
  ClearOut(indices);
  if (!group) return -1;
  std::memset(group, 0, sizeof *group);
  // Allocated unlocked; it is locked once below, only after both allocations succeed.
  group->nameBlock = GlobalAlloc(GHND, MODEL_EXCHANGE_GROUP_NAME_SIZE);
  void* indexAddress = nullptr;
  if (!group->nameBlock ||
      !AllocLockedArray(indexCount, sizeof(uint32_t), &group->indexBlock, &indexAddress)) {
    FreeModelExchangeGroup(group);
    return -1;
  }
  // Set only on success, so a failed group keeps the zero count left by FreeModelExchangeGroup.
  group->indexCount = indexCount;
  char* nameAddress = static_cast<char*>(GlobalLock(group->nameBlock));
  // The rest of the zero-filled block stays NUL.
  std::memcpy(nameAddress, kDefaultGroupName, sizeof kDefaultGroupName);
  SetDefaultMaterial(group);
  StoreOut(name, nameAddress);
  StoreOut(indices, indexAddress);
  return 1;
}

extern "C" void FreeModelExchangeGroup(ModelExchangeGroup* group) {
  if (!group) return;
  // GlobalFree returns null, so the handles are reset and a second call frees nothing.
  group->nameBlock = GlobalFree(group->nameBlock);
  group->indexBlock = GlobalFree(group->indexBlock);
  group->indexCount = 0;
}

extern "C" int FreeModelExchangeRecord(ModelExchangeRecord* record) {
  if (!record) return -1;
  record->vertexBlock = GlobalFree(record->vertexBlock);
  record->vertexCount = 0;
  record->normalBlock = GlobalFree(record->normalBlock);
  record->normalCount = 0;
  record->triangleBlock = GlobalFree(record->triangleBlock);
  record->triangleCount = 0;
  // Each group's own blocks are freed first, because their handles are stored inside the group
  // block that is released next.
  if (record->groupBlock) {
    size_t walk;
    ModelExchangeGroup* groups = LockGroups(record, &walk);
    for (size_t g = 0; g < walk; ++g) FreeModelExchangeGroup(&groups[g]);
    GlobalUnlock(record->groupBlock);
  }
  record->groupBlock = GlobalFree(record->groupBlock);
  record->groupCount = 0;
  return 1;
}

extern "C" int UnlockModelExchangeRecord(ModelExchangeRecord* record) {
  if (!record) return -1;
  UnlockCompletely(record->vertexBlock);
  UnlockCompletely(record->normalBlock);
  UnlockCompletely(record->triangleBlock);
  // A zero-size group block has no group entries to visit.
  if (record->groupBlock && GlobalSize(record->groupBlock) != 0) {
    size_t walk;
    ModelExchangeGroup* groups = LockGroups(record, &walk);
    for (size_t g = 0; g < walk; ++g) {
      UnlockCompletely(groups[g].nameBlock);
      UnlockCompletely(groups[g].indexBlock);
    }
    // Drops the lock LockGroups just took; UnlockCompletely then clears any locks left from
    // allocation or by a plug-in.
    GlobalUnlock(record->groupBlock);
    UnlockCompletely(record->groupBlock);
  }
  return 1;
}

extern "C" HGLOBAL AllocTextBlock(const char* text) {
  if (!text) return nullptr;
  // For the text "obj" this is 4 bytes, the NUL included.
  const size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), text, size);
  // Unlocked before returning, as blocks handed across the boundary are unlocked.
  GlobalUnlock(block);
  return block;
}
