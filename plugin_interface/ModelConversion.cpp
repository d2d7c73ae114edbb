#include "plugin_interface/ModelConversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

#include "plugin_interface/HugePages.h"
#include "plugin_interface/TextCodec.h"

namespace {

const wchar_t kUnnamedGroup[] = L" ";

// A locked view of one block, unlocked again when it goes out of scope.
class LockedBlock {
public:
  explicit LockedBlock(HGLOBAL block) : m_block(block), m_address(GlobalLock(block)) {}
  ~LockedBlock() {
    if (m_address) GlobalUnlock(m_block);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  template <typename T>
  const T* As() const {
    return static_cast<const T*>(m_address);
  }
  template <typename T>
  T* AsMutable() const {
    return static_cast<T*>(m_address);
  }
  bool Holds(uint64_t count, size_t entrySize) const {
    return count == 0 || (m_address && GlobalSize(m_block) / entrySize >= count);
  }

private:
  HGLOBAL m_block;
  void* m_address;
};

// Makes room for count entries in an empty vector before it is filled.
template <typename T>
void ReserveForFill(std::vector<T>& out, size_t count) {
  out.reserve(count);
  AdviseHugePages(out.data(), count * sizeof(T));
}

bool IndexInRange(int32_t index, uint32_t count) {
  return index >= 0 && static_cast<uint32_t>(index) < count;
}

static_assert(sizeof(TZtVector3<float>) == sizeof(ModelExchangeVertex));

void CopyVertices(const TZtVector3<float>* first, uint32_t count, std::vector<TZtVector3<float>>& out) {
  out.clear();
  if (count == 0) return;
  ReserveForFill(out, count);
  out.assign(first, first + count);
}

// Copies triangles [begin, end), checks every index and computes their
// facet normals in the same pass, so the triangle block is read once.  The
// corners are read from the record's own vertices, so this can run while
// another thread copies them into the model.
bool ConvertTriangles(const ModelExchangeRecord& record, const ModelExchangeTriangle* source,
                      const TZtVector3<float>* vertices, uint32_t begin, uint32_t end, CZtModel& model) {
  const uint32_t vertexCount = record.vertexCount;
  const uint32_t normalCount = record.normalCount;
  const TZtVector3<float> up{0.0f, 0.0f, 1.0f};
  CZtIndexedTriangle* triangles = model.triangles.data();
  TZtVector3<float>* normals = model.facetNormals.data();
  for (uint32_t t = begin; t < end; ++t) {
    const ModelExchangeTriangle& in = source[t];
    CZtIndexedTriangle& out = triangles[t];
    bool unset = false;
    for (int k = 0; k < 3; ++k) {
      const int32_t v = in.vertexIndex[k];
      const int32_t n = in.normalIndex[k];
      if (v == -1)
        unset = true;
      else if (!IndexInRange(v, vertexCount))
        return false;
      if (normalCount != 0 && n != -1 && !IndexInRange(n, normalCount)) return false;
      out.vertexIndex[k] = v;
      out.normalIndex[k] = n;
    }
    out.facetNormalIndex = static_cast<int32_t>(t);
    normals[t] = unset ? up
                       : CZtModel::FacetNormalOf(vertices[in.vertexIndex[0]], vertices[in.vertexIndex[1]],
                                                 vertices[in.vertexIndex[2]]);
  }
  return true;
}

// Sizes the triangle and facet normal arrays for count entries.
void SizeTriangles(uint32_t count, CZtModel& model) {
  model.triangles.clear();
  model.facetNormals.clear();
  ReserveForFill(model.triangles, count);
  ReserveForFill(model.facetNormals, count);
  model.triangles.resize(count);
  model.facetNormals.resize(count);
}

std::wstring GroupName(HGLOBAL nameBlock) {
  if (!nameBlock) return kUnnamedGroup;
  LockedBlock locked(nameBlock);
  const char* text = locked.As<char>();
  if (!text) return kUnnamedGroup;
  return WideFromUtf8(std::string_view(text, strnlen(text, GlobalSize(nameBlock))));
}

void CopyMaterial(const ModelExchangeGroup& in, CZtMaterial& out) {
  std::memcpy(out.ambient, in.ambient, sizeof out.ambient);
  std::memcpy(out.diffuse, in.diffuse, sizeof out.diffuse);
  std::memcpy(out.specular, in.specular, sizeof out.specular);
  out.shininess = in.shininess;
}

bool CopyGroups(const ModelExchangeRecord& record, CZtModel& model) {
  for (CZtGroup* group : model.groups) delete group;
  model.groups.clear();
  if (record.groupCount == 0) return true;
  LockedBlock locked(record.groupBlock);
  if (!locked.Holds(record.groupCount, sizeof(ModelExchangeGroup))) return false;
  const auto* groups = locked.As<ModelExchangeGroup>();
  model.groups.reserve(record.groupCount);
  for (uint32_t g = 0; g < record.groupCount; ++g) {
    const ModelExchangeGroup& in = groups[g];
    auto* group = new CZtGroup;
    model.groups.push_back(group);
    group->name = GroupName(in.nameBlock);
    group->model = &model;
    CopyMaterial(in, group->material);
    if (in.indexCount == 0) continue;
    LockedBlock indices(in.indexBlock);
    if (!indices.Holds(in.indexCount, sizeof(uint32_t))) return false;
    const uint32_t* first = indices.As<uint32_t>();
    for (uint32_t i = 0; i < in.indexCount; ++i)
      if (first[i] >= record.triangleCount) return false;
    ReserveForFill(group->triangleIndices, in.indexCount);
    group->triangleIndices.assign(first, first + in.indexCount);
  }
  return true;
}

// Below this many triangles a second thread costs more than it saves.
constexpr uint32_t kConcurrentTriangles = 1u << 16;

// Runs first on another thread while second runs on this one; both here
// when no thread can be had.  Each sees only its own part of the model.  An
// exception of either is thrown again here once both have ended, as if the
// two had run one after the other.
bool RunSideBySide(const std::function<bool()>& first, const std::function<bool()>& second) {
  bool firstDone = false;
  std::exception_ptr firstError;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        firstDone = first();
      } catch (...) {
        firstError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return first() && second();
  }
  bool secondDone = false;
  std::exception_ptr secondError;
  try {
    secondDone = second();
  } catch (...) {
    secondError = std::current_exception();
  }
  worker.join();
  if (firstError) std::rethrow_exception(firstError);
  if (secondError) std::rethrow_exception(secondError);
  return firstDone && secondDone;
}

}  // namespace

int ModelFromExchangeRecord(ModelExchangeRecord* record, CZtModel* model, ProgressCallback progress) {
  if (!record || !model || record->vertexCount == 0) return -1;
  // The record's three arrays are locked here, on this thread, for the whole
  // conversion (lock counts are not atomic).  The group blocks and their
  // names and index lists are locked and unlocked by whichever side copies
  // the groups; nothing else touches a lock count meanwhile.
  LockedBlock vertexBlock(record->vertexBlock);
  LockedBlock normalBlock(record->normalBlock);
  LockedBlock triangleBlock(record->triangleBlock);
  if (!vertexBlock.Holds(record->vertexCount, MODEL_EXCHANGE_VERTEX_SIZE) ||
      !normalBlock.Holds(record->normalCount, MODEL_EXCHANGE_VERTEX_SIZE) ||
      !triangleBlock.Holds(record->triangleCount, MODEL_EXCHANGE_TRIANGLE_SIZE))
    return -1;
  const auto* vertices = vertexBlock.As<TZtVector3<float>>();
  const auto* triangles = triangleBlock.As<ModelExchangeTriangle>();

  const uint32_t count = record->triangleCount;
  const auto copyVerticesAndGroups = [&] {
    CopyVertices(vertices, record->vertexCount, model->vertices);
    CopyVertices(normalBlock.As<TZtVector3<float>>(), record->normalCount, model->vertexNormals);
    return CopyGroups(*record, *model);
  };
  const auto sizeTriangles = [&] {
    SizeTriangles(count, *model);
    return true;
  };
  if (count < kConcurrentTriangles) {
    const bool copied = copyVerticesAndGroups() && sizeTriangles() &&
                        ConvertTriangles(*record, triangles, vertices, 0, count, *model);
    return copied ? 1 : -1;
  }
  // The time goes into first touches of fresh memory and the facet normals;
  // two processors take both in about half the time.  First the vertices
  // and groups are copied while the triangle arrays are sized, then each
  // side converts half of the triangles.  The two sides never write the same
  // array, or the same entries of one.  The calling thread reports progress
  // between slices of its half; a cancel there stops the other side at its
  // next slice.
  constexpr uint32_t kSlice = 1u << 18;
  const uint32_t half = count / 2;
  std::atomic<bool> stop = false;
  bool cancelled = false;
  const auto report = [&](uint32_t done) {
    if (progress && progress(static_cast<int>(done), static_cast<int>(half + 1)) == 0) {
      cancelled = true;
      stop = true;
    }
    return !cancelled;
  };
  const auto convertSlices = [&](uint32_t begin, uint32_t end, bool reporting) {
    for (uint32_t first = begin; first < end; first += std::min(kSlice, end - first)) {
      if (stop || (reporting && first != begin && !report(first - begin))) return false;
      if (!ConvertTriangles(*record, triangles, vertices, first, first + std::min(kSlice, end - first),
                            *model)) {
        stop = true;
        return false;
      }
    }
    return true;
  };
  if (!report(0)) return 0;
  const bool copied = RunSideBySide(copyVerticesAndGroups, sizeTriangles) &&
                      RunSideBySide([&] { return convertSlices(0, half, false); },
                                    [&] { return convertSlices(half, count, true); });
  if (cancelled) return 0;
  return copied ? 1 : -1;
}

namespace {

// Cuts UTF-8 text to at most maxBytes without splitting a character.
size_t Utf8PrefixLength(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t length = maxBytes;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

bool WriteGroup(const CZtGroup& group, ModelExchangeGroup& out) {
  char* name;
  uint32_t* indices;
  const auto indexCount = static_cast<uint32_t>(group.triangleIndices.size());
  if (InitModelExchangeGroup(&out, &name, indexCount, &indices) != 1) return false;
  const std::string narrow = Utf8FromWide(group.name);
  const size_t length = Utf8PrefixLength(narrow, MODEL_EXCHANGE_GROUP_NAME_SIZE - 1);
  std::memset(name, 0, MODEL_EXCHANGE_GROUP_NAME_SIZE);
  std::memcpy(name, narrow.data(), length);
  if (indexCount) std::memcpy(indices, group.triangleIndices.data(), indexCount * sizeof(uint32_t));
  std::memcpy(out.ambient, group.material.ambient, sizeof out.ambient);
  std::memcpy(out.diffuse, group.material.diffuse, sizeof out.diffuse);
  std::memcpy(out.specular, group.material.specular, sizeof out.specular);
  out.shininess = group.material.shininess;
  return true;
}

}  // namespace

int ModelToExchangeRecord(const CZtModel* model, ModelExchangeRecord* record) {
  if (!model || !record) return -1;
  ModelExchangeVertex* vertices;
  ModelExchangeVertex* normals;
  ModelExchangeTriangle* triangles;
  ModelExchangeGroup* groups;
  const auto groupCount = static_cast<uint32_t>(model->groups.size());
  if (AllocModelExchangeRecord(record, static_cast<uint32_t>(model->vertices.size()), &vertices,
                               static_cast<uint32_t>(model->vertexNormals.size()), &normals,
                               static_cast<uint32_t>(model->triangles.size()), &triangles, groupCount,
                               &groups) != 1)
    return -1;
  if (!model->vertices.empty())
    std::memcpy(vertices, model->vertices.data(), model->vertices.size() * sizeof(ModelExchangeVertex));
  if (!model->vertexNormals.empty())
    std::memcpy(normals, model->vertexNormals.data(),
                model->vertexNormals.size() * sizeof(ModelExchangeVertex));
  for (size_t t = 0; t < model->triangles.size(); ++t) {
    std::memcpy(triangles[t].vertexIndex, model->triangles[t].vertexIndex, sizeof triangles[t].vertexIndex);
    std::memcpy(triangles[t].normalIndex, model->triangles[t].normalIndex, sizeof triangles[t].normalIndex);
  }
  // Groups are written last to first: model group k goes to slot count-1-k.
  for (uint32_t k = 0; k < groupCount; ++k) {
    if (!WriteGroup(*model->groups[k], groups[groupCount - 1 - k])) {
      FreeModelExchangeRecord(record);
      return -1;
    }
  }
  UnlockModelExchangeRecord(record);
  return 1;
}
